#include "RenameFilesDialog.h"

#include "renaming/RenameFormat.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

//! Long enough for a word typed in one go, short enough to feel live.
constexpr int PreviewDelayMs = 150;

QStringList pathsOf(const QList<RenamePlan::Track> &tracks)
{
    QStringList paths;
    for (const RenamePlan::Track &track : tracks)
        paths.append(track.path);
    return paths;
}

}

RenameFilesDialog::RenameFilesDialog(QList<RenamePlan::Track> tracks, qsizetype leftOut, const QString &format, QWidget *parent)
    : QDialog(parent)
    , m_tracks(std::move(tracks))
{
    setObjectName(QStringLiteral("renameFilesDialog"));
    //: Title of the dialog that renames and moves the selected files by their tags
    setWindowTitle(tr("Rename Files"));
    setWindowModality(Qt::WindowModal);

    m_folder = new QLineEdit(RenamePlan::commonRoot(pathsOf(m_tracks)), this);
    m_folder->setObjectName(QStringLiteral("renameFolderField"));
    //: Button of the rename dialog choosing the folder the format starts from
    auto *choose = new QPushButton(tr("Choose…"), this);
    connect(choose, &QPushButton::clicked, this, [this] {
        //: Title of the folder chooser of the rename dialog
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Target Folder"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(choose);

    m_format = new QLineEdit(format, this);
    m_format->setObjectName(QStringLiteral("renameFormatField"));
    //: Tooltip of the rename dialog's format field: what it can hold
    m_format->setToolTip(tr("%{albumartist}, %{album}, %{artist}, %{title}, %{year}, %{disc}, %{track}, %{genre}, %{composer}…: "
                            "a tag; %{track:02}: padded; %{albumartist|artist}: the first with a value; "
                            "%{multidisc}: the disc only for albums of several; [ … ]: only when a tag inside has a value; /: a folder."));

    auto *form = new QFormLayout;
    //: Label of the rename dialog's target folder
    form->addRow(tr("Folder:"), folderRow);
    //: Label of the rename dialog's format, which makes each file's path from its tags
    form->addRow(tr("Format:"), m_format);

    m_preview = new QTreeWidget(this);
    m_preview->setObjectName(QStringLiteral("renamePreview"));
    m_preview->setRootIsDecorated(false);
    m_preview->setUniformRowHeights(true);
    //: Column headers of the rename dialog's preview: the file's path now, its path after the rename, why it cannot move
    m_preview->setHeaderLabels({tr("Now"), tr("After the rename"), tr("Problem")});
    m_preview->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_preview->setMinimumSize(640, 240);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("renameSummary"));
    m_summary->setWordWrap(true);

    auto *leftOutLabel = new QLabel(this);
    leftOutLabel->setWordWrap(true);
    //: Note of the rename dialog: %n selected tracks are the media application's and are not renamed
    leftOutLabel->setText(tr("%n tracks of the media application are left as they are: it keeps its files itself.", nullptr, int(leftOut)));
    leftOutLabel->setVisible(leftOut > 0);

    m_buttons = new QDialogButtonBox(this);
    //: Button of the rename dialog that moves the files
    m_rename = m_buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole);
    m_rename->setObjectName(QStringLiteral("renameButton"));
    m_rename->setEnabled(false);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_summary);
    layout->addWidget(leftOutLabel);
    layout->addWidget(m_buttons);

    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(PreviewDelayMs);
    connect(m_delay, &QTimer::timeout, this, &RenameFilesDialog::makePreview);
    connect(m_folder, &QLineEdit::textChanged, this, &RenameFilesDialog::schedulePreview);
    connect(m_format, &QLineEdit::textChanged, this, &RenameFilesDialog::schedulePreview);
    connect(&m_making, &QFutureWatcher<RenamePlan>::finished, this, [this] {
        // A plan of an earlier text is dropped: the newer one is on its way.
        if (m_making.property("generation").toInt() == m_generation)
            showPlan(m_making.result());
        else
            makePreview();
    });
    makePreview();
}

RenameFilesDialog::~RenameFilesDialog()
{
    m_making.disconnect(this);
    m_making.waitForFinished();
}

QString RenameFilesDialog::formatText() const
{
    return m_format->text();
}

QString RenameFilesDialog::targetFolder() const
{
    return QDir::cleanPath(m_folder->text().trimmed());
}

bool RenameFilesDialog::isPreviewCurrent() const
{
    return m_shownGeneration == m_generation;
}

void RenameFilesDialog::schedulePreview()
{
    ++m_generation;
    m_rename->setEnabled(false);
    m_delay->start();
}

void RenameFilesDialog::makePreview()
{
    if (m_making.isRunning())
        return;
    const int generation = m_generation;
    const QString folder = targetFolder();
    const QString format = formatText();
    m_making.setProperty("generation", generation);
    m_making.setFuture(QtConcurrent::run([tracks = m_tracks, folder, format] { return RenamePlan::make(tracks, RenameFormat(format), folder); }));
}

void RenameFilesDialog::showPlan(const RenamePlan &plan)
{
    m_plan = plan;
    m_shownGeneration = m_generation;
    m_preview->clear();
    const QDir target(plan.targetFolder());
    qsizetype refused = 0;
    qsizetype covers = 0;
    for (const RenamePlan::Move &move : plan.moves()) {
        auto *row = new QTreeWidgetItem(m_preview);
        row->setText(0, move.from);
        //: In the rename dialog's preview, for a file that the format gives the name it has
        row->setText(1, move.from == move.to ? tr("(keeps its name)") : target.relativeFilePath(move.to));
        row->setToolTip(1, move.to);
        row->setText(2, move.problem);
        row->setToolTip(2, move.problem);
        if (!move.problem.isEmpty()) {
            ++refused;
            for (int column = 0; column < 3; ++column)
                row->setForeground(column, Qt::red);
        }
        if (move.isCover)
            ++covers;
    }
    const qsizetype moving = plan.changedCount();
    QString summary;
    if (!plan.error().isEmpty())
        summary = plan.error();
    else if (refused > 0) {
        //: Summary of the rename dialog: %n files cannot go where the format puts them, so nothing can be renamed yet
        summary = tr("%n files cannot be renamed as shown; change the format or the folder. Nothing moves until every file can.", nullptr, int(refused));
    } else if (moving == 0) {
        //: Summary of the rename dialog: every file already has the name the format gives it
        summary = tr("Every file has this name already.");
    } else {
        //: Summary of the rename dialog: %n files move when Rename is clicked
        summary = tr("%n files move.", nullptr, int(moving - covers));
        if (covers > 0) {
            //: Follows the rename dialog's summary: %n cover images beside the tracks go with them
            summary += QLatin1Char(' ') + tr("%n covers go with them.", nullptr, int(covers));
        }
    }
    m_summary->setText(summary);
    m_rename->setEnabled(plan.isRunnable() && moving > 0);
    Q_EMIT previewUpdated();
}
