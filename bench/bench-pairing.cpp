// Pairs library tracks with the albums of a generated catalogue, looked up
// from the store stand-in and parsed as the program does. The library's
// tags are perturbed as real rips are: numbers right, missing, without the
// disc, disc 1 on every disc, counting on across discs, or wrong; titles
// in another letter case, Unicode form, with diacritics, suffixes, credits,
// other punctuation, a typo or none; lengths off by up to 2 s; songs
// missing, bonus tracks and second copies of a song.
//
// Prints key=value lines: the counts, the time per album, and last the
// accuracy (right pairs over the tracks that can be paired).
//
// With --scale, one large drop instead, paired on a worker as the window
// does while a timer ticks on the main thread: a made-up album of SONGS
// songs (20 a disc), and TRACKS library tracks, a fifth of them (at least
// one copy) perturbed copies of the album, the rest other songs. Prints the
// time, the peak memory above what was held before, the accuracy on the
// copies and last the longest stall of the main thread.
//
// With --window, that drop through the window itself: TRACKS library tracks
// of the media library stand-in (copies of the demo's files) added to a
// window and dropped onto a made-up album of SONGS songs, as the outline's
// drop does. Prints the time until the tracks are placed, the peak memory
// above what was held before, and last the longest stall of the window's
// thread. It runs itself inside dbus-run-session, so it never meets a
// user's media application.
//
//   bench-pairing [ALBUMS]                    (default 1000)
//   bench-pairing --scale [TRACKS SONGS]      (default 50000 200)
//   bench-pairing --window [TRACKS SONGS]     (default 50000 200)

#include "Benchmark.h"
#include "PairedLibrary.h"
#include "StallWatch.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "library/LibraryState.h"
#include "library/LibraryTrack.h"
#include "library/MediaLibrary.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/OutlineDragData.h"
#include "mainwindow/WindowServices.h"
#include "platform/OutlineView.h"
#include "catalogue/Track.h"
#include "pairing/TrackPairing.h"
#include "platform/DefaultsStore.h"
#include "platform/UrlSession.h"
#include "preferences/Preferences.h"
#include "store/CertificateTrust.h"
#include "store/StoreSettings.h"
#include "store/iTunesAnswerParser.h"
#include "store/iTunesRequests.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <random>
#include <malloc.h>
#include <sys/prctl.h>
#include <csignal>

namespace {

using BenchSupport::fail;

constexpr char PrivateBusVariable[] = "SORRELBY_BENCH_PAIRING_BUS";

//! The store stand-in over a generated catalogue of \a albums albums.
class Store final
{
public:
    // Works in two runs of the same program: the first writes the catalogue and must finish, the
    // second serves it. Returns only when the port is known, so host() is complete from then on.
    Store(const QString &work, int albums)
    {
        const QString catalogue = work + QStringLiteral("/catalogue.json");
        QProcess generate;
        // Standard output goes straight into the file, so the catalogue is whole once the process
        // has finished. A program that cannot be started also makes waitForFinished() return
        // false.
        generate.setStandardOutputFile(catalogue);
        generate.start(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN), {QStringLiteral("--generate-catalogue"), QString::number(albums)});
        if (!generate.waitForFinished(120000) || generate.exitCode() != 0)
            fail(QStringLiteral("cannot generate a catalogue"));
        // Only standard error is passed through; standard output stays with the bench, which reads
        // the port from it.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The stand-in ends with the bench, even when the bench fails.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Lookups go over https: its certificate is trusted as the program trusts it.
        m_certificate = work + QStringLiteral("/store.pem");
        m_process.start(QStringLiteral(SORRELBY_PROGRAM_STORE_STANDIN),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--catalogue"), catalogue,
                         QStringLiteral("--certificate"), m_certificate});
        // Waits for a whole line, as the output may arrive in pieces. Ends too when 10 s pass
        // without output or the process dies; the line is then empty or cut short and normally
        // fails the match below.
        while (m_process.waitForReadyRead(10000) && !m_process.canReadLine()) {
        }
        const auto match = QRegularExpression(QStringLiteral("^port=(\\d+) ")).match(QString::fromUtf8(m_process.readLine()));
        if (!match.hasMatch())
            fail(QStringLiteral("the store stand-in did not start"));
        m_host = QStringLiteral("127.0.0.1:") + match.captured(1);
    }
    ~Store()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(Store)

    const QString &host() const { return m_host; }
    const QString &certificate() const { return m_certificate; }

private:
    QProcess m_process;
    QString m_host;
    QString m_certificate;
};

std::shared_ptr<Album> lookUp(UrlSession &session, quint64 id)
{
    QEventLoop loop;
    std::shared_ptr<Album> album;
    const auto task = session.dataTask(iTunesAPI::lookupURLForId(id, StoreSettings::of(*Preferences::sharedPreferences())), [&](const std::optional<QByteArray> &body, const ErrorPtr &error) {
        if (!error) {
            const StoreAnswer result = iTunesAPI::parseAPIData(*body);
            if (!result.error && result.albums.size() == 1)
                album = result.albums.first();
        }
        loop.quit();
    });
    task->resume();
    loop.exec();
    if (!album || album->tracks().isEmpty())
        fail(QStringLiteral("the lookup of album %1 gave no songs").arg(id));
    return album;
}

// Drawn once for a whole library, not per track; numbers() turns it into tags. It also decides
// whether bonus tracks are numbered and is kept for counting the wrong pairs among well-numbered
// libraries.
enum class Numbering { Right, Missing, DiscMissing, DiscOneEverywhere, Continuous, SomeMissing, Wrong };

//! One perturbed library, with what each of its tracks should pair with.
struct Library {
    // Runs parallel to expected: entry i of one belongs to entry i of the other, so both are
    // appended to and reordered together.
    QList<LibraryTrackDescription> tracks;
    //! The index of the song, or -1 for a track that should stay unsorted.
    QList<qsizetype> expected;
    Numbering numbering = Numbering::Right;
};

// Makes a library from an album by damaging its tags while recording the right answer for each
// track. All choices come from one generator in a fixed sequence, so adding or removing a draw
// changes everything drawn after it for that album.
class Perturber final
{
public:
    // The same seed repeats the same library, but only with the same standard library, since the
    // results of the distributions and of std::shuffle are not fixed by the C++ standard.
    explicit Perturber(quint64 seed) : m_random(seed) {}

    Library libraryFor(const Album &album)
    {
        Library library;
        const double style = uniform();
        // The shares are 45 % right, 10 % each for the next four kinds, 8 % some missing and 7 %
        // wrong. A draw of 0.87, for example, gives SomeMissing.
        library.numbering = style < 0.45 ? Numbering::Right
            : style < 0.55              ? Numbering::Missing
            : style < 0.65              ? Numbering::DiscMissing
            : style < 0.75              ? Numbering::DiscOneEverywhere
            : style < 0.85              ? Numbering::Continuous
            : style < 0.93              ? Numbering::SomeMissing
                                        : Numbering::Wrong;
        const auto &songs = album.tracks();
        // Holds indices into the album's songs, not songs, so that expected can name the song even
        // after some have been taken out.
        QList<qsizetype> present;
        for (qsizetype j = 0; j < songs.size(); ++j)
            present.append(j);
        // In 15 % of the libraries one to three songs are absent, but one is left at least: an
        // album of two songs loses one even when three were drawn.
        if (uniform() < 0.15) {
            for (int missing = pick(1, 3); missing > 0 && present.size() > 1; --missing)
                present.removeAt(pick(0, int(present.size()) - 1));
        }
        // Built from all songs, including absent ones, because it is looked up by the song's index
        // in the album. A shuffle can leave a number in its place, so some numbers stay right by
        // chance.
        QList<qint64> wrongNumbers;
        for (qsizetype j = 0; j < songs.size(); ++j)
            wrongNumbers.append(songs[j]->trackNumber());
        std::shuffle(wrongNumbers.begin(), wrongNumbers.end(), m_random);

        for (qsizetype j : present) {
            const Track &song = *songs[j];
            LibraryTrackDescription track;
            track.name = title(song.name());
            track.artist = artist(song.artistName());
            track.album = album.name();
            numbers(library.numbering, song, j, wrongNumbers[j], track);
            const double lengthStyle = uniform();
            // Of the tracks, 85 % get a length up to 2 s off, 5 % the exact one, and the remaining
            // 10 % none. Milliseconds become seconds here.
            if (lengthStyle < 0.85)
                track.duration = double(*song.timeMillis()) / 1000.0 + (uniform() * 4.0 - 2.0);
            else if (lengthStyle < 0.9)
                track.duration = double(*song.timeMillis()) / 1000.0;
            // Comes after the title and numbers are set, as the path is made from them.
            locate(album, track);
            library.tracks.append(track);
            library.expected.append(j);
        }
        // A second copy of a song: another version, a good deal longer (a
        // copy without a length would be the same track twice).
        if (uniform() < 0.1 && !present.isEmpty()) {
            // At this point the list holds exactly one track per present song, so the index range
            // fits.
            LibraryTrackDescription copy = library.tracks.at(pick(0, int(present.size()) - 1));
            if (copy.duration) {
                *copy.duration += 15 + uniform() * 25;
                // The copy is 15 to 40 s longer than the track it was made from and should stay
                // unpaired; the first one keeps the song as its answer.
                library.tracks.append(copy);
                library.expected.append(-1);
            }
        }
        // Bonus tracks that the store's album does not have.
        if (uniform() < 0.2) {
            for (int bonus = pick(1, 2); bonus > 0; --bonus) {
                static const QStringList names{QStringLiteral("Hidden Track"), QStringLiteral("Untitled"), QStringLiteral("Outro (Demo)"),
                                               QStringLiteral("Interview"), QStringLiteral("Bonus Track")};
                const Track &last = *songs.last();
                LibraryTrackDescription track;
                track.name = names.at(pick(0, int(names.size()) - 1));
                track.artist = last.artistName();
                track.album = album.name();
                if (library.numbering != Numbering::Missing) {
                    track.discNumber = last.discNumber();
                    // Continues after the album's last song: if that is number 12, two bonus
                    // tracks get 14 and then 13.
                    track.trackNumber = last.trackNumber() + bonus;
                }
                track.duration = 120 + uniform() * 240;
                locate(album, track);
                library.tracks.append(track);
                library.expected.append(-1);
            }
        }
        // The drop hands the tracks over in no particular order.
        QList<qsizetype> order(library.tracks.size());
        // Shuffles indices instead of the tracks, so that one order can be applied to tracks and
        // answers alike.
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), m_random);
        Library shuffled;
        shuffled.numbering = library.numbering;
        for (qsizetype i : order) {
            shuffled.tracks.append(library.tracks[i]);
            shuffled.expected.append(library.expected[i]);
        }
        return shuffled;
    }

private:
    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    int pick(int least, int most) { return std::uniform_int_distribution<int>(least, most)(m_random); }

    // Tests one running draw against rising limits, so each share is the difference between two:
    // 35 % unchanged, 12 % in another case, 13 % accented, 12 % with a suffix, 10 % with a credit,
    // 8 % repunctuated, 5 % with a typo and 5 % without a title.
    std::optional<QString> title(const QString &name)
    {
        static const QStringList suffixes{QStringLiteral(" (Remastered)"), QStringLiteral(" [Live]"), QStringLiteral(" - 2011 Remaster"),
                                          QStringLiteral(" (Radio Edit)"), QStringLiteral(" [Bonus Track]")};
        const double style = uniform();
        if (style < 0.35)
            return name;
        if (style < 0.47)
            return pick(0, 1) ? name.toUpper() : name.toLower();
        // Both accented forms look alike but differ in code points: one é here, e plus a combining
        // accent below. A title without a small e stays as it is.
        if (style < 0.55)
            return QString(name).replace(QLatin1Char('e'), u'\u00e9'); // composed
        if (style < 0.6)
            return QString(name).replace(QLatin1Char('e'), u"e\u0301"_qs); // decomposed
        if (style < 0.72)
            return name + suffixes.at(pick(0, int(suffixes.size()) - 1));
        if (style < 0.82)
            return name + (pick(0, 1) ? QStringLiteral(" (feat. Mira Sol)") : QStringLiteral(" feat. The Guests"));
        // "Blue in Green" becomes "Blue-in-Green!" or "Blue, in, Green!".
        if (style < 0.9)
            return QString(name).replace(QLatin1Char(' '), pick(0, 1) ? QStringLiteral("-") : QStringLiteral(", ")) + QLatin1Char('!');
        if (style < 0.95) {
            QString typo = name;
            // Counts from 1, so the first letter is kept: removing index 2 turns "Song" into
            // "Sog".
            typo.remove(pick(1, int(typo.size()) - 1), 1);
            return typo;
        }
        return std::nullopt;
    }

    std::optional<QString> artist(const QString &name)
    {
        const double style = uniform();
        if (style < 0.8)
            return name;
        if (style < 0.9)
            return name.toUpper();
        if (style < 0.95)
            return name + QStringLiteral(" feat. Mira Sol");
        return std::nullopt;
    }

    // Fields not assigned here stay unset, which stands for a missing tag. The position is the
    // song's index in the whole album, counted from 0.
    void numbers(Numbering numbering, const Track &song, qsizetype position, qint64 wrongNumber, LibraryTrackDescription &track)
    {
        switch (numbering) {
        case Numbering::Right:
            track.discNumber = song.discNumber();
            track.trackNumber = song.trackNumber();
            break;
        case Numbering::Missing:
            break;
        case Numbering::DiscMissing:
            track.trackNumber = song.trackNumber();
            break;
        // Makes numbers clash on albums of several discs: track 3 of disc 2 is tagged disc 1,
        // track 3, just like the real one.
        case Numbering::DiscOneEverywhere:
            track.discNumber = 1;
            track.trackNumber = song.trackNumber();
            break;
        // With ten songs on disc 1, the first of disc 2 has position 10 and becomes track 11.
        // Whether disc 1 is tagged is drawn for each track. Absent songs leave gaps.
        case Numbering::Continuous:
            if (pick(0, 1))
                track.discNumber = 1;
            track.trackNumber = position + 1;
            break;
        case Numbering::SomeMissing:
            // Drawn per track: about 70 % keep both numbers, the others have neither.
            if (uniform() < 0.7) {
                track.discNumber = song.discNumber();
                track.trackNumber = song.trackNumber();
            }
            break;
        case Numbering::Wrong:
            track.discNumber = song.discNumber();
            track.trackNumber = wrongNumber;
            break;
        }
    }

    void locate(const Album &album, LibraryTrackDescription &track)
    {
        // Gives paths such as "Artist/Album/07 Title.m4a". A missing number is written as 00 and a
        // missing title as "Track", so the path reveals nothing that the tags lack.
        track.location = QStringLiteral("%1/%2/%3 %4.m4a")
                             .arg(album.artistName(), album.name())
                             .arg(track.trackNumber.value_or(0), 2, 10, QLatin1Char('0'))
                             .arg(track.name.value_or(QStringLiteral("Track")));
    }

    std::mt19937_64 m_random;
};

//! A made-up word of two or three syllables.
QString madeUpWord(std::mt19937_64 &random)
{
    static const QStringList syllables{"ka", "lo", "mi", "ser", "ta", "vin", "dra", "bel", "no", "quor", "lan", "tern",
                                       "har", "bo", "wen", "sal", "ti", "fer", "ry", "mon", "gla", "us", "pe", "rid"};
    std::uniform_int_distribution<qsizetype> syllable(0, syllables.size() - 1);
    QString word;
    for (int n = std::uniform_int_distribution<int>(2, 3)(random); n > 0; --n)
        word += syllables.at(syllable(random));
    word[0] = word[0].toUpper();
    return word;
}

QString madeUpTitle(std::mt19937_64 &random)
{
    QStringList words;
    for (int n = std::uniform_int_distribution<int>(1, 3)(random); n > 0; --n)
        words.append(madeUpWord(random));
    return words.join(QLatin1Char(' '));
}

std::shared_ptr<Album> madeUpAlbum(int songs, std::mt19937_64 &random)
{
    constexpr int SongsPerDisc = 20;
    const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
    const QString artist = QStringLiteral("The Lanterns");
    // A cover nobody serves: the window's album row asks for it, and it never comes.
    auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                             QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
    auto album = std::make_shared<Album>(900001, QStringLiteral("Long Album"), QStringLiteral("Long Album"), QUrl(), artwork, songs,
                                         released, QStringLiteral("Rock"), artist);
    const int discs = (songs + SongsPerDisc - 1) / SongsPerDisc;
    std::uniform_int_distribution<qint64> millis(90000, 480000);
    for (int j = 0; j < songs; ++j) {
        const QString name = madeUpTitle(random);
        album->addTrack(std::make_shared<Track>(9000000 + quint64(j), name, name, artist, released, j % SongsPerDisc + 1,
                                                std::min(SongsPerDisc, songs - j / SongsPerDisc * SongsPerDisc), j / SongsPerDisc + 1,
                                                discs, QStringLiteral("Rock"), millis(random)));
    }
    return album;
}

//! A library track of no song of the album.
LibraryTrackDescription otherSong(std::mt19937_64 &random)
{
    LibraryTrackDescription track;
    track.name = madeUpTitle(random);
    track.artist = madeUpWord(random);
    track.album = madeUpTitle(random);
    track.discNumber = 1;
    track.trackNumber = std::uniform_int_distribution<int>(1, 20)(random);
    track.duration = std::uniform_real_distribution<double>(90, 480)(random);
    track.location = QStringLiteral("%1/%2/%3.mp3").arg(*track.artist, *track.album, *track.name);
    return track;
}

int runScale(int trackCount, int songCount)
{
    std::mt19937_64 random(trackCount * 7919ull + songCount);
    const std::shared_ptr<Album> album = madeUpAlbum(songCount, random);
    Library library;
    Perturber perturber(songCount);
    const qsizetype copies = std::max<qsizetype>(1, trackCount / 5 / songCount);
    for (qsizetype copy = 0; copy < copies && library.tracks.size() < trackCount; ++copy) {
        const Library one = perturber.libraryFor(*album);
        library.tracks.append(one.tracks);
        library.expected.append(one.expected);
    }
    library.tracks.resize(std::min<qsizetype>(library.tracks.size(), trackCount));
    library.expected.resize(library.tracks.size());
    while (library.tracks.size() < trackCount) {
        library.tracks.append(otherSong(random));
        library.expected.append(-1);
    }
    // One copy of the album can pair at most once per song.
    QSet<qsizetype> pairableSongs;
    for (qsizetype j : library.expected) {
        if (j >= 0)
            pairableSongs.insert(j);
    }

    // Peak memory is counted from here: the inputs are the window's already.
    BenchSupport::resetPeakMemory();
    const long before = BenchSupport::statusKilobytes(QStringLiteral("VmRSS"));

    const BenchSupport::StallWatch stalls;
    QElapsedTimer timer;
    timer.start();
    QFuture<TrackPairing::Result> future = QtConcurrent::run([&] { return TrackPairing::pair(library.tracks, *album); });
    QEventLoop loop;
    QFutureWatcher<TrackPairing::Result> watcher;
    QObject::connect(&watcher, &QFutureWatcher<TrackPairing::Result>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double longestStall = stalls.longestMilliseconds();
    const long peak = BenchSupport::statusKilobytes(QStringLiteral("VmHWM"));
    const TrackPairing::Result result = future.result();

    qint64 rightPairs = 0;
    for (const TrackPairing::Pair &pair : result.pairs)
        rightPairs += library.expected[pair.libraryTrack] == pair.albumTrack;
    std::printf("library_tracks=%lld\n", static_cast<long long>(library.tracks.size()));
    std::printf("songs=%d\n", songCount);
    std::printf("pairs=%lld\n", static_cast<long long>(result.pairs.size()));
    std::printf("right_pairs=%lld\n", static_cast<long long>(rightPairs));
    std::printf("pairable_songs=%lld\n", static_cast<long long>(pairableSongs.size()));
    std::printf("seconds=%.3f\n", seconds);
    std::printf("extra_mb=%.1f\n", double(peak - before) / 1024.0);
    std::printf("max_stall_ms=%.1f\n", longestStall);
    return 0;
}

int runWindow(int argc, char *argv[], int trackCount, int songCount)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    BenchSupport::PairedLibrary paired(work, std::max(trackCount, BenchSupport::TrackCount), BenchSupport::AlbumCount);
    MainViewController controller(WindowServices::forStoreOfSettings(paired.preferences(), paired.library(), *qApp));
    controller.resize(800, 600);
    controller.show();
    const QStringList paths = paired.libraryPaths().mid(0, trackCount);
    BenchSupport::measureAddSelection(controller, paths);
    paired.library()->state().waitForIdle();
    std::mt19937_64 random(trackCount * 7919ull + songCount);
    const std::shared_ptr<Album> album = madeUpAlbum(songCount, random);
    controller.albumCollection()->addAlbum(album, false);
    BenchSupport::settle(200);
    QList<int> rows;
    for (const auto &track : controller.unsortedTracks())
        rows.append(controller.outlineView()->rowForItem(track));
    QMimeData data;
    OutlineDragData::write(&data, rows);

    ::malloc_trim(0);
    BenchSupport::resetPeakMemory();
    const long before = BenchSupport::statusKilobytes(QStringLiteral("VmRSS"));
    // The drop ends with its word in the status bar, whether it paired on the window's thread or on a worker.
    bool placed = false;
    QObject::connect(&controller, &MainViewController::statusMessage, &controller, [&placed] { placed = true; });
    const BenchSupport::StallWatch stalls;
    QElapsedTimer timer;
    timer.start();
    if (!controller.acceptDrop(controller.outlineView(), &data, album, -1))
        fail(QStringLiteral("the drop was refused"));
    for (const QDeadlineTimer deadline(600000); !placed;) {
        if (deadline.hasExpired())
            fail(QStringLiteral("the drop's tracks were not placed"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The rows of the placed tracks are drawn too.
    BenchSupport::settle(500);
    const double longestStall = stalls.longestMilliseconds();
    const long peak = BenchSupport::statusKilobytes(QStringLiteral("VmHWM"));
    qint64 pairs = 0;
    for (const auto &song : album->tracks())
        pairs += song->associatedTracks().size();
    std::printf("library_tracks=%lld\n", static_cast<long long>(rows.size()));
    std::printf("songs=%d\n", songCount);
    std::printf("pairs=%lld\n", static_cast<long long>(pairs));
    std::printf("left_unsorted=%lld\n", static_cast<long long>(controller.unsortedTracks().size()));
    std::printf("seconds=%.3f\n", seconds);
    std::printf("extra_mb=%.1f\n", double(peak - before) / 1024.0);
    std::printf("max_stall_ms=%.1f\n", longestStall);
    return 0;
}

}

int benchmark(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0) {
        if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, PrivateBusVariable))
            return *exitCode;
        const int tracks = argc > 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 50000;
        const int songs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 200;
        if (tracks < 1 || songs < 1)
            fail(QStringLiteral("the numbers of tracks and songs must be whole numbers above 0"));
        return runWindow(argc, argv, tracks, songs);
    }
    QCoreApplication application(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--scale") == 0) {
        const int tracks = argc > 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 50000;
        const int songs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 200;
        if (tracks < 1 || songs < 1)
            fail(QStringLiteral("the numbers of tracks and songs must be whole numbers above 0"));
        return runScale(tracks, songs);
    }
    const int albumCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    if (albumCount < 1)
        fail(QStringLiteral("the number of albums must be a whole number above 0"));

    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    const Store store(work.path(), albumCount);
    DefaultsStore defaults(work.filePath(QStringLiteral("settings.ini")));
    Preferences preferences(defaults);
    preferences.initializeDefaultValues();
    Preferences::setSharedPreferences(&preferences);
    preferences.setStoreHost(store.host());
    preferences.setStoreTrustedCertificates(store.certificate());
    iTunesAPI::trustStoreCertificates(store.certificate());

    UrlSession session;
    qint64 libraryTracks = 0;
    qint64 pairable = 0;
    qint64 pairs = 0;
    qint64 rightPairs = 0;
    qint64 wrongPairs = 0;
    qint64 wrongPairsNumbersRight = 0;
    qint64 leftUnpaired = 0;
    qint64 nanoseconds = 0;
    // The generated catalogue's album ids start at 200000.
    for (int a = 0; a < albumCount; ++a) {
        const quint64 id = 200000 + quint64(a);
        const std::shared_ptr<Album> album = lookUp(session, id);
        Perturber perturber(id);
        const Library library = perturber.libraryFor(*album);

        QElapsedTimer timer;
        timer.start();
        const TrackPairing::Result result = TrackPairing::pair(library.tracks, *album);
        nanoseconds += timer.nsecsElapsed();

        libraryTracks += library.tracks.size();
        pairable += std::count_if(library.expected.cbegin(), library.expected.cend(), [](qsizetype j) { return j >= 0; });
        pairs += result.pairs.size();
        for (const TrackPairing::Pair &pair : result.pairs) {
            if (library.expected[pair.libraryTrack] == pair.albumTrack) {
                ++rightPairs;
            } else {
                ++wrongPairs;
                wrongPairsNumbersRight += library.numbering == Numbering::Right;
            }
        }
        for (qsizetype i : result.unpaired)
            leftUnpaired += library.expected[i] >= 0;
    }

    std::printf("albums=%d\n", albumCount);
    std::printf("library_tracks=%lld\n", static_cast<long long>(libraryTracks));
    std::printf("pairable=%lld\n", static_cast<long long>(pairable));
    std::printf("pairs=%lld\n", static_cast<long long>(pairs));
    std::printf("right_pairs=%lld\n", static_cast<long long>(rightPairs));
    std::printf("wrong_pairs=%lld\n", static_cast<long long>(wrongPairs));
    std::printf("wrong_pairs_numbers_right=%lld\n", static_cast<long long>(wrongPairsNumbersRight));
    std::printf("left_unpaired=%lld\n", static_cast<long long>(leftUnpaired));
    std::printf("time_per_album_us=%.1f\n", double(nanoseconds) / 1e3 / albumCount);
    std::printf("accuracy=%.4f\n", double(rightPairs) / double(pairable));
    return 0;
}
