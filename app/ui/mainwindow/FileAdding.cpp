#include "FileAdding.h"

#include "SaveJob.h"
#include "SheetAlert.h"
#include "TrackFile.h"
#include "UndoHistory.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "platform/Progress.h"
#include "workspace/TrackEdits.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>

namespace {

//! Reasons named in the alert's informative text; its details list them all.
constexpr qsizetype NamedProblems = 3;
//! Apart from the ids of the window's other edits, which never merge.
int lastMergeId = 1000;

QString addedText(const FileLibraryConnection::AddReport &report)
{
    const int added = int(report.added.size());
    QString text;
    if (report.cancelled) {
        //: Status bar text after the user stopped adding files; %n tracks had been read by then
        text = FileAdding::tr("Stopped adding files: %n tracks were added.", nullptr, added);
    } else {
        //: Status bar text after files and folders were added to the window; %n tracks read
        text = FileAdding::tr("Added %n tracks.", nullptr, added);
    }
    if (report.skipped > 0) {
        //: Follows the status bar text after adding files; %n files had no audio format and were left out
        text += QLatin1Char(' ') + FileAdding::tr("%n files that are not audio were left out.", nullptr, report.skipped);
    }
    return text;
}

void showProblems(QWidget &window, const QStringList &problems)
{
    QStringList named = problems.mid(0, NamedProblems);
    if (problems.size() > NamedProblems) {
        //: Ends the list of files that could not be added when it is too long to show; %n is the number left out
        named.append(FileAdding::tr("… and %n more.", nullptr, int(problems.size() - NamedProblems)));
    }
    QMessageBox *alert = SheetAlert::inform(&window,
        //: Message of the alert after adding files and folders, when some of them could not be read; %n problems follow
        FileAdding::tr("%n files or folders could not be added.", nullptr, int(problems.size())),
        named.join(QLatin1Char('\n')));
    alert->setObjectName(QStringLiteral("filesNotAddedAlert"));
    alert->setDetailedText(problems.join(QLatin1Char('\n')));
}

}

FileAdding::FileAdding(std::shared_ptr<MediaLibrary> library, TrackEdits &edits, UndoHistory &history, SaveJob &saveJob,
                       QWidget &window)
    : QObject(&window)
    , m_library(std::move(library))
    , m_edits(edits)
    , m_history(history)
    , m_saveJob(saveJob)
    , m_window(window)
{
    m_showTimer.setInterval(ShowIntervalMs);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        showArrivedTracks();
        Q_EMIT progressChanged();
    });
    const std::shared_ptr<FileLibraryConnection> &files = m_library->files();
    if (!files)
        return;
    connect(files.get(), &FileLibraryConnection::tracksAdded, this, [this](const QList<quint64> &ids) {
        if (!isAdding())
            return;
        for (quint64 id : ids)
            m_arrived.append(m_library->track(id));
    });
    connect(files.get(), &FileLibraryConnection::addingFinished, this, [this](const FileLibraryConnection::AddReport &report) {
        if (!m_addings.removeOne(report.progress))
            return;
        showArrivedTracks();
        Q_EMIT progressChanged();
        Q_EMIT statusMessage(addedText(report));
        if (!report.unreadable.isEmpty())
            showProblems(m_window, report.unreadable);
    });
}

FileAdding::~FileAdding()
{
    // The library outlives the window: what it still reads is for nobody.
    cancel();
}

bool FileAdding::canAdd() const
{
    return m_library->files() != nullptr;
}

void FileAdding::addPaths(const QStringList &paths)
{
    if (!canAdd() || paths.isEmpty())
        return;
    if (!isAdding()) {
        m_mergeId = ++lastMergeId;
        m_showTimer.start();
    }
    m_addings.append(m_library->files()->addPaths(paths));
    Q_EMIT progressChanged();
}

void FileAdding::showArrivedTracks()
{
    // A save's sheet keeps the window's items as they are until it closes:
    // the timer runs on until they are shown.
    if (!m_arrived.isEmpty() && !m_saveJob.isRunning()) {
        const QList<std::shared_ptr<LibraryTrack>> arrived = std::exchange(m_arrived, {});
        QList<quint64> ids;
        ids.reserve(arrived.size());
        for (const auto &track : arrived)
            ids.append(track->persistentId());
        //: The name of adding files and folders on the undo stack: the Edit menu reads "Undo Add Files"
        m_history.recordEdit(tr("Add Files"), [&] { m_edits.addTracks(ids, *m_library); }, m_mergeId);
    }
    if (!isAdding() && m_arrived.isEmpty())
        m_showTimer.stop();
}

qint64 FileAdding::filesRead() const
{
    qint64 read = 0;
    for (const std::shared_ptr<Progress> &adding : m_addings)
        read += std::max<qint64>(adding->completedUnitCount(), 0);
    return read;
}

qint64 FileAdding::filesToRead() const
{
    qint64 total = 0;
    for (const std::shared_ptr<Progress> &adding : m_addings) {
        if (adding->totalUnitCount() < 0)
            return -1;
        total += adding->totalUnitCount();
    }
    return total;
}

void FileAdding::cancel()
{
    for (const std::shared_ptr<Progress> &adding : std::as_const(m_addings))
        adding->cancel();
}

QString FileAdding::startFolder()
{
    // XDG_MUSIC_DIR, as the desktop's own folders set it; home where there is none.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

void FileAdding::chooseFiles()
{
    choose(false);
}

void FileAdding::chooseFolder()
{
    choose(true);
}

void FileAdding::choose(bool folder)
{
    auto *dialog = new QFileDialog(&m_window, folder
        //: Title of the dialog of File ▸ Add Folder…
        ? tr("Add Folder")
        //: Title of the dialog of File ▸ Add Files…
        : tr("Add Files"), startFolder());
    dialog->setObjectName(QStringLiteral("addFilesDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFiles);
    if (folder) {
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        QStringList patterns;
        for (const QString &suffix : TrackFile::suffixes())
            patterns.append(QStringLiteral("*.") + suffix);
        dialog->setNameFilters({
            //: Filter of the dialog of File ▸ Add Files…; %1 lists the file name patterns
            tr("Audio files (%1)").arg(patterns.join(QLatin1Char(' '))),
            //: Filter of the dialog of File ▸ Add Files…
            tr("All files (*)"),
        });
    }
    //: Button of the dialogs of File ▸ Add Files… and Add Folder…
    dialog->setLabelText(QFileDialog::Accept, tr("Add"));
    connect(dialog, &QFileDialog::filesSelected, this, &FileAdding::addPaths);
    dialog->open();
}
