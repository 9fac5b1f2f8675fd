/*
 * Keeps a tree of work counts in which a child's fraction feeds its parent's, and tells observers
 * what changed. A thread makes a progress current with some pending units; the first progress it
 * then creates becomes a child worth those units, and resigning credits them directly if none was
 * created. Setters run through change(), which locks, takes snapshots, applies the change, takes
 * snapshots again and emits the differences after unlocking. A finished child is detached and its
 * units move into its parent's completed count, which may finish the parent in turn.
 */
#include "Progress.h"

#include <QLocale>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace {

// One lock for every progress: a change runs up and down its tree, and a
// single lock cannot be taken in the wrong order.
QMutex &treeMutex()
{
    // Not recursive: code that holds it must use the ...Locked methods, because a public getter or
    // setter would deadlock.
    static QMutex mutex;
    return mutex;
}

// One span between becoming current and resigning. It holds its progress strongly until then, but
// the child weakly, as that may finish, be detached and be destroyed earlier.
struct Term
{
    std::shared_ptr<Progress> progress;
    qint64 pendingUnitCount = 0;
    bool childMade = false;
    std::weak_ptr<Progress> child;
};

// The calling thread's current progresses, innermost last.
thread_local std::vector<Term> currentTerms;

}

// The observable state at one moment, with the texts already built, so that differences can be
// found and emitted without the lock.
struct Progress::Snapshot
{
    qint64 totalUnitCount;
    qint64 completedUnitCount;
    double fractionCompleted;
    bool indeterminate;
    bool cancellable;
    bool cancelled;
    bool pausable;
    QString localizedDescription;
    QString localizedAdditionalDescription;
};

Progress::Progress(qint64 totalUnitCount)
    : m_totalUnitCount(totalUnitCount)
{
}

Progress::~Progress() = default;

// Attaches to the thread's innermost current progress only if that term has no child yet;
// otherwise the result is a root of its own.
std::shared_ptr<Progress> Progress::progressWithTotalUnitCount(qint64 totalUnitCount)
{
    std::shared_ptr<Progress> progress(new Progress(totalUnitCount));
    if (!currentTerms.empty() && !currentTerms.back().childMade) {
        Term &term = currentTerms.back();
        // Set before change() emits, so that a progress created by an observer is not attached to
        // the same term.
        term.childMade = true;
        term.child = progress;
        // Copied: observers may start terms of their own and move the list.
        const std::shared_ptr<Progress> parent = term.progress;
        const qint64 pendingUnitCount = term.pendingUnitCount;
        parent->change([&] { parent->attachChildLocked(progress, pendingUnitCount); });
    }
    return progress;
}

std::shared_ptr<Progress> Progress::currentProgress()
{
    return currentTerms.empty() ? nullptr : currentTerms.back().progress;
}

// Calls nest per thread, and each needs a resignCurrent() on the same thread, in reverse order.
// The object must already be owned by a shared_ptr.
void Progress::becomeCurrentWithPendingUnitCount(qint64 unitCount)
{
    currentTerms.push_back({shared_from_this(), unitCount, false, {}});
}

void Progress::resignCurrent()
{
    if (currentTerms.empty() || currentTerms.back().progress.get() != this)
        qFatal("Progress::resignCurrent: the progress is not the current one of this thread");
    // The copy keeps this object alive once the list lets go of it. Popping first means that
    // observers already see the outer progress as current.
    const Term term = currentTerms.back();
    currentTerms.pop_back();
    change([&] {
        if (!term.childMade) {
            m_completedUnitCount += term.pendingUnitCount;
            creditFinishedLocked();
        } else if (const auto child = term.child.lock(); child && child->m_parent.lock().get() == this) {
            // A child with nothing to do never changes its counts.
            child->creditFinishedLocked();
        }
    });
}

qint64 Progress::totalUnitCount() const
{
    QMutexLocker locker(&treeMutex());
    return m_totalUnitCount;
}

void Progress::setTotalUnitCount(qint64 totalUnitCount)
{
    change([&] {
        m_totalUnitCount = totalUnitCount;
        creditFinishedLocked();
    });
}

qint64 Progress::completedUnitCount() const
{
    QMutexLocker locker(&treeMutex());
    return m_completedUnitCount;
}

void Progress::setCompletedUnitCount(qint64 completedUnitCount)
{
    change([&] {
        m_completedUnitCount = completedUnitCount;
        creditFinishedLocked();
    });
}

double Progress::fractionCompleted() const
{
    QMutexLocker locker(&treeMutex());
    return fractionLocked();
}

bool Progress::isIndeterminate() const
{
    QMutexLocker locker(&treeMutex());
    return m_totalUnitCount < 0 || m_completedUnitCount < 0;
}

bool Progress::isCancellable() const
{
    QMutexLocker locker(&treeMutex());
    return m_cancellable;
}

// Only a flag for observers: cancel() does not consult it.
void Progress::setCancellable(bool cancellable)
{
    change([&] { m_cancellable = cancellable; });
}

bool Progress::isCancelled() const
{
    QMutexLocker locker(&treeMutex());
    return m_cancelled;
}

bool Progress::isPausable() const
{
    QMutexLocker locker(&treeMutex());
    return m_pausable;
}

void Progress::setPausable(bool pausable)
{
    change([&] { m_pausable = pausable; });
}

QString Progress::localizedDescription() const
{
    QMutexLocker locker(&treeMutex());
    return snapshotLocked().localizedDescription;
}

// A text once set, even an empty one, replaces the default built in snapshotLocked().
void Progress::setLocalizedDescription(const QString &description)
{
    change([&] { m_localizedDescription = description; });
}

QString Progress::localizedAdditionalDescription() const
{
    QMutexLocker locker(&treeMutex());
    return snapshotLocked().localizedAdditionalDescription;
}

void Progress::setLocalizedAdditionalDescription(const QString &description)
{
    change([&] { m_localizedAdditionalDescription = description; });
}

void Progress::cancel()
{
    change([&] { cancelLocked(); });
}

// The mutation runs under the lock, so it must not call public methods of a progress. Signals go
// out on the calling thread after unlocking, so observers may read or change the tree again.
template <typename Mutation>
void Progress::change(Mutation mutate)
{
    // A change reaches this progress, its ancestors (units, fraction) and its
    // descendants (cancellation); each is held until its signals are out.
    std::vector<std::shared_ptr<Progress>> reach;
    std::vector<Snapshot> before;
    std::vector<Snapshot> after;
    {
        QMutexLocker locker(&treeMutex());
        // Collected before the mutation, which may detach finished children; these must still emit
        // their last changes. A child being attached is not included, but nobody can observe it
        // yet.
        reach.push_back(shared_from_this());
        for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock())
            reach.push_back(parent);
        std::vector<Progress *> pending{this};
        while (!pending.empty()) {
            Progress *progress = pending.back();
            pending.pop_back();
            for (const auto &child : progress->m_children) {
                reach.push_back(child);
                pending.push_back(child.get());
            }
        }
        for (const auto &progress : reach)
            before.push_back(progress->snapshotLocked());
        mutate();
        for (const auto &progress : reach)
            after.push_back(progress->snapshotLocked());
    }
    for (std::size_t i = 0; i < reach.size(); ++i)
        reach[i]->emitChanges(before[i], after[i]);
}

// Values come from the snapshots, not from the live fields, which another thread may have changed
// since.
void Progress::emitChanges(const Snapshot &before, const Snapshot &after)
{
    if (before.fractionCompleted != after.fractionCompleted)
        Q_EMIT fractionCompletedChanged(after.fractionCompleted);
    if (before.indeterminate != after.indeterminate)
        Q_EMIT indeterminateChanged(after.indeterminate);
    if (before.localizedDescription != after.localizedDescription)
        Q_EMIT localizedDescriptionChanged(after.localizedDescription);
    if (before.localizedAdditionalDescription != after.localizedAdditionalDescription)
        Q_EMIT localizedAdditionalDescriptionChanged(after.localizedAdditionalDescription);
    if (before.totalUnitCount != after.totalUnitCount)
        Q_EMIT totalUnitCountChanged(after.totalUnitCount);
    if (before.completedUnitCount != after.completedUnitCount)
        Q_EMIT completedUnitCountChanged(after.completedUnitCount);
    if (before.cancellable != after.cancellable)
        Q_EMIT cancellableChanged(after.cancellable);
    if (before.cancelled != after.cancelled)
        Q_EMIT cancelledChanged(after.cancelled);
    if (before.pausable != after.pausable)
        Q_EMIT pausableChanged(after.pausable);
}

// An indeterminate progress without texts of its own gets empty ones, since neither a percentage
// nor a count would mean anything.
Progress::Snapshot Progress::snapshotLocked() const
{
    const bool indeterminate = m_totalUnitCount < 0 || m_completedUnitCount < 0;
    const double fraction = fractionLocked();
    const QLocale locale;
    QString description;
    QString additionalDescription;
    if (m_localizedDescription) {
        description = *m_localizedDescription;
    } else if (!indeterminate) {
        //: Default description of a progress; %1 is the completed percentage, e.g. "42% completed"
        // Rounded down, so 100% means done; the epsilon keeps 29 of 100 at 29.
        description = tr("%1% completed").arg(locale.toString(std::floor(fraction * 100 + 1e-9), 'f', 0));
    }
    if (m_localizedAdditionalDescription) {
        additionalDescription = *m_localizedAdditionalDescription;
    } else if (!indeterminate) {
        //: Default count text of a progress, e.g. "3 of 10"
        additionalDescription = tr("%1 of %2").arg(locale.toString(m_completedUnitCount), locale.toString(m_totalUnitCount));
    }
    return {m_totalUnitCount, m_completedUnitCount, fraction, indeterminate, m_cancellable, m_cancelled, m_pausable,
            description, additionalDescription};
}

// With 3 of 10 units completed and a half-done child worth 4, the result is (3 + 0.5 * 4) / 10 =
// 0.5. A child counts for at most its pending units, but the progress's own result may exceed 1.
double Progress::fractionLocked() const
{
    if (m_totalUnitCount <= 0 || m_completedUnitCount < 0)
        return 0;
    double completed = double(m_completedUnitCount);
    for (const auto &child : m_children)
        completed += std::min(child->fractionLocked(), 1.0) * double(child->m_pendingUnitCountInParent);
    return completed / double(m_totalUnitCount);
}

// A total of 0 with 0 completed is finished; a negative total is not, whatever was completed.
bool Progress::isFinishedLocked() const
{
    return m_totalUnitCount >= 0 && m_completedUnitCount >= m_totalUnitCount;
}

void Progress::attachChildLocked(const std::shared_ptr<Progress> &child, qint64 pendingUnitCount)
{
    child->m_parent = weak_from_this();
    child->m_pendingUnitCountInParent = pendingUnitCount;
    m_children.push_back(child);
    // A child that joins a cancelled parent starts out cancelled.
    if (m_cancelled)
        child->cancelLocked();
}

// Must follow each change of the counts. If a child worth 4 finishes under a parent at 6 of 10,
// the parent reaches 10 and is credited to its own parent in the next round. Detaching ensures
// that units are credited once; later changes to the child no longer reach the parent.
void Progress::creditFinishedLocked()
{
    std::shared_ptr<Progress> progress = shared_from_this();
    while (progress->isFinishedLocked()) {
        const std::shared_ptr<Progress> parent = progress->m_parent.lock();
        if (!parent)
            return;
        progress->m_parent.reset();
        std::erase(parent->m_children, progress);
        parent->m_completedUnitCount += progress->m_pendingUnitCountInParent;
        progress = parent;
    }
}

// Reaches only children still attached; those already finished and credited stay as they are.
void Progress::cancelLocked()
{
    m_cancelled = true;
    for (const auto &child : m_children)
        child->cancelLocked();
}
