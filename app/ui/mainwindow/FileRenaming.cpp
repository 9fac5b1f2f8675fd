#include "FileRenaming.h"

#include "library/MediaLibrary.h"
#include "library/ScriptingConnection.h"
#include "loomwright/ProgressAlert.h"
#include "mainwindow/RenameFilesDialog.h"
#include "mainwindow/RenameSelection.h"
#include "mainwindow/SaveJob.h"
#include "mainwindow/SheetAlert.h"
#include "platform/Progress.h"
#include "renaming/RenameEngine.h"
#include "renaming/RenameFormat.h"
#include "saving/SaveSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUndoStack>

namespace {

QStringList describe(const QList<RenameEngine::LeftAlone> &files)
{
    QStringList lines;
    for (const RenameEngine::LeftAlone &file : files)
        lines.append(QStringLiteral("%1: %2").arg(file.path, file.reason));
    return lines;
}

QSet<QString> pathsOf(const QList<RenameEngine::LeftAlone> &files)
{
    QSet<QString> paths;
    for (const RenameEngine::LeftAlone &file : files)
        paths.insert(file.path);
    return paths;
}

//! A progress of the job's sheet for the engine to count on, with its "3 of 10" shown there.
std::shared_ptr<Progress> childOf(const std::shared_ptr<Progress> &progress, const QString &description)
{
    progress->setLocalizedDescription(description);
    progress->becomeCurrentWithPendingUnitCount(100);
    std::shared_ptr<Progress> child = Progress::progressWithTotalUnitCount(0);
    progress->resignCurrent();
    SaveJob::mirrorAdditionalDescription(progress, child);
    return child;
}

}

FileRenaming::FileRenaming(const OutlineContent &content, SaveJob &job, QUndoStack &stack, std::shared_ptr<MediaLibrary> library,
                           Preferences &preferences, QWidget &window)
    : QObject(&window)
    , m_content(content)
    , m_job(job)
    , m_stack(stack)
    , m_library(std::move(library))
    , m_preferences(preferences)
    , m_window(window)
{
    // Each file a crash left at two places is brought to one before the user renames again.
    QPointer<FileRenaming> self(this);
    QThreadPool::globalInstance()->start([self] {
        const QList<RenameEngine::Outcome> outcomes = RenameEngine().recover();
        QStringList problems;
        for (const RenameEngine::Outcome &outcome : outcomes) {
            if (!outcome.error.isEmpty())
                problems.append(outcome.error);
            problems.append(describe(outcome.leftAlone));
        }
        QMetaObject::invokeMethod(qApp, [self, finished = !outcomes.isEmpty(), problems] {
            if (!self)
                return;
            if (finished && problems.isEmpty()) {
                //: Status bar text at start, after a rename that a crash or power cut had cut short was finished
                Q_EMIT self->statusMessage(tr("A rename that was cut short when Sorrelby last stopped was finished."));
            } else if (finished) {
                //: Message at start when a rename that a crash had cut short could not be finished whole
                SheetAlert::inform(&self->m_window, tr("A rename that was cut short when Sorrelby last stopped could not be finished."),
                                   problems.join(QLatin1Char('\n')));
            }
            Q_EMIT self->recovered();
        }, Qt::QueuedConnection);
    });
}

void FileRenaming::renameSelection()
{
    const RenameSelection selection = RenameSelection::of(m_content);
    const QList<RenamePlan::Track> tracks = selection.planTracks(SaveSettings::of(m_preferences));
    if (tracks.isEmpty() || m_job.isRunning())
        return;
    auto *dialog = new RenameFilesDialog(tracks, selection.applicationTracks, m_preferences.renameFormat(), &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, tracks] {
        if (m_job.isRunning())
            return;
        m_preferences.setRenameFormat(dialog->formatText());
        beginRename({tracks, dialog->formatText(), dialog->targetFolder()});
    });
    dialog->open();
}

void FileRenaming::beginRename(const RenameUndoCommand::Request &request, RenameUndoCommand *command)
{
    m_job.start([this, request, command, stack = QPointer<QUndoStack>(&m_stack)](const std::shared_ptr<Progress> &progress,
                                                                                const std::shared_ptr<Loomwright::ProgressAlert> &alert) {
        //: Alert message while Rename Files… moves the files
        const std::shared_ptr<Progress> child = childOf(progress, tr("Renaming the files…"));
        // Made again: the files may have changed since the preview.
        const RenamePlan plan = RenamePlan::make(request.tracks, RenameFormat(request.format), request.targetFolder);
        const RenameEngine::Outcome outcome = RenameEngine().rename(plan, child);
        const QSet<QString> gone = pathsOf(outcome.leftAlone);
        QList<std::pair<QString, QString>> moved;
        if (outcome.error.isEmpty()) {
            for (const RenamePlan::Move &move : plan.moves()) {
                if (!move.isCover && move.from != move.to && !gone.contains(move.from))
                    moved.append({move.from, move.to});
            }
        }
        follow(moved);
        m_job.runOnMainThreadAndWait([&] {
            if (outcome.sequence != 0) {
                if (command)
                    command->setRenamed(outcome.sequence, moved);
                else if (stack)
                    stack->push(new RenameUndoCommand(this, request, outcome.sequence, moved));
            }
            if (!outcome.succeeded) {
                //: Message when Rename Files… did not move every file as planned
                showFailure(tr("The files were not renamed as planned."), outcome.error, describe(outcome.leftAlone));
            } else {
                //: Status bar text after Rename Files…: %n files were moved
                Q_EMIT statusMessage(tr("Renamed %n files.", nullptr, int(outcome.movedCount)));
            }
        });
        if (progress->isCancelled())
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
        return outcome.succeeded;
    });
}

void FileRenaming::beginUndo(RenameUndoCommand *command)
{
    const qint64 sequence = command->sequence();
    const QList<std::pair<QString, QString>> moved = command->moved();
    // A Redo that moved nothing has nothing to take back.
    if (sequence == 0)
        return;
    m_job.start([this, sequence, moved](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &) {
        //: Alert message while Undo Rename puts the files back
        const std::shared_ptr<Progress> child = childOf(progress, tr("Putting the files back…"));
        const RenameEngine::Outcome outcome = RenameEngine().undo(sequence, child);
        const QSet<QString> leftAlone = pathsOf(outcome.leftAlone);
        QList<std::pair<QString, QString>> back;
        for (const auto &[from, to] : moved) {
            if (!leftAlone.contains(to))
                back.append({to, from});
        }
        if (outcome.error.isEmpty())
            follow(back);
        m_job.runOnMainThreadAndWait([&] {
            if (!outcome.succeeded) {
                //: Message when Undo Rename did not put every file back where it was
                showFailure(tr("Not every file could be put back where it was."), outcome.error, describe(outcome.leftAlone));
            } else {
                //: Status bar text after Undo Rename: %n files are back where they were
                Q_EMIT statusMessage(tr("Put %n files back where they were.", nullptr, int(outcome.movedCount)));
            }
        });
        return outcome.succeeded;
    }, false);
}

void FileRenaming::follow(const QList<std::pair<QString, QString>> &moved)
{
    if (!moved.isEmpty())
        m_library->connection()->filesMoved(moved);
}

void FileRenaming::showFailure(const QString &message, const QString &error, const QStringList &leftAlone)
{
    QMessageBox *alert = SheetAlert::inform(&m_window, message, error.isEmpty() ? leftAlone.mid(0, 3).join(QLatin1Char('\n')) : error);
    alert->setObjectName(QStringLiteral("renameFailureAlert"));
    alert->setDetailedText(leftAlone.join(QLatin1Char('\n')));
}
