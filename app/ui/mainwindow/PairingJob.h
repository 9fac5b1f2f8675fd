#pragma once

#include "pairing/LibraryTrackDescription.h"
#include "pairing/TrackPairing.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class Album;
class LibraryTrack;
class Progress;
class QWidget;

namespace Loomwright {
class ProgressAlert;
}

//! Pairs the library tracks of a large drop with an album's songs on a
//! worker of the global pool (descriptions read there too), so that the
//! window's thread never waits for it; a progress sheet with Cancel shows
//! once it takes longer than a moment. One pairing runs at a time: one
//! asked for meanwhile waits its turn, in the order asked. The result is
//! handed over on the main thread; what it still fits is the caller's to
//! check. Lives on the main thread.
class PairingJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairingJob)

public:
    //! How long a pairing runs before its sheet shows. When changing it,
    //! run bench-pairing --window again.
    static constexpr int SheetDelayMs = 300;

    //! Runs on the main thread with what the tracks that start() was given
    //! were described as, and their pairing.
    using Done = std::function<void(const QList<LibraryTrackDescription> &descriptions, const TrackPairing::Result &result)>;

    //! The sheet shows on \a widget's window.
    explicit PairingJob(QWidget *widget);
    //! Cancels what runs and waits, and forgets what waits.
    ~PairingJob() override;

    //! A pairing runs or waits.
    bool isBusy() const { return m_running || !m_waiting.isEmpty(); }
    //! Pairs \a tracks with \a album's songs, then calls \a done, unless
    //! the user cancelled. Without an album it pairs nothing: \a done runs
    //! in its turn, with nothing paired (a drop elsewhere that waits).
    void start(const QList<std::shared_ptr<LibraryTrack>> &tracks, const std::shared_ptr<const Album> &album, Done done);

Q_SIGNALS:
    //! isBusy() changed: the window's actions wait for the pairings, as a
    //! save must not find its items changing under it.
    void busyChanged(bool busy);

private:
    struct Pairing {
        QList<std::shared_ptr<LibraryTrack>> tracks;
        std::shared_ptr<const Album> album;
        Done done;
    };

    void startNext();
    void end(const QList<LibraryTrackDescription> &descriptions, const TrackPairing::Result &result);

    QWidget *const m_widget;
    QList<Pairing> m_waiting;
    bool m_running = false;
    Pairing m_current;
    std::shared_ptr<Progress> m_progress;
    std::shared_ptr<Loomwright::ProgressAlert> m_alert;
    QFuture<void> m_worker;
};
