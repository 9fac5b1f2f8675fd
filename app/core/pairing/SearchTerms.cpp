/*
 * Turns the tags of a group of tracks into a short list of search texts, most specific first. Each
 * album tag is cleaned before the votes are counted, so differently marked copies of one album
 * count together. Artist tags are counted as they are, and the winners are then combined.
 */
#include "SearchTerms.h"

#include <QHash>
#include <QRegularExpression>

QString SearchTerms::cleanedAlbum(const QString &album)
{
    // Brackets whose words say an edition, a mastering, a year or a disc; a
    // bracket of anything else ("(What's the Story) Morning Glory") stays.
    static const QRegularExpression editionBrackets(
        QStringLiteral("\\s*[(\\[{][^)\\]}]*\\b(edition|deluxe|remaster\\w*|expanded|anniversary|bonus|special|"
                       "explicit|clean|version|reissue|mono|stereo|disc|cd|\\d{4})\\b[^)\\]}]*[)\\]}]"),
        QRegularExpression::CaseInsensitiveOption);
    // A disc marker at the end: "Disc 1", "CD2", "- Disk 2", "(CD 1)" was taken above.
    static const QRegularExpression discSuffix(QStringLiteral("[\\s,:\u2013\u2014-]*\\b(disc|disk|cd)\\s*\\d+\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString cleaned = album;
    cleaned.remove(editionBrackets);
    // The pattern is anchored to the end, so brackets must go first: "Night Ferry CD2 (Deluxe)"
    // becomes "Night Ferry CD2", then "Night Ferry".
    cleaned.remove(discSuffix);
    cleaned = cleaned.simplified();
    return cleaned.isEmpty() ? album.simplified() : cleaned;
}

QStringList SearchTerms::forTracks(const QList<LibraryTrackDescription> &tracks)
{
    QStringList albums;
    QStringList artists;
    for (const LibraryTrackDescription &track : tracks) {
        if (track.album)
            albums.append(cleanedAlbum(*track.album));
        // One vote per track; the album artist goes first, since track artists can vary within an
        // album.
        if (track.albumArtist)
            artists.append(*track.albumArtist);
        else if (track.artist)
            artists.append(*track.artist);
    }
    const QString album = mostCommon(albums);
    const QString artist = mostCommon(artists);
    QStringList terms;
    auto add = [&terms](const QString &term) {
        // An album named after its artist would otherwise give the same term twice.
        if (!term.isEmpty() && !terms.contains(term))
            terms.append(term);
    };
    if (!album.isEmpty() && !artist.isEmpty())
        add(album + QLatin1Char(' ') + artist);
    add(album);
    add(artist);
    return terms;
}

QString SearchTerms::mostCommon(const QStringList &values)
{
    QHash<QString, int> counts;
    // Tags are compared exactly, so spellings that differ only in letter case split the votes.
    for (const QString &value : values)
        ++counts[value];
    QString best;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const int bestCount = counts.value(best);
        if (best.isEmpty() || it.value() > bestCount || (it.value() == bestCount && it.key() < best))
            best = it.key();
    }
    return best;
}
