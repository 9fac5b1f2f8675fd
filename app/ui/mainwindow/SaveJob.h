#pragma once

#include <QObject>

#include <functional>
#include <memory>

class Progress;
class QWidget;

namespace Loomwright {
class ProgressAlert;
}

//! Runs one save at a time on a worker of the global thread pool, behind a
//! progress sheet on the window: a save of tags and covers, or the undo or
//! redo of one. It owns the save's progress and sheet and knows when the
//! save has ended, which is when both the sheet has closed and the worker
//! has handed over all it had to do on the main thread. Lives on the main
//! thread; the work hands its results back with runOnMainThreadAndWait().
class SaveJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveJob)

public:
    //! Runs on the worker; true when it ran to its end without a failure.
    using Work = std::function<bool(const std::shared_ptr<Progress> &, const std::shared_ptr<Loomwright::ProgressAlert> &)>;

    //! The sheet is shown on \a widget's window.
    explicit SaveJob(QWidget *widget);

    //! True from start() until finished() was emitted.
    bool isRunning() const { return m_running; }
    //! The program is to end: a save running sends nothing more and ends
    //! once the tracks on their way are written (an undo or redo, which
    //! cannot stop halfway, runs to its end).
    void stopForQuit();
    //! True once stopForQuit() was called.
    bool isStoppingForQuit() const { return m_stoppingForQuit; }
    //! Shows the sheet over a progress of 100 units and runs \a work on a
    //! worker; the sheet offers Cancel only when \a work heeds it.
    void start(const Work &work, bool cancellable = true);
    //! Runs \a work on the main thread and waits for it; at once when called there.
    void runOnMainThreadAndWait(const std::function<void()> &work);

    //! Shows \a child's "3 of 10" on \a parent's sheet, now and as it changes.
    static void mirrorAdditionalDescription(const std::shared_ptr<Progress> &parent, const std::shared_ptr<Progress> &child);
    //! Counts one unit of \a child done.
    static void completeUnit(const std::shared_ptr<Progress> &child);

Q_SIGNALS:
    void started();
    //! The sheet closed; the worker may still be handing over.
    void sheetClosed();
    //! The save ended. \a succeeded: the work said so.
    void finished(bool succeeded);

private:
    QWidget *const m_widget;
    bool m_running = false;
    bool m_stoppingForQuit = false;
    //! The running work's, while it runs, when it heeds a cancel.
    std::shared_ptr<Progress> m_progress;
};
