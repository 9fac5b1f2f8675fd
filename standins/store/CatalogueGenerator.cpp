/*
 * Builds catalogue JSON from arithmetic on the album's index, with no random source, so the output
 * depends on albumCount alone. An outer loop makes the albums, inner loops their discs and tracks,
 * and the words come from three fixed lists. The result carries the fields that
 * Catalogue::fromJson requires and leaves out the optional ones, such as "english". A change to a
 * formula must keep ids unique and dates in the form that loader checks.
 */
#include "CatalogueGenerator.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace CatalogueGenerator {

QByteArray json(int albumCount)
{
    static const QStringList adjectives = {
        QStringLiteral("Silver"), QStringLiteral("Hollow"), QStringLiteral("Quiet"), QStringLiteral("Electric"),
        QStringLiteral("Golden"), QStringLiteral("Northern"), QStringLiteral("Broken"), QStringLiteral("Velvet"),
        QStringLiteral("Crimson"), QStringLiteral("Paper"), QStringLiteral("Wild"), QStringLiteral("Distant")};
    static const QStringList nouns = {
        QStringLiteral("Harbour"), QStringLiteral("Echo"), QStringLiteral("River"), QStringLiteral("Lantern"),
        QStringLiteral("Meadow"), QStringLiteral("Signal"), QStringLiteral("Orchard"), QStringLiteral("Tide"),
        QStringLiteral("Mirror"), QStringLiteral("Comet"), QStringLiteral("Garden"), QStringLiteral("Station")};
    static const QStringList genres = {
        QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Pop"), QStringLiteral("Folk"),
        QStringLiteral("Electronic"), QStringLiteral("Classical")};

    // The remainder picks the adjective and the quotient the noun, so 12 numbers in a row share a
    // noun and phrases repeat after 12 * 12 = 144. For n = 17 that is adjective 5 and noun 1:
    // "Northern Echo".
    const auto phrase = [](qint64 n) {
        return adjectives.at(n % adjectives.size()) + QLatin1Char(' ') + nouns.at((n / adjectives.size()) % nouns.size());
    };

    QJsonArray albums;
    for (int a = 0; a < albumCount; ++a) {
        // Ids stay clear of the bundled catalogue's.
        const qint64 collectionId = 200000 + a;
        // Albums 0 to 3 belong to artist 0, albums 4 to 7 to artist 1. The index is also part of
        // the artist's name, so names stay distinct when the nouns come round again.
        const int artistIndex = a / 4; // four albums per artist
        const QString artist = QStringLiteral("The %1s %2").arg(nouns.at(artistIndex % nouns.size())).arg(artistIndex);
        // The album's index at the end keeps names unique although phrases repeat: album 0 is
        // "Electric Harbour 0", album 2 is "Northern Echo 2".
        const QString name = QStringLiteral("%1 %2").arg(phrase(a * 7 + 3)).arg(a);
        // The first album is as long as a lookup answer gets (limit=200).
        const int discCount = a == 0 ? 4 : a % 5 == 0 ? 2 : 1;
        // Album 0 gets 4 * 50 = 200 tracks. The others have 8 to 14 per disc, so album 5, with two
        // discs, has 2 * 13 = 26.
        const int tracksPerDisc = a == 0 ? 50 : 8 + a % 7;
        // Steps of 997 days, wrapped at 20000, scatter the dates between 1970 and 2024 instead of
        // letting them rise with the id. 997 and 20000 share no factor, so a date first repeats
        // after 20000 albums. Album 1 falls on 1972-09-24.
        const QDate released = QDate(1970, 1, 1).addDays((a * 997) % 20000);

        QJsonArray tracks;
        for (int disc = 1; disc <= discCount; ++disc) {
            for (int number = 1; number <= tracksPerDisc; ++number) {
                // Each album has 1000 ids to itself, which is enough for its 200 tracks at most.
                // Counting by tracks.size() runs on across discs while trackNumber restarts: disc
                // 2, track 1 of album 0 is 200000051. Disc by disc numbering would give
                // duplicates, which Catalogue::fromJson refuses.
                const qint64 trackId = collectionId * 1000 + tracks.size() + 1;
                const QString trackName = phrase(trackId);
                // The playing time lies between 120000 and 359999 ms, from two minutes to just
                // under six.
                tracks.append(QJsonObject{{QLatin1String("trackId"), trackId},
                                          {QLatin1String("discNumber"), disc},
                                          {QLatin1String("discCount"), discCount},
                                          {QLatin1String("trackNumber"), number},
                                          {QLatin1String("trackCount"), tracksPerDisc},
                                          {QLatin1String("trackName"), trackName},
                                          {QLatin1String("trackCensoredName"), trackName},
                                          {QLatin1String("artistName"), artist},
                                          {QLatin1String("trackExplicitness"), QStringLiteral("notExplicit")},
                                          {QLatin1String("trackTimeMillis"), 120000 + (trackId * 7919) % 240000}});
            }
        }
        albums.append(QJsonObject{{QLatin1String("collectionId"), collectionId},
                                  {QLatin1String("artistId"), 90000 + artistIndex},
                                  {QLatin1String("collectionName"), name},
                                  {QLatin1String("collectionCensoredName"), name},
                                  {QLatin1String("artistName"), artist},
                                  {QLatin1String("releaseDate"), released.toString(Qt::ISODate) + QStringLiteral("T08:00:00Z")},
                                  {QLatin1String("primaryGenreName"), genres.at(a % genres.size())},
                                  {QLatin1String("country"), QStringLiteral("USA")},
                                  {QLatin1String("collectionExplicitness"), QStringLiteral("notExplicit")},
                                  {QLatin1String("copyright"), QStringLiteral("\u2117 %1 %2").arg(released.year()).arg(artist)},
                                  {QLatin1String("tracks"), tracks}});
    }
    return QJsonDocument(QJsonObject{{QLatin1String("albums"), albums}}).toJson(QJsonDocument::Compact);
}

} // namespace CatalogueGenerator
