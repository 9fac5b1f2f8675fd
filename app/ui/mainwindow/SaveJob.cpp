#include "SaveJob.h"

#include "loomwright/ProgressAlert.h"
#include "platform/Progress.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

SaveJob::SaveJob(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
}

void SaveJob::start(const Work &work, bool cancellable)
{
    auto progress = Progress::progressWithTotalUnitCount(100);
    auto options = Loomwright::ProgressAlert::DisplayOptions(Loomwright::ProgressAlert::Default);
    if (!cancellable)
        options.setFlag(Loomwright::ProgressAlert::DisplaysCancelButton, false);
    auto alert = Loomwright::ProgressAlert::create(progress, options);
    alert->setDismissesWhenCancelled(false);
    m_running = true;
    // Work that does not heed a cancel runs to its end.
    m_progress = cancellable ? progress : nullptr;
    Q_EMIT started();
    QPointer<SaveJob> self(this);
    // The sheet closes as the progress completes, while the worker still has
    // its follow-up to hand over (the window's items, the failure alert): the
    // save ends when both are done. Counted on the main thread only.
    auto unfinishedParts = std::make_shared<int>(2);
    auto succeeded = std::make_shared<bool>(false);
    auto endPart = [self, unfinishedParts, succeeded] {
        if (--*unfinishedParts > 0 || !self)
            return;
        self->m_running = false;
        self->m_progress.reset();
        Q_EMIT self->finished(*succeeded);
    };
    alert->beginSheetModalForWindow(m_widget->window(), [self, endPart](int) {
        if (self)
            Q_EMIT self->sheetClosed();
        endPart();
    });
    QThreadPool::globalInstance()->start([this, progress, alert, work, endPart, succeeded] {
        const bool done = work(progress, alert);
        QMetaObject::invokeMethod(this, [alert, endPart, succeeded, done] {
            *succeeded = done;
            // Work that stopped before its progress completed (a refused save) closes the sheet
            // itself; nothing else would, and the window would wait for it for good.
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            endPart();
        }, Qt::QueuedConnection);
    });
}

void SaveJob::stopForQuit()
{
    m_stoppingForQuit = true;
    // As the sheet's Cancel does: the work stops before its next track.
    if (m_progress)
        m_progress->cancel();
}

void SaveJob::runOnMainThreadAndWait(const std::function<void()> &work)
{
    // A blocking queued call to the caller's own thread would deadlock, so there the work runs
    // directly.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void SaveJob::mirrorAdditionalDescription(const std::shared_ptr<Progress> &parent, const std::shared_ptr<Progress> &child)
{
    parent->setLocalizedAdditionalDescription(child->localizedAdditionalDescription());
    // On the thread that changes the child, as the sheet follows its progress; the parent outlives the child's work.
    QObject::connect(child.get(), &Progress::localizedAdditionalDescriptionChanged, child.get(),
                     [parent = std::weak_ptr<Progress>(parent)](const QString &description) {
                         if (const auto shown = parent.lock())
                             shown->setLocalizedAdditionalDescription(description);
                     }, Qt::DirectConnection);
}

void SaveJob::completeUnit(const std::shared_ptr<Progress> &child)
{
    child->setCompletedUnitCount(child->completedUnitCount() + 1);
}
