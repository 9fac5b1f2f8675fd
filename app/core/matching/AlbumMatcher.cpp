#include "AlbumMatcher.h"

#include "catalogue/Album.h"
#include "pairing/SearchTerms.h"
#include "pairing/TextSimilarity.h"
#include "store/StoreClient.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace {

//! Of all the pairs, at least this share must rest on a title or a length.
constexpr double StrongShareNeeded = 0.5;
//! Below this support the album explains the tracks too little.
constexpr double SupportNeeded = 0.45;
//! Results this much less likely than the best are not looked up.
constexpr double LikelihoodSpan = 0.75;
//! Where the tracks name their album, a result named unlike it is not theirs.
constexpr double NameNeeded = 0.6;

struct GroupTags {
    QString album;
    QString rawAlbum;
    QString artist;
};

GroupTags tagsOf(const QList<LibraryTrackDescription> &tracks)
{
    QStringList albums;
    QStringList rawAlbums;
    QStringList artists;
    for (const LibraryTrackDescription &track : tracks) {
        if (track.album) {
            rawAlbums.append(*track.album);
            albums.append(SearchTerms::cleanedAlbum(*track.album));
        }
        if (track.albumArtist)
            artists.append(*track.albumArtist);
        else if (track.artist)
            artists.append(*track.artist);
    }
    return {SearchTerms::mostCommon(albums), SearchTerms::mostCommon(rawAlbums), SearchTerms::mostCommon(artists)};
}

double nameSimilarity(const GroupTags &tags, const CatalogueAlbum &album)
{
    return TextSimilarity::similarity(tags.album, SearchTerms::cleanedAlbum(album.name()));
}

double artistSimilarity(const GroupTags &tags, const CatalogueAlbum &album)
{
    if (tags.artist.isEmpty())
        return 0.5;
    const TextSimilarity::Text ours = TextSimilarity::prepared(tags.artist);
    const TextSimilarity::Text theirs = TextSimilarity::prepared(album.artistName());
    // "Mira Sol" and "Mira Sol & Dana Ferro".
    if (!ours.core.isEmpty() && !theirs.core.isEmpty() && (ours.core.contains(theirs.core) || theirs.core.contains(ours.core)))
        return std::max(0.9, TextSimilarity::similarity(ours, theirs));
    return TextSimilarity::similarity(ours, theirs);
}

//! How likely a search result is the group's album, by what the search answer gives.
double likelihoodOf(const GroupTags &tags, qsizetype groupSize, const CatalogueAlbum &album)
{
    const double name = tags.album.isEmpty() ? 0.5 : nameSimilarity(tags, album);
    // The closer the song count to the tracks', the likelier: the album may
    // lack a few of them, and the tracks may hold a bonus track or two.
    const qint64 difference = album.trackCount() - groupSize;
    const double count = difference == 0 ? 0.3 : difference > 0 ? -0.02 * double(difference) : std::max(-0.5, 0.1 * double(difference));
    return 2.0 * name + artistSimilarity(tags, album) + count;
}

bool isStrong(const TrackPairing::Pair &pair)
{
    return pair.evidence.testAnyFlags(TrackPairing::EvidenceKind::Title | TrackPairing::EvidenceKind::Duration);
}

}

class AlbumMatcher::GroupSearch : public std::enable_shared_from_this<AlbumMatcher::GroupSearch>
{
public:
    using Done = std::function<void(Proposal)>;

    GroupSearch(StoreClient &client, AlbumGrouping::Group group, QList<LibraryTrackDescription> tracks, Done done)
        : m_client(client)
        , m_tracks(std::move(tracks))
        , m_tags(tagsOf(m_tracks))
        , m_terms(SearchTerms::forTracks(m_tracks))
        , m_done(std::move(done))
    {
        m_proposal.group = std::move(group);
    }

    ~GroupSearch()
    {
        if (m_task)
            m_task->cancel();
    }

    void start() { searchNext(); }

private:
    struct Candidate {
        std::shared_ptr<Album> result;
        double likelihood = 0.0;
        qsizetype storeOrder = 0;
    };
    struct LookedUp {
        std::shared_ptr<Album> album;
        TrackPairing::Result pairing;
        double support = 0.0;
        double name = 0.0;
        qsizetype storeOrder = 0;
    };

    void searchNext()
    {
        if (m_nextTerm >= m_terms.size() || m_requests >= RequestsPerGroup) {
            //: Why a group of tracks stays unmatched: no tags to search by, or nothing found for the search term (%1)
            finishUnmatched(m_terms.isEmpty() ? QCoreApplication::translate("AlbumMatcher", "The tracks have no album or artist to search for.")
                                              : QCoreApplication::translate("AlbumMatcher", "The store found no album for “%1”.")
                                                    .arg(m_terms.first()));
            return;
        }
        const QString term = m_terms[m_nextTerm++];
        ++m_requests;
        m_task = m_client.search(term, [weak = weak_from_this()](const StoreAnswer &answer) {
            if (const auto self = weak.lock())
                self->searched(answer);
        });
        if (!m_task) // a term that makes no request
            searchNext();
    }

    void searched(const StoreAnswer &answer)
    {
        m_task.reset();
        if (answer.error) {
            m_proposal.error = answer.error;
            //: Why a group of tracks stays unmatched: the store's search failed (its error follows)
            finishUnmatched(QCoreApplication::translate("AlbumMatcher", "The store could not be asked."));
            return;
        }
        QList<Candidate> candidates;
        for (qsizetype i = 0; i < answer.albums.size(); ++i) {
            const auto &album = answer.albums[i];
            if (!m_tags.album.isEmpty() && nameSimilarity(m_tags, *album) < NameNeeded && m_nextTerm <= 2)
                continue;
            candidates.append({album, likelihoodOf(m_tags, m_tracks.size(), *album), i});
        }
        if (candidates.isEmpty()) {
            searchNext();
            return;
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate &a, const Candidate &b) { return a.likelihood > b.likelihood; });
        const double best = candidates.first().likelihood;
        for (const Candidate &candidate : std::as_const(candidates)) {
            if (candidate.likelihood >= best - LikelihoodSpan)
                m_candidates.append(candidate);
        }
        lookUpNext();
    }

    void lookUpNext()
    {
        if (m_nextCandidate >= m_candidates.size() || m_requests >= RequestsPerGroup) {
            decide();
            return;
        }
        const Candidate &candidate = m_candidates[m_nextCandidate++];
        ++m_requests;
        m_task = m_client.lookup(candidate.result->id(), [weak = weak_from_this(), order = candidate.storeOrder](
                                                             const StoreAnswer &answer) {
            if (const auto self = weak.lock())
                self->lookedUp(answer, order);
        });
    }

    void lookedUp(const StoreAnswer &answer, qsizetype storeOrder)
    {
        m_task.reset();
        if (answer.error) {
            m_proposal.error = answer.error;
        } else if (!answer.albums.isEmpty()) {
            const auto &album = answer.albums.first();
            LookedUp lookedUp{album, TrackPairing::pair(m_tracks, *album), 0.0, 0.0, storeOrder};
            lookedUp.support = support(m_tracks, *album, lookedUp.pairing);
            lookedUp.name = m_tags.rawAlbum.isEmpty() ? 0.0 : TextSimilarity::similarity(m_tags.rawAlbum, album->name());
            m_lookedUp.append(lookedUp);
        }
        lookUpNext();
    }

    void decide()
    {
        if (m_lookedUp.isEmpty()) {
            //: Why a group of tracks stays unmatched: the lookups failed, or no album was left to look up
            finishUnmatched(m_proposal.error ? QCoreApplication::translate("AlbumMatcher", "The store could not be asked.")
                                             : QCoreApplication::translate("AlbumMatcher", "No album of the store fits these tracks."));
            return;
        }
        // The most support; between editions that the songs do not tell
        // apart, the name closest to the album tag, then the fewest songs
        // missing, then the store's order.
        const auto better = [](const LookedUp &a, const LookedUp &b) {
            if (std::abs(a.support - b.support) > 1e-9)
                return a.support > b.support;
            if (std::abs(a.name - b.name) > 1e-9)
                return a.name > b.name;
            return a.storeOrder < b.storeOrder;
        };
        const LookedUp best = *std::min_element(m_lookedUp.cbegin(), m_lookedUp.cend(), better);
        const qsizetype strong = std::count_if(best.pairing.pairs.cbegin(), best.pairing.pairs.cend(), isStrong);
        if (best.support < SupportNeeded || strong < std::max<qsizetype>(1, qsizetype(std::ceil(StrongShareNeeded * m_tracks.size())))) {
            m_proposal.error.reset();
            //: Why a group of tracks stays unmatched: %1 is the name of the album that fit best, %2 its artist
            finishUnmatched(QCoreApplication::translate("AlbumMatcher", "No album of the store fits these tracks well enough; "
                                                                        "the nearest was “%1” by %2.")
                                .arg(best.album->name(), best.album->artistName()));
            return;
        }
        m_proposal.album = best.album;
        m_proposal.pairing = best.pairing;
        m_proposal.certainty = std::clamp(best.support, 0.0, 1.0);
        m_proposal.error.reset();
        m_done(std::move(m_proposal));
    }

    void finishUnmatched(const QString &reason)
    {
        m_proposal.reason = reason;
        m_done(std::move(m_proposal));
    }

    StoreClient &m_client;
    const QList<LibraryTrackDescription> m_tracks;
    const GroupTags m_tags;
    const QStringList m_terms;
    const Done m_done;
    Proposal m_proposal;
    std::shared_ptr<StoreClient::Task> m_task;
    qsizetype m_nextTerm = 0;
    int m_requests = 0;
    QList<Candidate> m_candidates;
    qsizetype m_nextCandidate = 0;
    QList<LookedUp> m_lookedUp;
};

AlbumMatcher::AlbumMatcher(StoreClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

AlbumMatcher::~AlbumMatcher() = default;

void AlbumMatcher::match(const QList<LibraryTrackDescription> &tracks)
{
    m_current.reset();
    m_tracks = tracks;
    m_groups = AlbumGrouping::of(m_tracks);
    m_next = 0;
    m_cancelled = false;
    // Even with no group, finished comes from the event loop, never from inside this call.
    startGroupLater();
}

void AlbumMatcher::cancel()
{
    m_cancelled = true;
}

bool AlbumMatcher::isRunning() const
{
    return m_current != nullptr;
}

double AlbumMatcher::support(const QList<LibraryTrackDescription> &tracks, const Album &album, const TrackPairing::Result &pairing)
{
    if (tracks.isEmpty())
        return 0.0;
    double total = 0.0;
    for (const TrackPairing::Pair &pair : pairing.pairs) {
        double weight = 0.0;
        if (pair.evidence.testFlag(TrackPairing::EvidenceKind::Title))
            weight += 0.7;
        if (pair.evidence.testFlag(TrackPairing::EvidenceKind::Duration))
            weight += 0.3;
        if (pair.evidence.testAnyFlags(TrackPairing::EvidenceKind::Numbers | TrackPairing::EvidenceKind::ContinuousNumbering))
            weight += 0.1;
        total += std::min(weight, 1.0);
    }
    // Of two editions that explain the tracks alike, the one with fewer songs
    // the tracks lack: a little, so that evidence always counts first.
    const qsizetype missing = album.tracks().size() - pairing.pairs.size();
    return total / tracks.size() - 0.001 * std::max<qsizetype>(missing, 0);
}

void AlbumMatcher::startGroup()
{
    if (m_cancelled || m_next >= m_groups.size()) {
        m_current.reset();
        Q_EMIT finished(m_cancelled);
        return;
    }
    const AlbumGrouping::Group &group = m_groups[m_next];
    QList<LibraryTrackDescription> members;
    for (qsizetype i : group.members)
        members.append(m_tracks[i]);
    m_current = std::make_shared<GroupSearch>(m_client, group, members, [this](Proposal proposal) { groupDone(std::move(proposal)); });
    // Held here too: a listener of proposalReady may start another match.
    const std::shared_ptr<GroupSearch> search = m_current;
    search->start();
}

void AlbumMatcher::groupDone(Proposal proposal)
{
    const int index = int(m_next++);
    Q_EMIT proposalReady(proposal, index, int(m_groups.size()));
    // The group's search is still on the stack: the next one starts from the event loop.
    startGroupLater();
}

void AlbumMatcher::startGroupLater()
{
    // A match started again meanwhile has its own turn.
    QMetaObject::invokeMethod(
        this, [this, generation = ++m_generation] {
            if (generation == m_generation)
                startGroup();
        },
        Qt::QueuedConnection);
}
