#include "MatchJob.h"

#include "loomwright/ProgressAlert.h"
#include "platform/Progress.h"
#include "store/StoreClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

MatchJob::MatchJob(WindowServices::MatchingStore makeStore, QWidget *widget)
    : QObject(widget)
    , m_makeStore(std::move(makeStore))
    , m_widget(widget)
{
}

MatchJob::~MatchJob()
{
    if (m_progress)
        m_progress->cancel();
    // A worker ends soon once cancelled: its requests are dropped, not waited for.
    for (const QPointer<QThread> &worker : std::as_const(m_workers)) {
        if (worker) {
            worker->wait();
            delete worker;
        }
    }
}

void MatchJob::start(const QList<LibraryTrackDescription> &tracks, const StoreSettings &settings)
{
    Q_ASSERT(!isRunning() && canMatch());
    const int run = ++m_run;
    // Indeterminate until the tracks are grouped.
    m_progress = Progress::progressWithTotalUnitCount(-1);
    //: Description on the progress sheet while the unsorted tracks are matched with the store's albums
    m_progress->setLocalizedDescription(tr("Matching unsorted tracks…"));
    auto alert = Loomwright::ProgressAlert::create(m_progress);
    alert->setDismissesWhenDone(false);
    alert->beginSheetModalForWindow(m_widget->window(), [this, run](int response) {
        if (response != Loomwright::ProgressAlert::ModalResponseCancel || run != m_run)
            return;
        // The worker stops on its own; whatever it hands over now is dropped.
        m_progress.reset();
        Q_EMIT cancelled();
    });
    QThread *worker = QThread::create([this, run, makeStore = m_makeStore, settings, tracks, progress = m_progress, alert] {
        const QList<AlbumMatcher::Proposal> proposals = match(makeStore, settings, tracks, progress);
        if (progress->isCancelled())
            return;
        QMetaObject::invokeMethod(this, [this, run, proposals, alert] {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseOK);
            handOver(run, proposals);
        }, Qt::QueuedConnection);
    });
    m_workers.removeAll(nullptr);
    m_workers.append(worker);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void MatchJob::handOver(int run, const QList<AlbumMatcher::Proposal> &proposals)
{
    if (run != m_run || !m_progress)
        return;
    m_progress.reset();
    Q_EMIT finished(proposals);
}

QList<AlbumMatcher::Proposal> MatchJob::match(const WindowServices::MatchingStore &makeStore, const StoreSettings &settings,
                                              const QList<LibraryTrackDescription> &tracks, const std::shared_ptr<Progress> &progress)
{
    // Made here, so that its requests are answered on this thread's loop.
    const std::unique_ptr<StoreClient> store = makeStore(settings);
    AlbumMatcher matcher(*store);
    QEventLoop loop;
    QList<AlbumMatcher::Proposal> proposals;
    QObject::connect(&matcher, &AlbumMatcher::proposalReady, &loop, [&](const AlbumMatcher::Proposal &proposal, int index, int count) {
        proposals.append(proposal);
        progress->setCompletedUnitCount(index + 1);
        //: The count line of the matching sheet: %1 albums of the tracks done, of %2
        progress->setLocalizedAdditionalDescription(QCoreApplication::translate("MatchJob", "%1 of %2 albums").arg(index + 1).arg(count));
    });
    QObject::connect(&matcher, &AlbumMatcher::finished, &loop, &QEventLoop::quit);
    // Cancel comes from the window's thread: queued to this loop, which then ends.
    QObject::connect(progress.get(), &Progress::cancelledChanged, &loop, &QEventLoop::quit);
    matcher.match(tracks);
    progress->setTotalUnitCount(matcher.groupCount());
    progress->setCompletedUnitCount(0);
    if (!progress->isCancelled())
        loop.exec();
    // The matcher goes first, cancelling its request while the store is still there.
    return proposals;
}
