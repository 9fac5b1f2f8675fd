#include "TrackPairing.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "pairing/Assignment.h"
#include "pairing/TextSimilarity.h"
#include "platform/Progress.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using Evidence = TrackPairing::Evidence;
using EvidenceKind = TrackPairing::EvidenceKind;

namespace {

// The weights are tuned with bench-pairing; when changing one, run it and
// the table of tst_trackpairingcases again.
constexpr double TitleAgrees = 0.8;
constexpr double TitleContradicts = 0.5;
constexpr double DurationAgrees = 3.0;
constexpr double DurationContradicts = 8.0;
//! The least evidence for a pair by assignment.
constexpr double Threshold = 4.0;
//! An alternative song this close explains the track as well.
constexpr double AmbiguityMargin = 1.0;
constexpr double Forbidden = 1e9;

//! A library track as the pairing reads it: unknown is empty or 0.
struct Library {
    TextSimilarity::Text name;
    //! The name is the file's, which is weaker evidence.
    bool nameFromFile = false;
    TextSimilarity::Text artist;
    qint64 disc = 0;
    qint64 track = 0;
    std::optional<double> duration;
};

struct Song {
    TextSimilarity::Text name;
    TextSimilarity::Text artist;
    TextSimilarity::Text albumArtist;
    qint64 disc = 0;
    qint64 track = 0;
    //! 1-based position across all discs.
    qint64 position = 0;
    std::optional<double> duration;
    //! Songs of one artist and album artist share this index, so that a
    //! library track's artist is compared once with each.
    qsizetype artists = 0;
};

struct Score {
    double value = 0.0;
    Evidence evidence;
    bool titleAgrees = false;
    bool titleContradicts = false;
    bool durationAgrees = false;
    bool durationContradicts = false;
    //! The numbers find this song the way a drop always paired: the same
    //! track number, and the same disc or none.
    bool numbersFind = false;

    //! Numbers that find the song are not trusted when both contradict it.
    bool contradicted() const { return titleContradicts && durationContradicts; }
    bool agrees() const { return (titleAgrees && !durationContradicts) || (durationAgrees && !titleContradicts); }
};

std::optional<QString> known(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

//! "03 - Night Ferry.mp3" reads as "Night Ferry".
QString nameFromLocation(const QString &location)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*\\d+(\\s*[-._]\\s*\\d+)?[\\s._-]*"));
    QString base = QFileInfo(location).completeBaseName();
    base.remove(leadingNumber);
    return base;
}

Library libraryOf(const LibraryTrackDescription &description)
{
    Library library;
    if (const auto name = known(description.name)) {
        library.name = TextSimilarity::prepared(*name);
    } else if (const auto location = known(description.location)) {
        library.name = TextSimilarity::prepared(nameFromLocation(*location));
        library.nameFromFile = true;
    }
    if (const auto artist = known(description.artist))
        library.artist = TextSimilarity::prepared(*artist);
    library.disc = std::max<qint64>(description.discNumber.value_or(0), 0);
    library.track = std::max<qint64>(description.trackNumber.value_or(0), 0);
    if (description.duration && *description.duration > 0)
        library.duration = description.duration;
    return library;
}

QList<Song> songsOf(const Album &album)
{
    QList<Song> songs;
    const TextSimilarity::Text albumArtist = TextSimilarity::prepared(album.artistName());
    QHash<QString, qsizetype> artists;
    for (const auto &track : album.tracks()) {
        Song song;
        song.name = TextSimilarity::prepared(track->name());
        song.artist = TextSimilarity::prepared(track->artistName());
        song.albumArtist = albumArtist;
        if (!artists.contains(track->artistName()))
            artists.insert(track->artistName(), artists.size());
        song.artists = artists.value(track->artistName());
        song.disc = track->discNumber();
        song.track = track->trackNumber();
        song.position = songs.size() + 1;
        if (track->timeMillis() && *track->timeMillis() > 0)
            song.duration = double(*track->timeMillis()) / 1000.0;
        songs.append(song);
    }
    return songs;
}

void scoreTitle(const Library &library, const Song &song, Score &score)
{
    if (library.name.normalized.isEmpty())
        return;
    const double similarity = TextSimilarity::similarity(library.name, song.name);
    double value = similarity >= 1.0 ? 4.5 : similarity >= 0.95 ? 4.0 : std::clamp(10.0 * (similarity - 0.6), -3.0, 3.5);
    if (library.nameFromFile) {
        // A file name is often no title at all ("Track 03"): it may only help.
        value = std::clamp(value, 0.0, 3.0);
        score.titleAgrees = similarity >= TitleAgrees;
    } else {
        score.titleAgrees = similarity >= TitleAgrees;
        score.titleContradicts = similarity < TitleContradicts;
    }
    if (score.titleAgrees)
        score.evidence |= EvidenceKind::Title;
    score.value += value;
}

//! How many songs come near the length \a seconds; \a durations is sorted.
qsizetype songsNear(double seconds, const std::vector<double> &durations)
{
    const auto from = std::lower_bound(durations.cbegin(), durations.cend(), seconds - DurationContradicts);
    const auto to = std::upper_bound(durations.cbegin(), durations.cend(), seconds + DurationContradicts);
    return to - from;
}

//! \a songsNearTrack: how many songs come near the library track's length.
void scoreDuration(const Library &library, const Song &song, qsizetype songsNearTrack, Score &score)
{
    if (!library.duration || !song.duration)
        return;
    const double difference = std::abs(*library.duration - *song.duration);
    if (difference <= DurationAgrees) {
        // Closer is a little better, so that the better of two copies wins;
        // a length that no other song of the album comes near tells the song.
        score.value += (songsNearTrack == 1 ? 4.3 : 3.0) - 0.1 * difference;
        score.durationAgrees = true;
        score.evidence |= EvidenceKind::Duration;
    } else if (difference <= DurationContradicts) {
        score.value += 1.0 - 0.4 * (difference - DurationAgrees);
    } else {
        score.value -= 3.0;
        score.durationContradicts = true;
    }
}

void scoreNumbers(const Library &library, const Song &song, bool severalDiscs, Score &score)
{
    if (library.track == 0)
        return;
    if (library.track == song.track) {
        score.numbersFind = library.disc == 0 || library.disc == song.disc;
        if (library.disc == song.disc || (library.disc == 0 && !severalDiscs)) {
            score.value += 4.0;
            score.evidence |= EvidenceKind::Numbers;
        } else if (library.disc == 0) {
            // Every disc has this track number.
            score.value += 2.0;
            score.evidence |= EvidenceKind::Numbers;
        } else if (library.disc == 1) {
            // Disc 1 on every disc.
            score.value += 1.5;
        }
    } else if (library.disc <= 1 && song.disc > 1 && library.track == song.position) {
        score.value += 3.5;
        score.evidence |= EvidenceKind::ContinuousNumbering;
    }
    // Other numbers tell nothing: rips are numbered wrongly often enough.
}

enum class ArtistVerdict : char { NotRead, Agrees, Contradicts, Neither };

ArtistVerdict artistVerdict(const Library &library, const Song &song)
{
    if (library.artist.normalized.isEmpty())
        return ArtistVerdict::Neither;
    const QString &artist = library.artist.core;
    bool agrees = false;
    double best = 0.0;
    for (const TextSimilarity::Text *other : {&song.artist, &song.albumArtist}) {
        // "The Lanterns" and "Lanterns", "Mira Sol" and "Mira Sol & Friends".
        agrees = agrees || (!other->core.isEmpty() && (artist.contains(other->core) || other->core.contains(artist)));
        best = std::max(best, TextSimilarity::similarity(library.artist, *other));
    }
    if (agrees || best >= TitleAgrees)
        return ArtistVerdict::Agrees;
    return best < TitleContradicts ? ArtistVerdict::Contradicts : ArtistVerdict::Neither;
}

void scoreArtist(ArtistVerdict verdict, Score &score)
{
    if (verdict == ArtistVerdict::Agrees) {
        score.value += 0.5;
        score.evidence |= EvidenceKind::Artist;
    } else if (verdict == ArtistVerdict::Contradicts) {
        score.value -= 1.0;
    }
}

double confidenceOf(double value)
{
    return 1.0 / (1.0 + std::exp(-(value - Threshold) / 1.5));
}

}

double TrackPairing::lengthTolerance()
{
    return DurationAgrees;
}

namespace {
//! Library tracks scored between two looks at the progress: a few milliseconds' work.
constexpr qsizetype TracksPerProgressStep = 256;
}

TrackPairing::Result TrackPairing::pair(const QList<LibraryTrackDescription> &libraryTracks, const Album &album, Progress *progress)
{
    QList<Library> library;
    library.reserve(libraryTracks.size());
    for (const auto &description : libraryTracks)
        library.append(libraryOf(description));
    const QList<Song> songs = songsOf(album);
    const bool severalDiscs = std::any_of(songs.cbegin(), songs.cend(), [&](const Song &song) { return song.disc != songs.first().disc; });
    std::vector<double> durations;
    for (const Song &song : songs) {
        if (song.duration)
            durations.push_back(*song.duration);
    }
    std::sort(durations.begin(), durations.end());

    // Only the pairs that any step below can use are kept: those with
    // enough evidence, a title that agrees, or numbers that find the song;
    // per library track, in the order of the songs.
    struct Candidate {
        qsizetype song = -1;
        Score score;
    };
    std::vector<Candidate> candidates;
    std::vector<qsizetype> firstCandidate(library.size() + 1, 0);
    const qsizetype artistCount = songs.isEmpty() ? 0 : std::max_element(songs.cbegin(), songs.cend(), [](const Song &a, const Song &b) {
        return a.artists < b.artists;
    })->artists + 1;
    std::vector<ArtistVerdict> artistVerdicts;
    for (qsizetype i = 0; i < library.size(); ++i) {
        if (progress && i % TracksPerProgressStep == 0) {
            if (progress->isCancelled())
                return {};
            progress->setCompletedUnitCount(i);
        }
        const qsizetype near = library[i].duration ? songsNear(*library[i].duration, durations) : 0;
        artistVerdicts.assign(artistCount, ArtistVerdict::NotRead);
        for (qsizetype j = 0; j < songs.size(); ++j) {
            Score score;
            scoreTitle(library[i], songs[j], score);
            scoreDuration(library[i], songs[j], near, score);
            scoreNumbers(library[i], songs[j], severalDiscs, score);
            ArtistVerdict &artist = artistVerdicts[songs[j].artists];
            if (artist == ArtistVerdict::NotRead)
                artist = artistVerdict(library[i], songs[j]);
            scoreArtist(artist, score);
            if (score.value >= Threshold || score.titleAgrees || score.numbersFind)
                candidates.push_back({j, score});
        }
        firstCandidate[i + 1] = qsizetype(candidates.size());
    }
    auto candidatesOf = [&](qsizetype i) {
        return std::pair(candidates.cbegin() + firstCandidate[i], candidates.cbegin() + firstCandidate[i + 1]);
    };
    //! The kept score of library track i for song j, or none.
    auto scoreOf = [&](qsizetype i, qsizetype j) -> const Score * {
        const auto [from, to] = candidatesOf(i);
        const auto found = std::lower_bound(from, to, j, [](const Candidate &candidate, qsizetype song) { return candidate.song < song; });
        return found != to && found->song == j ? &found->score : nullptr;
    };

    QList<qsizetype> songOf(library.size(), -1);
    QList<qsizetype> libraryOfSong(songs.size(), -1);
    auto place = [&](qsizetype i, qsizetype j) {
        songOf[i] = j;
        libraryOfSong[j] = i;
    };

    // 1. Numbers that find a song its title or length agrees with; of two
    // library tracks for one song, the better one.
    for (qsizetype i = 0; i < library.size(); ++i) {
        const Candidate *best = nullptr;
        for (auto [it, to] = candidatesOf(i); it != to; ++it) {
            if (it->score.numbersFind && it->score.agrees() && (!best || it->score.value > best->score.value))
                best = &*it;
        }
        if (!best)
            continue;
        const qsizetype holder = libraryOfSong[best->song];
        if (holder < 0) {
            place(i, best->song);
        } else if (best->score.value > scoreOf(holder, best->song)->value) {
            songOf[holder] = -1;
            place(i, best->song);
        }
    }

    // 2. The cheapest assignment of the rest to the songs left, where
    // leaving a track unpaired costs just above a pair of the least
    // evidence, so that numbers alone are left to step 3.
    auto allowed = [](const Score &score) { return score.value >= Threshold && !(score.numbersFind && score.contradicted()); };
    const QList<qsizetype> placedInStep1 = libraryOfSong;
    auto open = [&](qsizetype j) { return placedInStep1[j] < 0; };
    QList<qsizetype> rows;
    QList<QList<Assignment::Pair>> rowPairs;
    for (qsizetype i = 0; i < library.size(); ++i) {
        if (songOf[i] >= 0)
            continue;
        QList<Assignment::Pair> pairs;
        for (auto [it, to] = candidatesOf(i); it != to; ++it) {
            if (open(it->song) && allowed(it->score))
                pairs.append({it->song, -it->score.value});
        }
        if (pairs.isEmpty())
            continue;
        rows.append(i);
        rowPairs.append(pairs);
    }
    const QList<qsizetype> assigned = Assignment::solve(rowPairs, songs.size(), -Threshold + 1e-9);
    rowPairs.clear();
    QList<qsizetype> assignedSong(library.size(), -1);
    QList<qsizetype> assignedLibrary(songs.size(), -1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (assigned[r] >= 0) {
            assignedSong[rows[r]] = assigned[r];
            assignedLibrary[assigned[r]] = rows[r];
        }
    }
    // A pair that another song would explain about as well is a guess.
    auto ambiguous = [&](qsizetype i) {
        const qsizetype j = assignedSong[i];
        const double own = scoreOf(i, j)->value;
        for (auto [it, to] = candidatesOf(i); it != to; ++it) {
            const qsizetype other = it->song;
            if (other == j || !open(other) || !allowed(it->score))
                continue;
            const qsizetype holder = assignedLibrary[other];
            double alternative = it->score.value;
            if (holder >= 0) {
                // Swapping with the other song's track.
                const Score *swapped = scoreOf(holder, j);
                if (!swapped || !allowed(*swapped))
                    continue;
                alternative += swapped->value - scoreOf(holder, other)->value;
            }
            if (alternative > own - AmbiguityMargin)
                return true;
        }
        return false;
    };
    QList<qsizetype> unambiguous;
    for (qsizetype i : rows) {
        if (assignedSong[i] >= 0 && !ambiguous(i))
            unambiguous.append(i);
    }
    for (qsizetype i : unambiguous)
        place(i, assignedSong[i]);

    // 3. What is left pairs by its numbers alone, unless title and length
    // both contradict the song, or its title contradicts it and names
    // another song.
    for (qsizetype i = 0; i < library.size(); ++i) {
        if (songOf[i] >= 0)
            continue;
        const auto [from, to] = candidatesOf(i);
        const bool titleNamesASong = std::any_of(from, to, [](const Candidate &candidate) { return candidate.score.titleAgrees; });
        for (auto it = from; it != to; ++it) {
            const Score &score = it->score;
            const bool distrusted = score.contradicted() || (score.titleContradicts && titleNamesASong);
            if (libraryOfSong[it->song] < 0 && score.numbersFind && !distrusted) {
                place(i, it->song);
                break;
            }
        }
    }

    auto leftOf = [&](qsizetype i) -> Left {
        const auto [from, to] = candidatesOf(i);
        // The song its title names, then the one its numbers name.
        const Candidate *titled = nullptr;
        for (auto it = from; it != to; ++it) {
            if (it->score.titleAgrees && (!titled || it->score.value > titled->score.value))
                titled = &*it;
        }
        if (titled) {
            if (libraryOfSong[titled->song] >= 0)
                return {LeftReason::SongTaken, titled->song};
            if (titled->score.durationContradicts)
                return {LeftReason::LengthDiffers, titled->song, *library[i].duration - *songs[titled->song].duration};
            return {LeftReason::Ambiguous, titled->song};
        }
        for (auto it = from; it != to; ++it) {
            if (it->score.numbersFind && libraryOfSong[it->song] >= 0)
                return {LeftReason::SongTaken, it->song};
        }
        if (library[i].name.normalized.isEmpty() && library[i].track == 0)
            return {LeftReason::NothingToGoBy};
        return {LeftReason::NoSuchTitle};
    };

    Result result;
    for (qsizetype i = 0; i < library.size(); ++i) {
        const qsizetype j = songOf[i];
        if (j < 0) {
            result.unpaired.append(i);
            result.left.append(leftOf(i));
            continue;
        }
        const Score &score = *scoreOf(i, j);
        const Reason reason = score.numbersFind ? Reason::Numbers : Reason::Evidence;
        result.pairs.append({i, j, reason, score.evidence, confidenceOf(score.value)});
    }
    if (progress)
        progress->setCompletedUnitCount(library.size());
    return result;
}
