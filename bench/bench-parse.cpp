// Parses a 200-song lookup answer and a 200-album search answer, shaped like
// the service's (every key it sends, not only those the client reads), and
// compares the time per answer with a bare QJsonDocument parse of the same
// bytes. Prints key=value lines; the last is the ratio.

#include "Benchmark.h"
#include "store/iTunesAnswerParser.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/resource.h>

namespace {

// Songs start from this same object, so a key added here reaches them too unless songEntry()
// removes it. The offsets keep artist and collection ids apart for the ids used here: 1 gives
// artist 500001 and collection 900001.
QJsonObject collectionEntry(int id)
{
    const QString name = QStringLiteral("Album Number %1 (Deluxe Edition)").arg(id);
    return {
        {"wrapperType", "collection"}, {"collectionType", "Album"}, {"artistId", 500000 + id}, {"collectionId", 900000 + id},
        {"amgArtistId", 4000 + id}, {"artistName", QStringLiteral("Artist %1").arg(id)}, {"collectionName", name},
        {"collectionCensoredName", name},
        {"artistViewUrl", QStringLiteral("https://music.example.com/us/artist/artist-%1/%2?uo=4").arg(id).arg(500000 + id)},
        {"collectionViewUrl", QStringLiteral("https://music.example.com/us/album/album-number-%1/%2?uo=4").arg(id).arg(900000 + id)},
        {"artworkUrl60", QStringLiteral("https://is1-ssl.example.com/image/thumb/Music/v4/%1/source/60x60bb.jpg").arg(id)},
        {"artworkUrl100", QStringLiteral("https://is1-ssl.example.com/image/thumb/Music/v4/%1/source/100x100bb.jpg").arg(id)},
        {"collectionPrice", 9.99}, {"collectionExplicitness", "notExplicit"}, {"trackCount", 200},
        {"copyright", QStringLiteral("℗ 2005 Label %1").arg(id)}, {"country", "USA"}, {"currency", "USD"},
        {"releaseDate", "2005-03-01T08:00:00Z"}, {"primaryGenreName", "Rock"},
    };
}

// Copies the album's entry, drops the keys a song lacks, then adds or overwrites the rest;
// assigning to a key already there replaces it, so trackCount goes from 200 to 100, the count of
// one disc.
QJsonObject songEntry(int album, int index)
{
    // Integer division puts 100 songs on each disc: index 150 becomes disc 2, track 51. The index
    // must stay below 200, or the disc would exceed the discCount of 2.
    const int disc = index / 100 + 1;
    const int track = index % 100 + 1;
    const QString name = QStringLiteral("Song %1 of Disc %2 (Remastered)").arg(track).arg(disc);
    QJsonObject entry = collectionEntry(album);
    entry.remove("collectionType");
    entry.remove("amgArtistId");
    entry.remove("copyright");
    entry["wrapperType"] = "track";
    entry["kind"] = "song";
    entry["trackId"] = 1000000 + index;
    entry["trackName"] = name;
    entry["trackCensoredName"] = name;
    entry["trackViewUrl"] = QStringLiteral("https://music.example.com/us/album/song/%1?i=%2&uo=4").arg(900000 + album).arg(1000000 + index);
    entry["previewUrl"] = QStringLiteral("https://audio-ssl.example.com/Music/v4/%1/mzaf_%2.plus.aac.p.m4a").arg(album).arg(index);
    entry["artworkUrl30"] = QStringLiteral("https://is1-ssl.example.com/image/thumb/Music/v4/%1/source/30x30bb.jpg").arg(album);
    entry["trackPrice"] = 1.29;
    entry["trackExplicitness"] = "notExplicit";
    entry["discCount"] = 2;
    entry["discNumber"] = disc;
    entry["trackCount"] = 100;
    entry["trackNumber"] = track;
    entry["trackTimeMillis"] = 180000 + index;
    entry["isStreamable"] = true;
    return entry;
}

// Compact output leaves out indentation, which would otherwise add bytes to both timings. The
// count covers every entry, so the lookup answer says 201: the album and its 200 songs.
QByteArray answer(const QJsonArray &results)
{
    return QJsonDocument(QJsonObject{{"resultCount", results.size()}, {"results", results}}).toJson(QJsonDocument::Compact);
}

//! Seconds per run of \a work: the best of several batches, so that other
//! load on the machine counts as little as possible.
template<typename Work>
double secondsPerRun(Work work)
{
    work(); // warm up
    double best = std::numeric_limits<double>::max();
    for (int batch = 0; batch < 7; ++batch) {
        QElapsedTimer timer;
        timer.start();
        int runs = 0;
        // Both conditions must be met before a batch ends: fast work repeats for 150 ms, while
        // work of 100 ms a run still gets five runs.
        while (timer.nsecsElapsed() < 150'000'000 || runs < 5) {
            work();
            ++runs;
        }
        // The clock is read again because the last run may pass the limit; that run is counted
        // too, so 160 ms over 40 runs gives 0.004 s.
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9 / runs);
    }
    return best;
}

}

int benchmark(int, char *[])
{
    QJsonArray lookup{collectionEntry(1)};
    // Counts down, so the parser meets disc 2, track 100 first and disc 1, track 1 last.
    for (int i = 0; i < 200; ++i)
        lookup.append(songEntry(1, 199 - i)); // the service does not sort
    QJsonArray search;
    for (int i = 0; i < 200; ++i)
        search.append(collectionEntry(i));
    const QByteArray lookupAnswer = answer(lookup);
    const QByteArray searchAnswer = answer(search);

    // A wrong answer would make the timing meaningless.
    const StoreAnswer lookupResult = iTunesAPI::parseAPIData(lookupAnswer);
    const StoreAnswer searchResult = iTunesAPI::parseAPIData(searchAnswer);
    // All 200 songs carry album 1's collectionId and must end up in one album, while the search
    // entries have 200 different ids.
    if (lookupResult.albums.size() != 1 || searchResult.albums.size() != 200)
        BenchSupport::fail(QStringLiteral("the answers did not parse as expected"));

    // Seconds summed over both answers, so the slower one weighs more in the ratio: 4 ms against 2
    // and 1 ms against 1 give 5 / 3 = 1.67, not the mean 1.50.
    double ours = 0;
    double bare = 0;
    for (const auto &[name, bytes] : {std::pair{"lookup", lookupAnswer}, std::pair{"search", searchAnswer}}) {
        // The init-capture is needed because C++17 lambdas cannot capture a structured binding by
        // name. The temporary answer dies inside the lambda, so freeing it is timed as well.
        const double parse = secondsPerRun([&bytes = bytes] { return iTunesAPI::parseAPIData(bytes).albums.size(); });
        const double json = secondsPerRun([&bytes = bytes] { return QJsonDocument::fromJson(bytes).isObject(); });
        std::printf("%s_bytes=%lld\n", name, static_cast<long long>(bytes.size()));
        std::printf("%s_parse_ms=%.3f\n", name, parse * 1e3);
        std::printf("%s_bare_json_ms=%.3f\n", name, json * 1e3);
        ours += parse;
        bare += json;
    }
    // Linux reports ru_maxrss in KiB, as the peak of the whole process so far, building the
    // answers included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_memory_kib=%ld\n", usage.ru_maxrss);
    std::printf("ratio_to_bare_json=%.2f\n", ours / bare);
    return 0;
}
