#include "PairingJob.h"

#include "catalogue/Album.h"
#include "library/LibraryTrack.h"
#include "loomwright/ProgressAlert.h"
#include "platform/Progress.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

PairingJob::PairingJob(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
}

PairingJob::~PairingJob()
{
    m_waiting.clear();
    if (m_progress)
        m_progress->cancel();
    // Cancelled, the pairing stops within a few hundred tracks.
    m_worker.waitForFinished();
}

void PairingJob::start(const QList<std::shared_ptr<LibraryTrack>> &tracks, const std::shared_ptr<const Album> &album, Done done)
{
    const bool wasBusy = isBusy();
    m_waiting.append({tracks, album, std::move(done)});
    if (!m_running)
        startNext();
    if (!wasBusy)
        Q_EMIT busyChanged(true);
}

void PairingJob::startNext()
{
    while (!m_waiting.isEmpty() && !m_waiting.first().album) {
        // Nothing to pair: its turn is now.
        const Pairing next = m_waiting.takeFirst();
        next.done({}, {});
    }
    if (m_waiting.isEmpty())
        return;
    m_running = true;
    m_current = m_waiting.takeFirst();
    const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(m_current.tracks.size());
    //: Description on the progress sheet while dropped tracks are paired with an album's songs; %1 is the album's name
    progress->setLocalizedDescription(tr("Pairing tracks with “%1”…").arg(m_current.album->name()));
    m_progress = progress;
    QTimer::singleShot(SheetDelayMs, this, [this, progress] {
        if (m_progress != progress || progress->isCancelled())
            return;
        m_alert = Loomwright::ProgressAlert::create(progress);
        // Its end is the result's hand-over, not the last unit counted.
        m_alert->setDismissesWhenDone(false);
        m_alert->beginSheetModalForWindow(m_widget->window());
    });
    m_worker = QtConcurrent::run([this, progress, tracks = m_current.tracks, album = m_current.album] {
        // Read here: for tens of thousands of tracks it is a moment of its own.
        QList<LibraryTrackDescription> descriptions;
        descriptions.reserve(tracks.size());
        for (const auto &track : tracks)
            descriptions.append(LibraryTrackDescription::of(*track));
        const TrackPairing::Result result = TrackPairing::pair(descriptions, *album, progress.get());
        QMetaObject::invokeMethod(this, [this, descriptions, result] { end(descriptions, result); }, Qt::QueuedConnection);
    });
}

void PairingJob::end(const QList<LibraryTrackDescription> &descriptions, const TrackPairing::Result &result)
{
    const Pairing ended = std::exchange(m_current, {});
    const bool cancelled = m_progress->isCancelled();
    m_progress.reset();
    if (const std::shared_ptr<Loomwright::ProgressAlert> alert = std::exchange(m_alert, nullptr))
        alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseOK);
    m_running = false;
    if (!cancelled)
        ended.done(descriptions, result);
    startNext();
    if (!isBusy())
        Q_EMIT busyChanged(false);
}
