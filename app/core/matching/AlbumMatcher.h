#pragma once

#include "matching/AlbumGrouping.h"
#include "pairing/LibraryTrackDescription.h"
#include "pairing/TrackPairing.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Album;
class StoreClient;

//! Finds the store album of each group of library tracks and pairs the
//! tracks with its songs, one group after the other: searches with the
//! group's terms in turn, looks up the few results that its tags make
//! likely, pairs the tracks with each (TrackPairing) and takes the album
//! that the most and strongest pairs support. A group whose evidence is
//! weak stays unmatched and says why: a wrong album is worse than none.
//!
//! At most RequestsPerGroup requests a group. Use on the thread of its
//! store client, which must run an event loop: the main thread, or a worker
//! thread of its own (the window's match).
class AlbumMatcher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int RequestsPerGroup = 4;

    struct Proposal {
        AlbumGrouping::Group group;
        //! Null when the group stays unmatched.
        std::shared_ptr<Album> album;
        //! Indices into the group's members and the album's tracks.
        TrackPairing::Result pairing;
        //! 0 to 1: how much of the group the album explains, and how well.
        double certainty = 0.0;
        //! Why the group stays unmatched, in words; empty when matched.
        QString reason;
        //! The store's error when it could not be asked.
        ErrorPtr error;
    };

    explicit AlbumMatcher(StoreClient &client, QObject *parent = nullptr);
    ~AlbumMatcher() override;
    Q_DISABLE_COPY_MOVE(AlbumMatcher)

    //! Groups \a tracks and matches the groups one by one; proposalReady
    //! for each, then finished. A running match is cancelled first.
    void match(const QList<LibraryTrackDescription> &tracks);
    //! Stops after the group under way; finished(true) follows.
    void cancel();
    bool isRunning() const;
    //! How many groups the running or last match has.
    qsizetype groupCount() const { return m_groups.size(); }

    //! How strongly \a pairing of \a tracks with \a album supports the album.
    static double support(const QList<LibraryTrackDescription> &tracks, const Album &album, const TrackPairing::Result &pairing);

Q_SIGNALS:
    void proposalReady(const AlbumMatcher::Proposal &proposal, int index, int count);
    void finished(bool cancelled);

private:
    class GroupSearch;
    void startGroup();
    void startGroupLater();
    void groupDone(Proposal proposal);

    StoreClient &m_client;
    QList<LibraryTrackDescription> m_tracks;
    QList<AlbumGrouping::Group> m_groups;
    qsizetype m_next = 0;
    bool m_cancelled = false;
    std::shared_ptr<GroupSearch> m_current;
    int m_generation = 0;
};
