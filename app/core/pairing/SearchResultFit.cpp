#include "SearchResultFit.h"

#include "TextSimilarity.h"
#include "TrackPairing.h"
#include "catalogue/SearchResult.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A letter or two amiss still agrees; "Greatest Hits Vol. 2" and "Greatest Hits" do not.
constexpr double NameAgrees = 0.8;

bool namesAgree(const TextSimilarity::Text &a, const TextSimilarity::Text &b)
{
    return TextSimilarity::similarity(a, b) >= NameAgrees;
}

//! The shorter text's words appear, in order and together, in the longer one's.
bool namesAmongOthers(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString &shorter = a.size() < b.size() ? a : b;
    const QString &longer = a.size() < b.size() ? b : a;
    return (u' ' + longer + u' ').contains(u' ' + shorter + u' ');
}

bool artistsAgree(const TextSimilarity::Text &track, const TextSimilarity::Text &album)
{
    return namesAgree(track, album) || namesAmongOthers(track.normalized, album.normalized);
}

}

SearchResultFit SearchResultFit::of(const QList<LibraryTrackDescription> &tracks, const SearchResult &result)
{
    const TextSimilarity::Text albumName = TextSimilarity::prepared(result.name());
    const TextSimilarity::Text artistName = TextSimilarity::prepared(result.artistName());
    // The store names a compilation's artist so; its songs are by anyone.
    const bool compilation = artistName.normalized == QLatin1String("various artists");

    const auto artistAgrees = [&artistName](const std::optional<QString> &tag) {
        return tag && artistsAgree(TextSimilarity::prepared(*tag), artistName);
    };

    // The year where the user lives, as the tags get it.
    const QDate released = result.releaseDate().toLocalTime().date();

    SearchResultFit fit;
    for (const LibraryTrackDescription &track : tracks) {
        const bool hasArtist = track.artist || track.albumArtist;
        if (!track.album && !hasArtist)
            continue;
        ++fit.judged;
        const bool albumFits = !track.album || namesAgree(TextSimilarity::prepared(*track.album), albumName);
        // Either artist tag may name the album's artist: a compilation's songs carry their own.
        const bool artistFits = !hasArtist || compilation || artistAgrees(track.artist) || artistAgrees(track.albumArtist);
        const bool numberFits = !track.trackNumber || result.trackCount() <= 0 || *track.trackNumber <= result.trackCount();
        // A year apart still fits: a release late in December, a rip's guess.
        const bool yearFits = !track.year || !released.isValid() || std::abs(*track.year - released.year()) <= 1;
        if (albumFits && artistFits && numberFits && yearFits)
            ++fit.fitting;
    }
    if (result.trackCount() > 0)
        fit.fitting = std::min<qsizetype>(fit.fitting, result.trackCount());
    return fit;
}

SearchResultFit SearchResultFit::ofSongs(const QList<LibraryTrackDescription> &tracks, const Album &album)
{
    SearchResultFit fit;
    fit.judged = tracks.size();
    const TrackPairing::Evidence telling = TrackPairing::EvidenceKind::Title | TrackPairing::EvidenceKind::Duration;
    for (const TrackPairing::Pair &pair : TrackPairing::pair(tracks, album).pairs) {
        if (pair.evidence & telling)
            ++fit.fitting;
    }
    return fit;
}

qsizetype SearchResultFit::best(const QList<SearchResultFit> &fits)
{
    qsizetype best = -1;
    bool alike = false;
    for (qsizetype i = 0; i < fits.size(); ++i) {
        if (fits.at(i).fitting == 0)
            continue;
        if (best < 0 || fits.at(i).fitting > fits.at(best).fitting) {
            best = i;
            alike = false;
        } else if (fits.at(i).fitting == fits.at(best).fitting) {
            alike = true;
        }
    }
    return alike ? -1 : best;
}

QList<qsizetype> SearchResultFit::toTellApart(const QList<SearchResultFit> &fits)
{
    qsizetype highest = 0;
    for (const SearchResultFit &fit : fits)
        highest = std::max(highest, fit.fitting);
    QList<qsizetype> alike;
    for (qsizetype i = 0; i < fits.size() && highest > 0; ++i) {
        if (fits.at(i).fitting == highest)
            alike.append(i);
    }
    return alike.size() < 2 ? QList<qsizetype>() : alike;
}
