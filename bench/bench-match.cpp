// Matches a carelessly tagged library of generated albums with the store
// stand-in's generated catalogue, as sorrelby-cli match does: grouping the
// files into albums, searching, looking up and pairing.
//
// The library's tags are what careless rips leave: names in lower case,
// track numbers missing or wrong, the album tag missing (the folder still
// holds one album), bonus tracks the store's album lacks, lengths off by up
// to 2 s. Each file's right answer is its album, disc and track, or no album
// for a bonus track.
//
// Prints key=value lines: the files, those left unmatched that have a song,
// those given the right album but another song, those given a wrong album (goal 0),
// the requests per album (goal at most 4), the milliseconds per album spent
// outside network waits, and last the accuracy (goal at least 0.97).
//
//   bench-match [ALBUMS]     (default 200)

#include "Benchmark.h"
#include "PairedLibrary.h"
#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "matching/AlbumMatcher.h"
#include "platform/DefaultsStore.h"
#include "platform/UrlSession.h"
#include "preferences/Preferences.h"
#include "store/StoreSettings.h"
#include "store/CertificateTrust.h"
#include "store/iTunesStoreClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <random>

using BenchSupport::fail;

namespace {

//! Counts what goes to the store.
class CountingStore final : public StoreClient
{
public:
    explicit CountingStore(StoreClient &store)
        : m_store(store)
    {
    }

    std::shared_ptr<Task> search(const QString &term, Completion completion) override
    {
        ++m_requests;
        return m_store.search(term, std::move(completion));
    }
    std::shared_ptr<Task> lookup(quint64 id, Completion completion) override
    {
        ++m_requests;
        return m_store.lookup(id, std::move(completion));
    }
    int requests() const { return m_requests; }

private:
    StoreClient &m_store;
    int m_requests = 0;
};

std::shared_ptr<Album> lookUp(StoreClient &store, quint64 id)
{
    QEventLoop loop;
    std::shared_ptr<Album> album;
    const auto task = store.lookup(id, [&](const StoreAnswer &answer) {
        if (!answer.error && answer.albums.size() == 1)
            album = answer.albums.first();
        loop.quit();
    });
    loop.exec();
    if (!album || album->tracks().isEmpty())
        fail(QStringLiteral("the lookup of album %1 gave no songs").arg(id));
    return album;
}

struct Expected {
    quint64 album = 0;
    qint64 disc = 0;
    qint64 track = 0;
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}

int benchmark(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int albumCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    if (albumCount < 1)
        fail(QStringLiteral("the number of albums must be a whole number above 0"));

    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    // Album 200000 of the generated catalogue has 200 songs, no album of a library: it is left out.
    const BenchSupport::StoreServer server(work.path(), albumCount + 1);
    DefaultsStore defaults(work.filePath(QStringLiteral("settings.ini")));
    Preferences preferences(defaults);
    preferences.initializeDefaultValues();
    preferences.setStoreHost(server.host());
    if (const ErrorPtr error = iTunesAPI::trustStoreCertificates(server.certificatePath()))
        fail(error->localizedDescription());
    iTunesStoreClient store(std::make_unique<UrlSession>(), [&preferences] { return StoreSettings::of(preferences); });

    std::mt19937_64 random(20270103);
    auto uniform = [&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
    QList<LibraryTrackDescription> tracks;
    QList<Expected> expected;
    for (int a = 1; a <= albumCount; ++a) {
        const std::shared_ptr<Album> album = lookUp(store, 200000 + quint64(a));
        const QString folder = QStringLiteral("/library/%1/%2/").arg(album->artistName(), album->name());
        const bool albumTag = uniform() >= 0.2;
        const double numbering = uniform();
        const auto &songs = album->tracks();
        for (qsizetype j = 0; j < songs.size(); ++j) {
            const Track &song = *songs[j];
            LibraryTrackDescription track;
            track.name = uniform() < 0.5 ? song.name().toLower() : song.name();
            track.artist = uniform() < 0.2 ? song.artistName().toUpper() : song.artistName();
            if (albumTag)
                track.album = album->name().toLower();
            if (numbering < 0.6) {
                track.trackNumber = song.trackNumber();
                if (song.discCount() > 1)
                    track.discNumber = song.discNumber();
            } else if (numbering < 0.8) {
                track.trackNumber = qint64(j + 1) + (uniform() < 0.3 ? 1 : 0);
            }
            if (song.timeMillis())
                track.duration = double(*song.timeMillis()) / 1000.0 + uniform() * 4.0 - 2.0;
            track.location = folder + QStringLiteral("%1.mp3").arg(j + 1);
            tracks.append(track);
            expected.append({album->id(), song.discNumber(), song.trackNumber()});
        }
        if (uniform() < 0.2) {
            LibraryTrackDescription bonus;
            bonus.name = QStringLiteral("hidden track");
            bonus.artist = album->artistName();
            if (albumTag)
                bonus.album = album->name().toLower();
            bonus.trackNumber = songs.size() + 1;
            bonus.duration = 100 + uniform() * 200;
            bonus.location = folder + QStringLiteral("bonus.mp3");
            tracks.append(bonus);
            expected.append(Expected{});
        }
    }

    CountingStore counting(store);
    AlbumMatcher matcher(counting);
    QList<Expected> given(tracks.size());
    QObject::connect(&matcher, &AlbumMatcher::proposalReady, [&](const AlbumMatcher::Proposal &proposal) {
        if (!proposal.album)
            return;
        for (const TrackPairing::Pair &pair : proposal.pairing.pairs) {
            const Track &song = *proposal.album->tracks().at(pair.albumTrack);
            given[proposal.group.members.at(pair.libraryTrack)] = {proposal.album->id(), song.discNumber(), song.trackNumber()};
        }
    });
    QEventLoop loop;
    QObject::connect(&matcher, &AlbumMatcher::finished, &loop, &QEventLoop::quit);
    const double cpuBefore = threadSeconds();
    matcher.match(tracks);
    loop.exec();
    const double cpuSeconds = threadSeconds() - cpuBefore;

    qsizetype right = 0;
    qsizetype wrongAlbum = 0;
    qsizetype wrongSong = 0;
    qsizetype unmatched = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const Expected &want = expected[i];
        const Expected &got = given[i];
        if (got.album == want.album && got.disc == want.disc && got.track == want.track)
            ++right;
        else if (got.album != 0 && got.album != want.album)
            ++wrongAlbum;
        else if (got.album != 0)
            ++wrongSong;
        else
            ++unmatched;
    }
    std::printf("albums=%d\n", albumCount);
    std::printf("files=%lld\n", static_cast<long long>(tracks.size()));
    std::printf("unmatched=%lld\n", static_cast<long long>(unmatched));
    std::printf("wrong_song=%lld\n", static_cast<long long>(wrongSong));
    std::printf("wrong=%lld\n", static_cast<long long>(wrongAlbum));
    std::printf("requests_per_album=%.2f\n", double(counting.requests()) / albumCount);
    std::printf("ms_per_album=%.2f\n", cpuSeconds * 1000.0 / albumCount);
    std::printf("accuracy=%.4f\n", double(right) / double(tracks.size()));
    return 0;
}
