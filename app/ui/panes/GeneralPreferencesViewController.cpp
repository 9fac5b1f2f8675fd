#include "GeneralPreferencesViewController.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include "preferences/Preferences.h"

GeneralPreferencesViewController::GeneralPreferencesViewController(Preferences &preferences, QWidget *parent)
    : PreferenceView(parent)
    , m_preferences(&preferences)
    , m_folderChooser(folderDialog(preferences))
{
    //: Title of the group of settings about artwork files and covers in the general preferences
    auto *artworkGroup = new QGroupBox(tr("Artwork"), this);
    auto *artworkLayout = new QVBoxLayout(artworkGroup);

    //: Check box in the general preferences: whether saving also writes the album artworks as files
    m_saveArtwork = addSettingButton(tr("Save Artwork"), &Preferences::saveArtwork, &Preferences::setSaveArtwork,
                                     &Preferences::saveArtworkChanged);
    // Runs after the binding has stored the new state.
    connect(m_saveArtwork, &QCheckBox::clicked, this, &GeneralPreferencesViewController::saveArtworkStateChanged);
    artworkLayout->addWidget(m_saveArtwork);

    auto *folderLayout = new QHBoxLayout;
    //: Label in front of the folder into which artwork files are saved
    auto *folderLabel = new QLabel(tr("Folder:"), artworkGroup);
    m_artworkPath = new QLineEdit(artworkGroup);
    m_artworkPath->setReadOnly(true);
    m_artworkPath->setFocusPolicy(Qt::ClickFocus);
    //: Placeholder of the artwork folder field while no folder is set
    m_artworkPath->setPlaceholderText(tr("No folder chosen"));
    m_artworkPath->setMinimumWidth(240);
    folderLabel->setBuddy(m_artworkPath);
    m_chooseArtwork = new QPushButton(chooseTitle(), artworkGroup);
    connect(m_chooseArtwork, &QPushButton::clicked, this, &GeneralPreferencesViewController::chooseArtworkPath);
    folderLayout->addWidget(folderLabel);
    folderLayout->addWidget(m_artworkPath, 1);
    folderLayout->addWidget(m_chooseArtwork);
    artworkLayout->addLayout(folderLayout);
    connect(m_preferences, &Preferences::artworkTargetChanged, this, &GeneralPreferencesViewController::updateArtworkPath);

    //: Check box in the general preferences: whether an artwork file that already exists is replaced
    m_overwriteExistingFiles = addSettingButton(tr("Overwrite Existing Files"), &Preferences::overwriteExistingFiles,
                                                &Preferences::setOverwriteExistingFiles,
                                                &Preferences::overwriteExistingFilesChanged);
    //: Check box in the general preferences: whether saving a track removes the artworks it has in the library
    m_clearArtworks = addSettingButton(tr("Clear Artworks"), &Preferences::clearArtworks, &Preferences::setClearArtworks,
                                       &Preferences::clearArtworksChanged);
    //: Check box in the general preferences: whether the store's low resolution artworks are used
    m_useLowResolutionArtwork = addSettingButton(tr("Use Low Resolution Artwork"), &Preferences::useLowResolutionArtwork,
                                                 &Preferences::setUseLowResolutionArtwork,
                                                 &Preferences::useLowResolutionArtworkChanged);
    //: Tool tip of "Overwrite Existing Files" in the general preferences
    m_overwriteExistingFiles->setToolTip(tr("Replace a cover file of the same name in the artwork folder; otherwise it is kept and the cover is not saved."));
    //: Tool tip of "Clear Artworks" in the general preferences
    m_clearArtworks->setToolTip(tr("Saving a track deletes the covers embedded in its file. Cover files are not touched."));
    //: Tool tip of "Use Low Resolution Artwork" in the general preferences
    m_useLowResolutionArtwork->setToolTip(tr("Show and save the store's small covers, which load faster, instead of the large ones."));
    for (QCheckBox *button : {m_overwriteExistingFiles, m_clearArtworks, m_useLowResolutionArtwork})
        artworkLayout->addWidget(button);

    //: Check box in the general preferences: whether saving puts the album's cover into each track's file
    m_embedArtwork = addSettingButton(tr("Embed Artwork"), &Preferences::embedArtwork, &Preferences::setEmbedArtwork,
                                      &Preferences::embedArtworkChanged);
    artworkLayout->addWidget(m_embedArtwork);
    auto *sizeLayout = new QHBoxLayout;
    // Indented like Keep Saved Albums: the size only means something under the box above.
    sizeLayout->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth)
                           + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    //: Label in front of the largest width and height of a cover that saving puts into the files
    auto *sizeLabel = new QLabel(tr("Largest size:"), artworkGroup);
    m_largestEmbeddedArtworkSize = new ClampingSpinBox(artworkGroup);
    m_largestEmbeddedArtworkSize->setRange(int(Preferences::MinimumEmbeddedArtworkSize),
                                           int(Preferences::MaximumEmbeddedArtworkSize));
    m_largestEmbeddedArtworkSize->setSingleStep(100);
    //: Tool tip of the largest size of an embedded cover, shown too when a size typed beyond it became its end; %1 and %2 the smallest and largest size
    m_largestEmbeddedArtworkSize->setToolTip(tr("From %1 to %2 pixels.")
                                                 .arg(Preferences::MinimumEmbeddedArtworkSize)
                                                 .arg(Preferences::MaximumEmbeddedArtworkSize));
    connect(m_largestEmbeddedArtworkSize, &ClampingSpinBox::typedOutOfRange, this, [this] {
        QToolTip::showText(m_largestEmbeddedArtworkSize->mapToGlobal(QPoint(0, m_largestEmbeddedArtworkSize->height())),
                           m_largestEmbeddedArtworkSize->toolTip(), m_largestEmbeddedArtworkSize);
    });
    sizeLabel->setBuddy(m_largestEmbeddedArtworkSize);
    m_largestEmbeddedArtworkHeight = new QLabel(artworkGroup);
    sizeLayout->addWidget(sizeLabel);
    sizeLayout->addWidget(m_largestEmbeddedArtworkSize);
    sizeLayout->addWidget(m_largestEmbeddedArtworkHeight);
    sizeLayout->addStretch(1);
    artworkLayout->addLayout(sizeLayout);
    connect(m_largestEmbeddedArtworkSize, &QSpinBox::valueChanged, m_preferences,
            &Preferences::setLargestEmbeddedArtworkSize);
    connect(m_preferences, &Preferences::largestEmbeddedArtworkSizeChanged, this,
            &GeneralPreferencesViewController::updateLargestEmbeddedArtworkSize);
    connect(m_preferences, &Preferences::embedArtworkChanged, this,
            &GeneralPreferencesViewController::updateLargestEmbeddedArtworkSize);

    //: Title of the group of settings about what the main window keeps and shows in the general preferences
    auto *windowGroup = new QGroupBox(tr("Search and Saving"), this);
    auto *windowLayout = new QVBoxLayout(windowGroup);
    //: Check box in the general preferences: whether choosing a search result keeps the other results
    m_keepSearchResults = addSettingButton(tr("Keep Search Results"), &Preferences::keepSearchResults,
                                           &Preferences::setKeepSearchResults, &Preferences::keepSearchResultsChanged);
    //: Check box in the general preferences: whether saved tracks leave the window after saving
    m_removeSavedItems = addSettingButton(tr("Remove Saved Items"), &Preferences::removeSavedItems,
                                          &Preferences::setRemoveSavedItems, &Preferences::removeSavedItemsChanged);
    //: Check box in the general preferences, under Remove Saved Items: whether saved albums stay in the window
    m_keepSavedAlbums = addSettingButton(tr("Keep Saved Albums"), &Preferences::keepSavedAlbums,
                                         &Preferences::setKeepSavedAlbums, &Preferences::keepSavedAlbumsChanged);
    connect(m_preferences, &Preferences::removeSavedItemsChanged, this,
            &GeneralPreferencesViewController::updateKeepSavedAlbumsEnabled);
    //: Check box in the general preferences: whether the store's censored names are shown and saved
    m_useCensoredNames = addSettingButton(tr("Use Censored Names"), &Preferences::useCensoredNames,
                                          &Preferences::setUseCensoredNames, &Preferences::useCensoredNamesChanged);
    //: Check box in the general preferences: whether texts are compared with letter case respected
    m_caseSensitive = addSettingButton(tr("Case Sensitive"), &Preferences::caseSensitive, &Preferences::setCaseSensitive,
                                       &Preferences::caseSensitiveChanged);
    //: Tool tip of "Keep Search Results" in the general preferences
    m_keepSearchResults->setToolTip(tr("Choosing a search result keeps the other results in the window."));
    //: Tool tip of "Remove Saved Items" in the general preferences
    m_removeSavedItems->setToolTip(tr("Tracks leave the window once their tags are saved."));
    //: Tool tip of "Use Censored Names" in the general preferences
    m_useCensoredNames->setToolTip(tr("Show and save the names with offensive words masked, where the store has such names."));
    //: Tool tip of "Case Sensitive" in the general preferences
    m_caseSensitive->setToolTip(tr("A name that differs from the store's only in upper and lower case counts as different: it shows in red and is saved again."));
    windowLayout->addWidget(m_keepSearchResults);
    windowLayout->addWidget(m_removeSavedItems);
    auto *keepSavedAlbumsLayout = new QHBoxLayout;
    // Indented like a macOS dependent option: it only means something under the one above.
    keepSavedAlbumsLayout->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth)
                                      + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    keepSavedAlbumsLayout->addWidget(m_keepSavedAlbums);
    windowLayout->addLayout(keepSavedAlbumsLayout);
    windowLayout->addWidget(m_useCensoredNames);
    windowLayout->addWidget(m_caseSensitive);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(artworkGroup);
    layout->addWidget(windowGroup);
    layout->addStretch(1);

    updateFromPreferences();
    setPreferredWidth(sizeHint().width());
    setPreferredHeight(sizeHint().height());
}

GeneralPreferencesViewController::~GeneralPreferencesViewController() = default;

void GeneralPreferencesViewController::setFolderChooser(FolderChooser chooser)
{
    m_folderChooser = std::move(chooser);
}

QString GeneralPreferencesViewController::chooseTitle()
{
    //: Button title in an open dialog prompting the user to choose a directory
    return tr("Choose…");
}

FolderChooser GeneralPreferencesViewController::folderDialog(const Preferences &preferences)
{
    return [&preferences](QWidget *asking, FolderChoiceHandler handler) {
        auto *dialog = new QFileDialog(asking->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::Accept, chooseTitle());
        const std::optional<QUrl> current = preferences.artworkTarget();
        dialog->setDirectory(current && current->isLocalFile() ? current->toLocalFile() : QDir::homePath());
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, handler = std::move(handler)](int result) {
            const QList<QUrl> urls = dialog->selectedUrls();
            if (result == QDialog::Accepted && !urls.isEmpty())
                handler(urls.first());
            else
                handler(std::nullopt);
        });
        dialog->open();
    };
}

void GeneralPreferencesViewController::saveArtworkStateChanged()
{
    if (m_preferences->saveArtwork() && !m_preferences->artworkTarget())
        chooseArtworkPath();
}

void GeneralPreferencesViewController::chooseArtworkPath()
{
    m_folderChooser(this, [pane = QPointer(this)](std::optional<QUrl> folder) {
        if (pane)
            pane->folderChosen(folder);
    });
}

void GeneralPreferencesViewController::showEvent(QShowEvent *event)
{
    updateFromPreferences();
    PreferenceView::showEvent(event);
}

QCheckBox *GeneralPreferencesViewController::addSettingButton(const QString &title, PreferenceBindings::BoolGetter getter,
                                                              PreferenceBindings::BoolSetter setter,
                                                              PreferenceBindings::BoolNotifier changed)
{
    auto *button = new QCheckBox(title, this);
    m_refreshers.append(PreferenceBindings::bindCheckBox(button, m_preferences, getter, setter, changed));
    return button;
}

void GeneralPreferencesViewController::folderChosen(const std::optional<QUrl> &folder)
{
    // Only local folders can take files; anything else counts as declined.
    if (folder && folder->isLocalFile()) {
        m_preferences->setArtworkTarget(QUrl::fromLocalFile(folder->toLocalFile()));
        return;
    }
    if (!m_preferences->artworkTarget())
        m_preferences->setSaveArtwork(false);
}

void GeneralPreferencesViewController::updateArtworkPath()
{
    const std::optional<QUrl> target = m_preferences->artworkTarget();
    QString text;
    if (target)
        text = target->isLocalFile() ? QDir::toNativeSeparators(target->toLocalFile()) : target->toDisplayString();
    m_artworkPath->setText(text);
    m_artworkPath->setToolTip(text);
    m_artworkPath->setCursorPosition(0);
}

void GeneralPreferencesViewController::updateKeepSavedAlbumsEnabled()
{
    m_keepSavedAlbums->setEnabled(m_preferences->removeSavedItems());
}

void GeneralPreferencesViewController::updateLargestEmbeddedArtworkSize()
{
    const QSignalBlocker blocker(m_largestEmbeddedArtworkSize);
    const int size = int(m_preferences->largestEmbeddedArtworkSize());
    m_largestEmbeddedArtworkSize->setValue(size);
    m_largestEmbeddedArtworkSize->setEnabled(m_preferences->embedArtwork());
    //: After the largest size of an embedded cover: the largest height, the same as the width before it
    m_largestEmbeddedArtworkHeight->setText(tr("× %1 pixels").arg(size));
    m_largestEmbeddedArtworkHeight->setEnabled(m_preferences->embedArtwork());
}

void GeneralPreferencesViewController::updateFromPreferences()
{
    for (const auto &refresh : std::as_const(m_refreshers))
        refresh();
    updateArtworkPath();
    updateKeepSavedAlbumsEnabled();
    updateLargestEmbeddedArtworkSize();
}
