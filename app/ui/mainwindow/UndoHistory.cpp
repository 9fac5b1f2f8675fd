#include "UndoHistory.h"

#include "saving/SaveJournal.h"
#include "catalogue/Track.h"
#include "catalogue/TrackTag.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/FileRenaming.h"
#include "mainwindow/RenameUndoCommand.h"
#include "mainwindow/SaveJob.h"
#include "mainwindow/SaveUndoCommand.h"
#include "mainwindow/SheetAlert.h"
#include "mainwindow/WindowEditCommand.h"

#include "platform/Progress.h"
#include "renaming/LastChange.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QUndoStack>

#include <utility>

namespace {
//! Tracks named in an alert's informative text; the details list them all.
constexpr qsizetype NamedTracks = 3;

//! The album a save wrote, when it wrote one album's name into every track.
std::optional<QString> albumOf(const SaveJournal &journal)
{
    const QString code = LibraryTrack::propertyCode(TrackTags::rawValue(TrackTag::AlbumName));
    std::optional<QString> album;
    for (const SaveJournal::Entry &entry : journal.entries()) {
        const QString name = entry.after.value(code).toString();
        if (name.isEmpty() || (album && *album != name))
            return std::nullopt;
        album = name;
    }
    return album;
}

//! What the status bar says once Undo or Redo has written \a tracks of \a journal's save.
QString reversedText(const SaveJournal &journal, SaveReversal::Direction direction, int tracks)
{
    const std::optional<QString> album = albumOf(journal);
    if (direction == SaveReversal::Direction::Undo) {
        return album
            //: Status bar text after Undo Save; %n library tracks written back, %1 the album the save wrote
            ? UndoHistory::tr("Took back the save of %n tracks of “%1”.", nullptr, tracks).arg(*album)
            //: Status bar text after Undo Save of a save that wrote no one album; %n library tracks written back
            : UndoHistory::tr("Took back the save of %n tracks.", nullptr, tracks);
    }
    return album
        //: Status bar text after Redo Save; %n library tracks written again, %1 the album the save wrote
        ? UndoHistory::tr("Saved %n tracks of “%1” again.", nullptr, tracks).arg(*album)
        //: Status bar text after Redo Save of a save that wrote no one album; %n library tracks written again
        : UndoHistory::tr("Saved %n tracks again.", nullptr, tracks);
}

//! What the first start after a save that the program's end stopped says of it.
QString interruptedText(const SaveJournal &journal)
{
    const SaveJournal::Interruption &interruption = *journal.interruption();
    const std::optional<QString> album = albumOf(journal);
    return album
        //: Status bar text at the start after a save that stopped as the program was asked to quit; %1 library tracks written of %n, %2 the album
        ? UndoHistory::tr("The last save stopped as Sorrelby was asked to quit, after %1 of %n tracks of “%2”; Undo Save takes them back.",
                          nullptr, interruption.total).arg(interruption.written).arg(*album)
        //: Status bar text at the start after a save of no one album that stopped as the program was asked to quit; %1 library tracks written of %n
        : UndoHistory::tr("The last save stopped as Sorrelby was asked to quit, after %1 of %n tracks; Undo Save takes them back.",
                          nullptr, interruption.total).arg(interruption.written);
}

QString namedTracks(const QStringList &tracks)
{
    QStringList named = tracks.mid(0, NamedTracks);
    if (tracks.size() > NamedTracks) {
        //: Ends a list of library files that is too long to show; %n is the number left out
        named.append(UndoHistory::tr("… and %n more.", nullptr, int(tracks.size() - NamedTracks)));
    }
    return named.join(QLatin1Char('\n'));
}
}

UndoHistory::UndoHistory(Workspace &workspace, SaveJob &job, std::shared_ptr<MediaLibrary> library, QString journalFolder,
                         QWidget &window)
    : QObject(&window)
    , m_workspace(workspace)
    , m_job(job)
    , m_library(std::move(library))
    , m_window(window)
    , m_stack(new QUndoStack(this))
    , m_journalFolder(std::move(journalFolder))
{
}

UndoHistory::~UndoHistory()
{
    // The stack's destructor announces its index once more: nobody listens by then.
    m_stack->disconnect();
}

void UndoHistory::recordEdit(const QString &text, const std::function<void()> &edit, int mergeId)
{
    WindowSnapshot before = m_workspace.snapshot();
    m_workspace.change(edit);
    WindowSnapshot after = m_workspace.snapshot();
    if (!before.holdsSameItems(after))
        m_stack->push(new WindowEditCommand(this, text, std::move(before), std::move(after), mergeId));
}

void UndoHistory::recordSave(const std::shared_ptr<SaveJournal> &journal, const WindowSnapshot &before)
{
    if (journal && !journal->entries().isEmpty())
        m_stack->push(new SaveUndoCommand(this, journal, before, m_workspace.snapshot()));
}

void UndoHistory::offerLastChange(FileRenaming &renaming)
{
    // A journal with its covers can be large: read it apart from the window.
    QPointer<UndoHistory> self(this);
    QPointer<FileRenaming> renamingLeft(&renaming);
    QThreadPool::globalInstance()->start([self, renamingLeft, folder = m_journalFolder] {
        const LastChange last = LastChange::find(folder, RenameEngine(RenameJournal::folder(), folder));
        if (!last.newestSave && last.kind != LastChange::Kind::Rename)
            return;
        QMetaObject::invokeMethod(self, [self, renamingLeft, last] {
            if (!self)
                return;
            // What the user did meanwhile comes after it, and a new change replaces it.
            if (self->m_stack->count() == 0 && !self->m_job.isRunning()) {
                if (last.kind == LastChange::Kind::Save)
                    self->m_stack->push(new SaveUndoCommand(self, last.newestSave));
                else if (last.kind == LastChange::Kind::Rename && renamingLeft)
                    self->m_stack->push(new RenameUndoCommand(renamingLeft, *last.rename));
            }
            // Told once: the run it stopped in ended before anyone saw it.
            const std::shared_ptr<SaveJournal> &save = last.newestSave;
            if (save && save->interruption() && !save->interruption()->told && save->setInterruptionTold())
                Q_EMIT self->statusMessage(interruptedText(*save));
        }, Qt::QueuedConnection);
    });
}

void UndoHistory::undo()
{
    QUndoCommand *next = const_cast<QUndoCommand *>(m_stack->command(m_stack->index() - 1));
    if (auto *save = dynamic_cast<SaveUndoCommand *>(next); save && save->asksBeforeUndo()) {
        askToUndoEarlierSave(save);
        return;
    }
    if (auto *rename = dynamic_cast<RenameUndoCommand *>(next); rename && rename->asksBeforeUndo()) {
        askToUndoEarlierRename(rename);
        return;
    }
    m_stack->undo();
}

void UndoHistory::askToUndoEarlierSave(SaveUndoCommand *command)
{
    const SaveJournal &journal = *command->journal();
    const int tracks = int(SaveReversal::trackCount(journal));
    const QString when = QLocale().toString(journal.created().toLocalTime(), QLocale::LongFormat);
    const std::optional<QString> album = albumOf(journal);
    askBeforeUndo(command, album
        //: Question before Undo Save takes back a save made before the program last started; %n tracks, %1 the album, %2 when
        ? tr("Undo the save of %n tracks of “%1” made on %2?", nullptr, tracks).arg(*album, when)
        //: Question before Undo Save takes back a save made before the program last started, which wrote no one album; %n tracks, %1 when
        : tr("Undo the save of %n tracks made on %1?", nullptr, tracks).arg(when),
        //: Informative text of the question before Undo Save takes back a save made before the program last started
        tr("It was made before Sorrelby last started. Undo writes back the values the tracks had before it, "
           "except in tracks changed since."),
        //: Button of the question before taking back a save made before the program last started
        tr("Undo Save"), QStringLiteral("undoEarlierSaveQuestion"), [command] { command->confirmUndo(); });
}

void UndoHistory::askToUndoEarlierRename(RenameUndoCommand *command)
{
    const RenameEngine::LastRename &rename = *command->earlier();
    askBeforeUndo(command,
        //: Question before Undo Rename takes back a rename made before the program last started; %n files, %1 when
        tr("Undo the rename of %n files made on %1?", nullptr, int(rename.fileCount))
            .arg(QLocale().toString(rename.finished.toLocalTime(), QLocale::LongFormat)),
        //: Informative text of the question before Undo Rename takes back a rename made before the program last started
        tr("It was made before Sorrelby last started. Undo puts every file back where it was, except files changed "
           "since; it cannot be redone."),
        //: Button of the question before taking back a rename made before the program last started
        tr("Undo Rename"), QStringLiteral("undoEarlierRenameQuestion"), [command] { command->confirmUndo(); });
}

void UndoHistory::askBeforeUndo(const QUndoCommand *command, const QString &message, const QString &informativeText,
                                const QString &undoButton, const QString &objectName, const std::function<void()> &confirmed)
{
    QMessageBox *question = SheetAlert::make(&m_window, message, informativeText);
    question->setObjectName(objectName);
    QPushButton *undo = question->addButton(undoButton, QMessageBox::AcceptRole);
    //: Button title
    question->setDefaultButton(question->addButton(tr("Cancel"), QMessageBox::RejectRole));
    const QPointer<QUndoStack> stack(m_stack);
    connect(question, &QMessageBox::buttonClicked, this, [this, stack, command, undo, confirmed](QAbstractButton *button) {
        // Still the next step back: nothing was pushed meanwhile.
        if (button != undo || !stack || stack->command(stack->index() - 1) != command)
            return;
        confirmed();
        // After the question has gone, so the progress sheet is not stacked on it.
        QMetaObject::invokeMethod(this, [stack] {
            if (stack)
                stack->undo();
        }, Qt::QueuedConnection);
    });
    question->open();
}

void UndoHistory::beginSaveReversal(const std::shared_ptr<SaveJournal> &journal, SaveReversal::Direction direction,
                                    const std::optional<WindowSnapshot> &windowState)
{
    if (windowState)
        m_workspace.restore(*windowState);
    const std::shared_ptr<ScriptingConnection> connection = m_library->connection();
    // SaveReversal::run takes no cancel: the sheet offers none rather than a Cancel that stops nothing.
    m_job.start([this, journal, direction, connection](const std::shared_ptr<Progress> &progress,
                                                       const std::shared_ptr<Loomwright::ProgressAlert> &) {
        const bool undoing = direction == SaveReversal::Direction::Undo;
        progress->becomeCurrentWithPendingUnitCount(100);
        const std::shared_ptr<Progress> child = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        progress->setLocalizedDescription(undoing
            //: Alert message while Undo Save writes the library tracks' earlier values back
            ? tr("Undoing the save…")
            //: Alert message while Redo Save writes the saved values into the library tracks again
            : tr("Redoing the save…"));
        SaveJob::mirrorAdditionalDescription(progress, child);
        // As a save does: what is written is read once, when it is done.
        QList<quint64> reversed;
        QStringList files;
        for (const SaveJournal::Entry &entry : journal->entries()) {
            reversed.append(entry.persistentId);
            // A file's track is named by its whole path, the application's by its place in its library.
            if (QDir::isAbsolutePath(entry.location))
                files.append(entry.location);
        }
        // A save of an earlier run finds its files again by their paths.
        if (const std::shared_ptr<FileLibraryConnection> &library = m_library->files(); library && !files.isEmpty())
            library->addFiles(files);
        m_job.runOnMainThreadAndWait([this, &reversed] { m_library->state().holdReads(reversed); });
        const SaveReversal::Outcome outcome = SaveReversal::run(*journal, direction, *connection, *child);
        progress->resignCurrent();
        // A track the library did not take is tried again by the next Undo, after a new start too.
        if (outcome.failed.isEmpty())
            journal->setUndone(undoing);
        m_job.runOnMainThreadAndWait([this, outcome, direction, journal] {
            LibraryState &state = m_library->state();
            state.releaseReads();
            state.refresh(outcome.written);
            Q_EMIT statusMessage(reversedText(*journal, direction, int(outcome.written.size())));
            if (!outcome.isComplete())
                showReversalAlert(outcome, direction);
        });
        return outcome.isComplete();
    }, false);
}

void UndoHistory::showReversalAlert(const SaveReversal::Outcome &outcome, SaveReversal::Direction direction)
{
    const bool undoing = direction == SaveReversal::Direction::Undo;
    QStringList informative;
    QStringList details;
    // Each list under its heading, the first few in the text, all in the details.
    const auto name = [&](const QStringList &items, const QString &heading) {
        if (items.isEmpty())
            return;
        informative.append(heading);
        informative.append(namedTracks(items));
        details.append(items);
    };
    const int changed = int(outcome.changed.size());
    name(outcome.changed, undoing
        //: Informative text after Undo Save: %n library tracks were changed after the save and were not written
        ? tr("%n tracks changed since the save and were left as they are:", nullptr, changed)
        //: Informative text after Redo Save: %n library tracks were changed after the undo and were not written
        : tr("%n tracks changed since the undo and were left as they are:", nullptr, changed));
    const int coverFiles = int(outcome.changedCoverFiles.size());
    name(outcome.changedCoverFiles, undoing
        //: Informative text after Undo Save: %n cover files the save wrote were changed since and were not removed
        ? tr("%n cover files changed since the save and were left as they are:", nullptr, coverFiles)
        //: Informative text after Redo Save: %n cover files were changed since the undo and were not written
        : tr("%n cover files changed since the undo and were left as they are:", nullptr, coverFiles));
    //: Informative text after Undo Save or Redo Save: %n library tracks could not be written, named below with the reason
    name(outcome.failed, tr("%n tracks could not be written:", nullptr, int(outcome.failed.size())));
    QMessageBox *alert = SheetAlert::inform(&m_window, undoing
        //: Message when Undo Save did not put every library track back
        ? tr("Not every track could be put back as it was before the save.")
        //: Message when Redo Save did not save every library track again
        : tr("Not every track could be saved again."),
        informative.join(QLatin1Char('\n')));
    alert->setDetailedText(details.join(QLatin1Char('\n')));
}
