/*
 * Reads files into m_files, then has the matcher group them and records in each file the album,
 * song or reason it got. A file's position in m_files is its identity throughout, so read() has to
 * come before match() and the list must keep its order between them. cancel() leaves a flag as
 * well as cancelling what runs, and both steps look at the flag once they have started.
 */
#include "LibraryMatch.h"

#include "PathReading.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/FileLibraryConnection.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "pairing/LeftTrackReason.h"
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

const QStringList DescriptionNames{QStringLiteral("name"),        QStringLiteral("artist"),      QStringLiteral("album"),
                                   QStringLiteral("albumArtist"), QStringLiteral("discNumber"), QStringLiteral("trackNumber"),
                                   QStringLiteral("duration"),    QStringLiteral("location")};

}

LibraryMatch::LibraryMatch(MediaLibrary &library, FileLibraryConnection &files, StoreClient &store)
    : m_library(library)
    , m_connection(files)
    , m_matcher(store)
{
}

bool LibraryMatch::read(const QStringList &paths)
{
    const FileLibraryConnection::AddReport report = PathReading::read(m_connection, paths, [this](const std::shared_ptr<Progress> &reading) {
        // Kept so that cancel() can reach the reading. A cancel that came earlier had no progress
        // to act on and is passed on here.
        m_reading = reading;
        if (m_cancelled)
            m_reading->cancel();
    });
    m_unreadable = report.unreadable;
    for (quint64 id : std::as_const(report.added)) {
        File file;
        file.track = m_library.track(id);
        file.path = m_connection.path(id);
        file.description = LibraryTrackDescription::fromValues(file.track->values(DescriptionNames));
        m_files.append(file);
    }
    return !report.cancelled;
}

bool LibraryMatch::match(const GroupDone &groupDone)
{
    // In the order of m_files, so that the members of a proposal's group are indices into m_files
    // too.
    QList<LibraryTrackDescription> descriptions;
    for (const File &file : std::as_const(m_files))
        descriptions.append(file.description);
    QEventLoop loop;
    bool cancelled = false;
    connect(&m_matcher, &AlbumMatcher::proposalReady, &loop, [&](const AlbumMatcher::Proposal &proposal, int index, int count) {
        Group group{proposal.group.members, proposal};
        if (proposal.error)
            m_storeFailed = true;
        // The group's reason goes to every member first; files left out of a found album get their
        // own below.
        for (qsizetype member : std::as_const(group.files))
            m_files[member].reason = proposal.reason;
        if (proposal.album) {
            QList<LibraryTrackDescription> members;
            for (qsizetype member : std::as_const(group.files))
                members.append(m_files[member].description);
            for (const TrackPairing::Pair &pair : proposal.pairing.pairs) {
                // Pairing indices count within the group, not within m_files: in a group of files
                // 4 and 7, library track 1 is m_files[7].
                File &file = m_files[group.files[pair.libraryTrack]];
                file.album = proposal.album;
                file.song = proposal.album->tracks().at(pair.albumTrack);
            }
            for (qsizetype i = 0; i < proposal.pairing.unpaired.size(); ++i) {
                const qsizetype member = proposal.pairing.unpaired[i];
                m_files[group.files[member]].reason
                    = LeftTrackReason::text(proposal.pairing.left.value(i), members[member], *proposal.album);
            }
        }
        // Stored before the callback runs, which gets a reference into m_groups; the next append
        // may move the list, so the callback must not keep it.
        m_groups.append(group);
        groupDone(m_groups.last(), index, count);
    });
    connect(&m_matcher, &AlbumMatcher::finished, &loop, [&](bool wasCancelled) {
        cancelled = wasCancelled;
        loop.quit();
    });
    m_matcher.match(descriptions);
    // An earlier cancel() reached the matcher before it had this work, so it is repeated now.
    if (m_cancelled)
        m_matcher.cancel();
    loop.exec();
    // The handlers capture locals of this call and must not run after it.
    m_matcher.disconnect(&loop);
    return !cancelled;
}

void LibraryMatch::cancel()
{
    m_cancelled = true;
    if (m_reading)
        m_reading->cancel();
    m_matcher.cancel();
}
