#pragma once

#include "mainwindow/WindowServices.h"
#include "matching/AlbumMatcher.h"
#include "pairing/LibraryTrackDescription.h"
#include "store/StoreSettings.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class Progress;
class QThread;
class QWidget;

//! Runs one match of library tracks with the store's albums at a time, on
//! a worker thread of its own behind a progress sheet on the window: the
//! thread makes its store client and an AlbumMatcher and runs their event
//! loop, so neither a request nor a pairing waits on the window's thread.
//! The proposals are handed over once every group is done; Cancel closes
//! the sheet at once, stops the worker and hands nothing over. Lives on the
//! main thread.
class MatchJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatchJob)

public:
    //! The workers make their store clients with \a makeStore; the sheet is
    //! shown on \a widget's window.
    MatchJob(WindowServices::MatchingStore makeStore, QWidget *widget);
    //! Stops a running match and waits for its worker to end.
    ~MatchJob() override;

    //! Whether a store can be made for matching at all.
    bool canMatch() const { return bool(m_makeStore); }
    //! True from start() until finished() or cancelled().
    bool isRunning() const { return m_progress != nullptr; }
    //! Matches \a tracks with the store's albums, asking it with \a settings.
    void start(const QList<LibraryTrackDescription> &tracks, const StoreSettings &settings);

Q_SIGNALS:
    //! Every group was matched or left: one proposal a group, in the order
    //! of their first track. The sheet has closed.
    void finished(const QList<AlbumMatcher::Proposal> &proposals);
    //! The user cancelled; the sheet has closed.
    void cancelled();

private:
    void handOver(int run, const QList<AlbumMatcher::Proposal> &proposals);
    //! Runs on the worker thread: the whole match, until done or cancelled.
    static QList<AlbumMatcher::Proposal> match(const WindowServices::MatchingStore &makeStore, const StoreSettings &settings,
                                               const QList<LibraryTrackDescription> &tracks, const std::shared_ptr<Progress> &progress);

    const WindowServices::MatchingStore m_makeStore;
    QWidget *const m_widget;
    //! The running match's; null when none runs.
    std::shared_ptr<Progress> m_progress;
    //! Tells a running match's hand-over from that of one cancelled before.
    int m_run = 0;
    //! Workers not ended yet, a cancelled one among them.
    QList<QPointer<QThread>> m_workers;
};
