#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QUrl>

#include "FolderChooser.h"
#include "PreferenceBindings.h"
#include "loomwright/PreferenceView.h"
#include "panes/ClampingSpinBox.h"

class Preferences;
class QCheckBox;
class QLineEdit;
class QLabel;
class QPushButton;

//! The pane of the artwork files and of what the window keeps and shows.
//!
//! Every control is bound to its setting of the Preferences: it shows
//! the stored value when the pane is shown, follows changes made elsewhere
//! and stores a change at once. Artwork saving is never left on without a
//! folder: switching it on without one asks for a folder, and declining
//! switches it off again.
class GeneralPreferencesViewController final : public Loomwright::PreferenceView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralPreferencesViewController)

public:
    using FolderChoiceHandler = ::FolderChoiceHandler;
    //! The default shows a window-modal folder dialog on the pane's window.
    using FolderChooser = ::FolderChooser;

    explicit GeneralPreferencesViewController(Preferences &preferences, QWidget *parent = nullptr);
    ~GeneralPreferencesViewController() override;

    //! Replaces how the folder is asked for (tests answer it themselves).
    void setFolderChooser(FolderChooser chooser);

    QCheckBox *saveArtworkButton() const { return m_saveArtwork; }
    //! Shows the artwork folder; read-only, it follows the setting.
    QLineEdit *artworkPathControl() const { return m_artworkPath; }
    QPushButton *chooseArtworkButton() const { return m_chooseArtwork; }
    QCheckBox *overwriteExistingFilesButton() const { return m_overwriteExistingFiles; }
    QCheckBox *clearArtworksButton() const { return m_clearArtworks; }
    QCheckBox *embedArtworkButton() const { return m_embedArtwork; }
    //! The largest width and height of an embedded cover; enabled while embedding is on.
    QSpinBox *largestEmbeddedArtworkSizeField() const { return m_largestEmbeddedArtworkSize; }
    QCheckBox *useLowResolutionArtworkButton() const { return m_useLowResolutionArtwork; }
    QCheckBox *keepSearchResultsButton() const { return m_keepSearchResults; }
    QCheckBox *removeSavedItemsButton() const { return m_removeSavedItems; }
    QCheckBox *keepSavedAlbumsButton() const { return m_keepSavedAlbums; }
    QCheckBox *useCensoredNamesButton() const { return m_useCensoredNames; }
    QCheckBox *caseSensitiveButton() const { return m_caseSensitive; }

    //! The confirm title of the folder chooser and of the button that opens it.
    static QString chooseTitle();
    //! The default chooser: a folder dialog that opens at the artwork folder of \a preferences.
    static FolderChooser folderDialog(const Preferences &preferences);

public Q_SLOTS:
    //! After the "Save Artwork" control stored its new state: asks for a
    //! folder when saving is on and none is set.
    void saveArtworkStateChanged();
    //! Asks for the artwork folder. Confirming stores it; declining while
    //! no folder is set switches artwork saving off.
    void chooseArtworkPath();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *addSettingButton(const QString &title, PreferenceBindings::BoolGetter getter,
                                PreferenceBindings::BoolSetter setter, PreferenceBindings::BoolNotifier changed);
    void folderChosen(const std::optional<QUrl> &folder);
    void updateArtworkPath();
    void updateKeepSavedAlbumsEnabled();
    void updateLargestEmbeddedArtworkSize();
    void updateFromPreferences();

    Preferences *const m_preferences;
    FolderChooser m_folderChooser;
    QCheckBox *m_saveArtwork = nullptr;
    QLineEdit *m_artworkPath = nullptr;
    QPushButton *m_chooseArtwork = nullptr;
    QCheckBox *m_overwriteExistingFiles = nullptr;
    QCheckBox *m_clearArtworks = nullptr;
    QCheckBox *m_embedArtwork = nullptr;
    ClampingSpinBox *m_largestEmbeddedArtworkSize = nullptr;
    QLabel *m_largestEmbeddedArtworkHeight = nullptr;
    QCheckBox *m_useLowResolutionArtwork = nullptr;
    QCheckBox *m_keepSearchResults = nullptr;
    QCheckBox *m_removeSavedItems = nullptr;
    QCheckBox *m_keepSavedAlbums = nullptr;
    QCheckBox *m_useCensoredNames = nullptr;
    QCheckBox *m_caseSensitive = nullptr;
    //! Re-read the bound settings into their controls.
    QList<std::function<void()>> m_refreshers;
};
