#pragma once

#include "platform/PlatformExport.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

//! The progress of a piece of work, in units, shared between the thread that
//! does the work and whoever shows it.
//!
//! Ownership: a Progress is always held by std::shared_ptr (the factory is
//! the only way to make one). A parent holds its unfinished children; a child
//! refers to its parent weakly; the calling thread holds its current progress
//! until it resigns. The last holder destroys it, on whatever thread that is,
//! so never use a Progress as the context object of a queued connection.
//!
//! Children: a thread makes a progress current with a number of pending units
//! of its own (becomeCurrentWithPendingUnitCount); the first progress made on
//! that thread while it is current (progressWithTotalUnitCount) becomes its
//! child and stands for those units. The child's fraction counts into the
//! parent's fractionCompleted as it goes; once the child is finished
//! (completed >= total, total not negative) the parent's completedUnitCount
//! grows by the pending units and the child is let go. A term that made no
//! child, or whose child has nothing to do, credits its units on
//! resignCurrent. Cancelling cancels every child, present and future.
//!
//! Threads: every member may be called from any thread. Change signals are
//! emitted on the thread that made the change, after it is made and with no
//! lock held (direct connections run there; connect widgets with the default
//! connection, which queues to their thread). Per change, the signals of the
//! shown values (fraction, indeterminate, descriptions) come before those of
//! the counts and states, so an observer that closes a display on a count
//! finds the display already told.
class PLATFORM_EXPORT Progress final : public QObject, public std::enable_shared_from_this<Progress>
{
    Q_OBJECT
    Q_PROPERTY(qint64 totalUnitCount READ totalUnitCount WRITE setTotalUnitCount NOTIFY totalUnitCountChanged)
    Q_PROPERTY(qint64 completedUnitCount READ completedUnitCount WRITE setCompletedUnitCount NOTIFY completedUnitCountChanged)
    Q_PROPERTY(double fractionCompleted READ fractionCompleted NOTIFY fractionCompletedChanged)
    Q_PROPERTY(bool indeterminate READ isIndeterminate NOTIFY indeterminateChanged)
    Q_PROPERTY(bool cancellable READ isCancellable WRITE setCancellable NOTIFY cancellableChanged)
    Q_PROPERTY(bool cancelled READ isCancelled NOTIFY cancelledChanged)
    Q_PROPERTY(bool pausable READ isPausable WRITE setPausable NOTIFY pausableChanged)
    Q_PROPERTY(QString localizedDescription READ localizedDescription WRITE setLocalizedDescription NOTIFY localizedDescriptionChanged)
    Q_PROPERTY(QString localizedAdditionalDescription READ localizedAdditionalDescription WRITE setLocalizedAdditionalDescription NOTIFY localizedAdditionalDescriptionChanged)

public:
    //! A progress of totalUnitCount units (negative: indeterminate). It
    //! becomes the child of this thread's current progress if there is one
    //! whose term has no child yet; otherwise it stands alone.
    static std::shared_ptr<Progress> progressWithTotalUnitCount(qint64 totalUnitCount);

    //! This thread's current progress, or null.
    static std::shared_ptr<Progress> currentProgress();

    ~Progress() override;

    //! Makes this progress current on the calling thread, its next child
    //! standing for unitCount of its units. Terms nest; each needs its
    //! resignCurrent on the same thread.
    void becomeCurrentWithPendingUnitCount(qint64 unitCount);
    //! Ends this thread's term of this progress. Calling it for a progress
    //! that is not this thread's current one ends the program.
    void resignCurrent();

    qint64 totalUnitCount() const;
    void setTotalUnitCount(qint64 totalUnitCount);
    //! The progress's own completed units, including those of finished
    //! children; running children count only in fractionCompleted.
    qint64 completedUnitCount() const;
    void setCompletedUnitCount(qint64 completedUnitCount);
    //! Completed share, running children included; 0 when indeterminate or
    //! when the total is 0, above 1 when more than the total is completed.
    double fractionCompleted() const;
    //! A negative total or completed count means the amount is unknown.
    bool isIndeterminate() const;
    //! Whether a user may cancel (true at first): a hint for the display;
    //! cancel() works either way.
    bool isCancellable() const;
    void setCancellable(bool cancellable);
    bool isCancelled() const;
    //! Whether the work can pause (false at first): a hint for the display.
    bool isPausable() const;
    void setPausable(bool pausable);

    //! What is done, e.g. "Saving tracks…"; until set, "42% completed".
    QString localizedDescription() const;
    void setLocalizedDescription(const QString &description);
    //! The count, e.g. "3 of 10"; until set, made from the units (empty when
    //! indeterminate).
    QString localizedAdditionalDescription() const;
    void setLocalizedAdditionalDescription(const QString &description);

public Q_SLOTS:
    //! Cancels this progress and all its children. The work notices through
    //! isCancelled(); nothing is stopped by force.
    void cancel();

Q_SIGNALS:
    void totalUnitCountChanged(qint64 totalUnitCount);
    void completedUnitCountChanged(qint64 completedUnitCount);
    void fractionCompletedChanged(double fractionCompleted);
    void indeterminateChanged(bool indeterminate);
    void cancellableChanged(bool cancellable);
    void cancelledChanged(bool cancelled);
    void pausableChanged(bool pausable);
    void localizedDescriptionChanged(const QString &localizedDescription);
    void localizedAdditionalDescriptionChanged(const QString &localizedAdditionalDescription);

private:
    struct Snapshot;
    explicit Progress(qint64 totalUnitCount);

    // Runs mutate under the lock and then emits, for every progress of the
    // tree that the change can reach, the signals of what changed.
    template <typename Mutation>
    void change(Mutation mutate);

    void emitChanges(const Snapshot &before, const Snapshot &after);
    Snapshot snapshotLocked() const;
    double fractionLocked() const;
    bool isFinishedLocked() const;
    void attachChildLocked(const std::shared_ptr<Progress> &child, qint64 pendingUnitCount);
    void creditFinishedLocked();
    void cancelLocked();

    qint64 m_totalUnitCount = 0;
    qint64 m_completedUnitCount = 0;
    bool m_cancellable = true;
    bool m_cancelled = false;
    bool m_pausable = false;
    std::optional<QString> m_localizedDescription;
    std::optional<QString> m_localizedAdditionalDescription;
    std::weak_ptr<Progress> m_parent;
    qint64 m_pendingUnitCountInParent = 0;
    std::vector<std::shared_ptr<Progress>> m_children;
};
