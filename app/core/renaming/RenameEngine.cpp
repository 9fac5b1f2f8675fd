#include "RenameEngine.h"

#include "platform/Progress.h"
#include "renaming/FileMove.h"
#include "renaming/RenamePlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace {

using Step = RenameJournal::Step;
using Phase = RenameJournal::Phase;

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

bool exists(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isAncestorOrSelf(const QString &folder, const QString &path)
{
    return path == folder || path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

qsizetype depth(const QString &path)
{
    return path.count(QLatin1Char('/'));
}

QString copyPurpose(qsizetype index)
{
    return QStringLiteral("copy-%1").arg(index);
}

//! The files that saves begun after \a journal's rename wrote and that were
//! taken back since: rewritten twice, their tags are as they were.
QSet<QString> rewrittenAndTakenBack(const RenameJournal &journal, const QString &saveJournalFolder)
{
    QSet<QString> paths;
    for (const std::unique_ptr<SaveJournal> &save : SaveJournal::openAfter(saveJournalFolder, journal.savesBefore())) {
        if (!save->isUndone())
            continue;
        for (const SaveJournal::Entry &entry : save->entries())
            paths.insert(entry.location);
    }
    return paths;
}

//! The steps of \a plan: each file straight to its new place, or, where that
//! is another file's old place, aside in stage 1 and there in stage 2.
QList<Step> stepsFor(const RenamePlan &plan, const RenameJournal &journal, QString *error)
{
    QSet<QString> sources;
    for (const RenamePlan::Move &move : plan.moves())
        sources.insert(move.from);
    QList<Step> steps;
    QList<Step> secondStage;
    for (const RenamePlan::Move &move : plan.moves()) {
        if (move.from == move.to)
            continue;
        const std::optional<FileMove::Identity> identity = FileMove::identity(move.from);
        if (!identity) {
            //: Why a rename did not start: one of its files is gone or is no longer a file. %1 is its path.
            *error = QCoreApplication::translate("RenameEngine", "“%1” no longer exists or is no longer a file; nothing was moved.").arg(move.from);
            return {};
        }
        if (sources.contains(move.to)) {
            const QString aside = journal.temporaryPathBeside(move.from, QStringLiteral("aside-%1").arg(secondStage.size()));
            steps.append({move.from, aside, *identity, 1});
            secondStage.append({aside, move.to, *identity, 2});
        } else {
            steps.append({move.from, move.to, *identity, 1});
        }
    }
    return steps + secondStage;
}

//! The folders that the steps' new places need and that are not there, shallowest first.
QStringList missingFolders(const QList<Step> &steps)
{
    QSet<QString> missing;
    for (const Step &step : steps) {
        for (QString folder = folderOf(step.to); !missing.contains(folder) && !exists(folder); folder = folderOf(folder))
            missing.insert(folder);
    }
    QStringList folders(missing.cbegin(), missing.cend());
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) {
        return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
    });
    return folders;
}

//! The folders a rename may leave empty, deepest first: each that held a
//! moved file, and its parents below the files' common root, but none that
//! holds a new place.
QStringList foldersLeftBehind(const RenamePlan &plan)
{
    QStringList from;
    QStringList kept{plan.targetFolder()};
    for (const RenamePlan::Move &move : plan.moves()) {
        if (move.from != move.to) {
            from.append(move.from);
            kept.append(folderOf(move.to));
        }
    }
    const QString root = RenamePlan::commonRoot(from);
    const auto holdsNewPlace = [&kept](const QString &folder) {
        return std::any_of(kept.cbegin(), kept.cend(), [&folder](const QString &place) { return isAncestorOrSelf(folder, place); });
    };
    QSet<QString> candidates;
    for (const QString &path : std::as_const(from)) {
        for (QString folder = folderOf(path); folder == folderOf(path) || (folder != root && isAncestorOrSelf(root, folder));
             folder = folderOf(folder)) {
            if (candidates.contains(folder) || holdsNewPlace(folder))
                break;
            candidates.insert(folder);
        }
    }
    QStringList folders(candidates.cbegin(), candidates.cend());
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) {
        return depth(a) != depth(b) ? depth(a) > depth(b) : a < b;
    });
    return folders;
}

void syncFolders(const QSet<QString> &folders)
{
    for (const QString &folder : folders)
        FileMove::syncFolder(folder);
}

//! Removes each of \a folders (deepest first) that is empty.
void removeEmptyFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (QDir().rmdir(folder))
            FileMove::syncFolder(folderOf(folder));
    }
}

QString takenReason(const QString &path)
{
    //: Why a file was not moved: another file is at the place it should go. %1 is that place.
    return QCoreApplication::translate("RenameEngine", "“%1” is taken by another file.").arg(path);
}

QString goneReason()
{
    //: Why a file was not moved: it was deleted or moved by something else.
    return QCoreApplication::translate("RenameEngine", "It no longer exists.");
}

}

RenameEngine::RenameEngine(QString journalFolder, QString saveJournalFolder)
    : m_journalFolder(std::move(journalFolder))
    , m_saveJournalFolder(std::move(saveJournalFolder))
{
}

RenameEngine::Outcome RenameEngine::rename(const RenamePlan &plan, const std::shared_ptr<Progress> &progress)
{
    Outcome outcome;
    if (!plan.isRunnable()) {
        const qsizetype refused = std::count_if(plan.moves().cbegin(), plan.moves().cend(),
                                                [](const RenamePlan::Move &move) { return !move.problem.isEmpty(); });
        //: Why a rename did not start: some files cannot go where the format puts them; each says why in the preview.
        outcome.error = !plan.error().isEmpty() ? plan.error()
                                                : QCoreApplication::translate("RenameEngine", "%n file(s) cannot be renamed as planned; nothing was moved.", nullptr, int(refused));
        return outcome;
    }
    if (plan.changedCount() == 0) {
        outcome.succeeded = true;
        return outcome;
    }
    QString error;
    std::unique_ptr<RenameJournal> journal = RenameJournal::create(m_journalFolder, SaveJournal::newestSequence(m_saveJournalFolder), &error);
    if (!journal) {
        outcome.error = error;
        return outcome;
    }
    const QList<Step> steps = stepsFor(plan, *journal, &error);
    if (steps.isEmpty() || !journal->writePlan(steps, missingFolders(steps), foldersLeftBehind(plan))) {
        //: Why a rename did not start: its journal cannot be written; %1 is the journal's path
        outcome.error = !error.isEmpty() ? error : QCoreApplication::translate("RenameEngine", "The rename journal %1 cannot be written; nothing was moved.").arg(journal->path());
        journal->remove();
        return outcome;
    }
    if (progress)
        progress->setTotalUnitCount(steps.size());
    moveForward(*journal, 1, progress, outcome);
    if (outcome.error.isEmpty())
        outcome.sequence = journal->sequence();
    journal.reset();
    RenameJournal::prune(m_journalFolder);
    return outcome;
}

void RenameEngine::moveForward(RenameJournal &journal, int fromStage, const std::shared_ptr<Progress> &progress, Outcome &outcome)
{
    QSet<QString> touched;
    qsizetype completed = fromStage == 1 ? 0 : journal.stepsOf(1).size();
    for (int stage = fromStage; stage <= 2; ++stage) {
        const QList<qsizetype> indexes = journal.stepsOf(stage);
        if (stage == 2 && fromStage == 1) {
            if (indexes.isEmpty())
                break;
            syncFolders(touched);
            if (!journal.setState({Phase::Moving, 2, 0})) {
                //: Why a rename was taken back: its journal could not be written. %1 is the journal's path.
                takeBack(journal, 1, journal.stepsOf(1).size(), QCoreApplication::translate("RenameEngine", "The rename journal %1 cannot be written.").arg(journal.path()), outcome);
                return;
            }
        }
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const Step &step = journal.steps().at(indexes.at(k));
            if (progress && progress->isCancelled()) {
                //: Why a rename was taken back: the user cancelled it.
                takeBack(journal, stage, k, QCoreApplication::translate("RenameEngine", "The rename was cancelled."), outcome);
                return;
            }
            const QString temporary = journal.temporaryPathBeside(step.to, copyPurpose(indexes.at(k)));
            switch (FileMove::settle(step.from, step.to, temporary)) {
            case FileMove::Place::AtTarget:
                break;
            case FileMove::Place::Gone:
                outcome.leftAlone.append({step.from, goneReason()});
                continue;
            case FileMove::Place::Both:
                takeBack(journal, stage, k, takenReason(step.to), outcome);
                return;
            case FileMove::Place::AtSource: {
                if (!QDir().mkpath(folderOf(step.to))) {
                    //: Why a rename was taken back: a folder of a new path could not be made. %1 is the folder.
                    takeBack(journal, stage, k, QCoreApplication::translate("RenameEngine", "The folder “%1” cannot be created.").arg(folderOf(step.to)), outcome);
                    return;
                }
                const FileMove::Result moved = FileMove::move(step.from, step.to, temporary);
                if (moved.status == FileMove::Status::SourceMissing) {
                    outcome.leftAlone.append({step.from, goneReason()});
                    continue;
                }
                if (moved.status == FileMove::Status::TargetExists) {
                    takeBack(journal, stage, k, takenReason(step.to), outcome);
                    return;
                }
                if (moved.status == FileMove::Status::Failed) {
                    //: Why a rename was taken back: %1 could not be moved to %2; %3 is the system's reason.
                    const QString reason = QCoreApplication::translate("RenameEngine", "“%1” cannot be moved to “%2”: %3.").arg(step.from, step.to, moved.reason);
                    // A copy across file systems may be at both places: that step is taken back too.
                    takeBack(journal, stage, k + 1, reason, outcome);
                    return;
                }
                break;
            }
            }
            touched.insert(folderOf(step.from));
            touched.insert(folderOf(step.to));
            if (stage == 1)
                ++outcome.movedCount;
            if (progress)
                progress->setCompletedUnitCount(++completed);
        }
    }
    syncFolders(touched);
    removeEmptyFolders(journal.foldersToRemoveIfEmpty());
    journal.setState({Phase::Done, 2, 0});
    outcome.succeeded = outcome.leftAlone.isEmpty();
}

void RenameEngine::moveBack(RenameJournal &journal, int stage, qsizetype reached, bool onlyUnchanged, Outcome &outcome)
{
    QSet<QString> putAside;
    for (qsizetype index : journal.stepsOf(2))
        putAside.insert(journal.steps().at(index).from);
    QSet<QString> touched;
    std::optional<QSet<QString>> rewritten;
    const QList<qsizetype> indexes = journal.stepsOf(stage).first(std::min(reached, journal.stepsOf(stage).size()));
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        const Step &step = journal.steps().at(*it);
        // A file put aside is named where it was meant to go, in stage 2.
        const bool named = !putAside.contains(step.to);
        // A file put aside was checked at its new name, in stage 2. A save
        // after the rename, taken back since, is no change: it is read only
        // for a file whose size or time of writing differs.
        const std::optional<FileMove::Identity> now = FileMove::identity(step.to);
        if (onlyUnchanged && named && now && *now != step.identity) {
            if (!rewritten)
                rewritten = rewrittenAndTakenBack(journal, m_saveJournalFolder);
            if (!rewritten->contains(step.to)) {
                //: Why Undo left a file where the rename put it: it was edited after the rename.
                outcome.leftAlone.append({step.to, QCoreApplication::translate("RenameEngine", "It was changed after the rename."), true});
                continue;
            }
        }
        switch (FileMove::settle(step.to, step.from, journal.temporaryPathBeside(step.from, copyPurpose(*it)))) {
        case FileMove::Place::AtTarget:
            continue;
        case FileMove::Place::Gone:
            if (named)
                outcome.leftAlone.append({step.to, goneReason()});
            continue;
        case FileMove::Place::Both:
            outcome.leftAlone.append({step.to, takenReason(step.from)});
            continue;
        case FileMove::Place::AtSource:
            break;
        }
        QDir().mkpath(folderOf(step.from));
        const FileMove::Result moved = FileMove::move(step.to, step.from, journal.temporaryPathBeside(step.from, copyPurpose(*it)));
        switch (moved.status) {
        case FileMove::Status::Moved:
            touched.insert(folderOf(step.from));
            touched.insert(folderOf(step.to));
            if (stage == 1)
                ++outcome.movedCount;
            break;
        case FileMove::Status::TargetExists:
            outcome.leftAlone.append({step.to, takenReason(step.from)});
            break;
        case FileMove::Status::SourceMissing:
            if (named)
                outcome.leftAlone.append({step.to, goneReason()});
            break;
        case FileMove::Status::Failed:
            outcome.leftAlone.append({step.to, moved.reason});
            break;
        }
    }
    syncFolders(touched);
    if (stage == 1) {
        QStringList created = journal.createdFolders();
        std::reverse(created.begin(), created.end());
        removeEmptyFolders(created);
    }
}

void RenameEngine::takeBack(RenameJournal &journal, int stage, qsizetype reached, const QString &reason, Outcome &outcome)
{
    journal.setState({Phase::TakingBack, stage, reached});
    const qsizetype leftBefore = outcome.leftAlone.size();
    moveBack(journal, stage, reached, false, outcome);
    if (stage == 2) {
        journal.setState({Phase::TakingBack, 1, journal.stepsOf(1).size()});
        moveBack(journal, 1, journal.stepsOf(1).size(), false, outcome);
    }
    const qsizetype notBack = outcome.leftAlone.size() - leftBefore;
    outcome.succeeded = false;
    outcome.movedCount = 0;
    //: Follows the reason a rename was stopped, when every file it had moved is back at its old place.
    outcome.error = reason + QLatin1Char(' ') + (notBack == 0 ? QCoreApplication::translate("RenameEngine", "Every file was put back.")
                                                                //: Follows the reason a rename was stopped: some files could not be put back; each is named with its reason.
                                                              : QCoreApplication::translate("RenameEngine", "%n file(s) could not be put back.", nullptr, int(notBack)));
    journal.remove();
}

std::unique_ptr<RenameJournal> RenameEngine::journalToUndo(std::optional<qint64> sequence, bool *busy) const
{
    const QStringList paths = RenameJournal::paths(m_journalFolder);
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        RenameJournal::OpenStatus status = RenameJournal::OpenStatus::Unreadable;
        std::unique_ptr<RenameJournal> journal = RenameJournal::open(*it, &status);
        // While the newest rename runs, none older is taken back under it.
        if (status == RenameJournal::OpenStatus::Busy && !sequence) {
            *busy = true;
            return nullptr;
        }
        if (journal && (sequence ? journal->sequence() == *sequence : journal->state().phase == Phase::Done))
            return journal->state().phase == Phase::Done ? std::move(journal) : nullptr;
    }
    return nullptr;
}

std::optional<RenameEngine::LastRename> RenameEngine::lastRename(bool *running) const
{
    bool busy = false;
    const std::unique_ptr<RenameJournal> journal = journalToUndo(std::nullopt, &busy);
    if (running)
        *running = busy;
    if (!journal)
        return std::nullopt;
    // A file put aside in stage 1 reaches its new place in stage 2.
    QHash<QString, QString> placedFromAside;
    for (qsizetype index : journal->stepsOf(2))
        placedFromAside.insert(journal->steps().at(index).from, journal->steps().at(index).to);
    LastRename last{journal->sequence(), journal->savesBefore(), journal->stepsOf(1).size(), {},
                    QFileInfo(journal->path()).lastModified()};
    for (qsizetype index : journal->stepsOf(1)) {
        const RenameJournal::Step &step = journal->steps().at(index);
        last.moves.append({step.from, placedFromAside.value(step.to, step.to)});
    }
    return last;
}

RenameEngine::Outcome RenameEngine::undo(std::optional<qint64> sequence, const std::shared_ptr<Progress> &progress)
{
    Outcome outcome;
    bool busy = false;
    std::unique_ptr<RenameJournal> journal = journalToUndo(sequence, &busy);
    if (!journal) {
        outcome.error = busy
            //: Why Undo did nothing: the rename it would take back is still running, in this or another program.
            ? QCoreApplication::translate("RenameEngine", "The rename is still running.")
            //: Why Undo did nothing: there is no finished rename to take back.
            : QCoreApplication::translate("RenameEngine", "There is no rename to undo.");
        return outcome;
    }
    if (progress)
        progress->setTotalUnitCount(-1);
    const int stage = journal->stepsOf(2).isEmpty() ? 1 : 2;
    if (!journal->setState({Phase::Undoing, stage, 0})) {
        outcome.error = QCoreApplication::translate("RenameEngine", "The rename journal %1 cannot be written.").arg(journal->path());
        return outcome;
    }
    undoFrom(*journal, stage, outcome);
    return outcome;
}

void RenameEngine::undoFrom(RenameJournal &journal, int stage, Outcome &outcome)
{
    if (stage == 2) {
        moveBack(journal, 2, journal.stepsOf(2).size(), true, outcome);
        journal.setState({Phase::Undoing, 1, 0});
    }
    moveBack(journal, 1, journal.stepsOf(1).size(), true, outcome);
    journal.remove();
    outcome.succeeded = outcome.leftAlone.isEmpty();
}

QList<RenameEngine::Outcome> RenameEngine::recover()
{
    QList<Outcome> outcomes;
    for (const QString &path : RenameJournal::paths(m_journalFolder)) {
        RenameJournal::OpenStatus status = RenameJournal::OpenStatus::Unreadable;
        std::unique_ptr<RenameJournal> journal = RenameJournal::open(path, &status);
        if (status == RenameJournal::OpenStatus::Unstarted) {
            // Cut short before its plan was whole: nothing of it moved.
            QFile::remove(path);
            continue;
        }
        if (!journal || journal->state().phase == Phase::Done)
            continue;
        Outcome outcome;
        const RenameJournal::State state = journal->state();
        switch (state.phase) {
        case Phase::Moving:
            moveForward(*journal, state.stage, {}, outcome);
            break;
        case Phase::TakingBack:
            //: Why a rename was taken back at start: the program stopped while it was taking the rename back.
            takeBack(*journal, state.stage, state.reached, QCoreApplication::translate("RenameEngine", "The rename was being taken back when the program stopped."), outcome);
            break;
        case Phase::Undoing:
            undoFrom(*journal, state.stage, outcome);
            break;
        case Phase::Done:
            break;
        }
        outcomes.append(outcome);
    }
    RenameJournal::prune(m_journalFolder);
    return outcomes;
}
