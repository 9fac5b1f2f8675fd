/*
 * Answers requests from a fixed catalogue in the manner of a music store's search service.
 * respond() picks a handler by path; search() and lookup() first let readOptions() check the
 * shared parameters, then build JSON entries with the helpers at the top. The addresses in those
 * entries start with the request's baseUrl and lead back to cover() and storePage(), so their
 * formats must stay in step with what these two parse. control() is the handler that changes
 * state: it edits the fault plan.
 */
#include "StoreService.h"

#include "CoverRenderer.h"
#include "FaultPlan.h"
#include "HttpRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Gives the path that cover() takes apart again: collection 42 at side 60 becomes
// /image/42/60x60bb.jpg. The marker %3 occurs twice and one arg() fills both.
QString artworkUrl(const QString &baseUrl, qint64 collectionId, int side)
{
    return QStringLiteral("%1/image/%2/%3x%3bb.jpg").arg(baseUrl).arg(collectionId).arg(side);
}

QString albumName(const CatalogueAlbum &album, bool english)
{
    return english && !album.englishCollectionName.isEmpty() ? album.englishCollectionName : album.collectionName;
}

// The catalogue holds a single English album name, so it stands in for both the plain and the
// censored one.
QString albumCensoredName(const CatalogueAlbum &album, bool english)
{
    return english && !album.englishCollectionName.isEmpty() ? album.englishCollectionName : album.collectionCensoredName;
}

// A guest on the album keeps the name as given, because there is no English variant for anyone but
// the album's artist.
QString artistName(const CatalogueAlbum &album, const QString &name, bool english)
{
    // The English variant names the album's artist; a song by that artist gets it too.
    return english && !album.englishArtistName.isEmpty() && name == album.artistName ? album.englishArtistName : name;
}

// The keys the service gives for an album and for a song share these.
void insertCollectionFields(QJsonObject &entry, const CatalogueAlbum &album, const QString &baseUrl, bool english)
{
    // This is the album's artist even in a song entry, where artistName may name somebody else.
    entry.insert(QLatin1String("artistId"), album.artistId);
    entry.insert(QLatin1String("collectionId"), album.collectionId);
    entry.insert(QLatin1String("collectionName"), albumName(album, english));
    entry.insert(QLatin1String("collectionCensoredName"), albumCensoredName(album, english));
    // The key is left out altogether when there is no such name, so clients see it as absent, not
    // empty.
    if (!album.collectionArtistName.isEmpty())
        entry.insert(QLatin1String("collectionArtistName"), album.collectionArtistName);
    // Both page addresses are answered by storePage(), which reads the id from the part after the
    // second slash.
    entry.insert(QLatin1String("artistViewUrl"), QStringLiteral("%1/artist/%2").arg(baseUrl).arg(album.artistId));
    entry.insert(QLatin1String("collectionViewUrl"), QStringLiteral("%1/album/%2").arg(baseUrl).arg(album.collectionId));
    entry.insert(QLatin1String("artworkUrl60"), artworkUrl(baseUrl, album.collectionId, 60));
    entry.insert(QLatin1String("artworkUrl100"), artworkUrl(baseUrl, album.collectionId, 100));
    entry.insert(QLatin1String("collectionExplicitness"), album.collectionExplicitness);
    entry.insert(QLatin1String("country"), album.country);
    entry.insert(QLatin1String("releaseDate"), album.releaseDate);
    entry.insert(QLatin1String("primaryGenreName"), album.primaryGenreName);
}

QJsonObject collectionEntry(const CatalogueAlbum &album, const QString &baseUrl, bool english)
{
    // The track count here is the number of songs the catalogue holds for the album, whereas a
    // song entry gives the count stored with the track.
    QJsonObject entry{{QLatin1String("wrapperType"), QStringLiteral("collection")},
                      {QLatin1String("collectionType"), QStringLiteral("Album")},
                      {QLatin1String("artistName"), artistName(album, album.artistName, english)},
                      {QLatin1String("trackCount"), album.tracks.size()},
                      {QLatin1String("copyright"), album.copyright}};
    insertCollectionFields(entry, album, baseUrl, english);
    return entry;
}

QJsonObject trackEntry(const CatalogueAlbum &album, const CatalogueTrack &track, const QString &baseUrl, bool english)
{
    // The shared collection fields are inserted afterwards. Inserting a key again replaces its
    // value, so a key listed here must not also be set by insertCollectionFields().
    QJsonObject entry{{QLatin1String("wrapperType"), QStringLiteral("track")},
                      {QLatin1String("kind"), QStringLiteral("song")},
                      {QLatin1String("trackId"), track.trackId},
                      {QLatin1String("artistName"), artistName(album, track.artistName, english)},
                      {QLatin1String("trackName"), english && !track.englishTrackName.isEmpty() ? track.englishTrackName : track.trackName},
                      {QLatin1String("trackCensoredName"), english && !track.englishTrackName.isEmpty() ? track.englishTrackName : track.trackCensoredName},
                      {QLatin1String("trackViewUrl"), QStringLiteral("%1/album/%2?i=%3").arg(baseUrl).arg(album.collectionId).arg(track.trackId)},
                      {QLatin1String("trackExplicitness"), track.trackExplicitness},
                      {QLatin1String("discCount"), track.discCount},
                      {QLatin1String("discNumber"), track.discNumber},
                      {QLatin1String("trackCount"), track.trackCount},
                      {QLatin1String("trackNumber"), track.trackNumber},
                      {QLatin1String("trackTimeMillis"), track.trackTimeMillis},
                      {QLatin1String("isStreamable"), true}};
    insertCollectionFields(entry, album, baseUrl, english);
    return entry;
}

// Every word of the term must occur in one of the names, ignoring case.
// The client sends spaces as "+" and then escapes that "+" as %2B, so a
// decoded "+" separates words too.
QStringList termWords(const QString &term)
{
    // A run of separators counts as one: "blue+ sky" gives two words, and a term of nothing but
    // "+" and spaces gives none.
    static const QRegularExpression separators(QStringLiteral("[\\s+]+"));
    return term.split(separators, Qt::SkipEmptyParts);
}

// The words may be spread over different names. Joining with a line break keeps a word from
// matching across the end of one name and the start of the next, since termWords() leaves no white
// space in a word. An empty word list matches everything, so search() deals with that case first.
bool matches(const QStringList &words, const QStringList &names)
{
    const QString haystack = names.join(QLatin1Char('\n'));
    return std::all_of(words.begin(), words.end(), [&](const QString &word) {
        return haystack.contains(word, Qt::CaseInsensitive);
    });
}

// Both language variants are searched whatever language the answer uses. Empty names add just an
// empty line to the searched text.
QStringList albumNames(const CatalogueAlbum &album)
{
    return {album.collectionName, album.collectionCensoredName, album.artistName,
            album.collectionArtistName, album.englishCollectionName, album.englishArtistName};
}

QByteArray htmlPage(const QString &title, const QStringList &lines)
{
    // Titles and names are escaped because they may contain "<" or "&". The single arg() fills
    // both the title and the heading.
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h1>%1</h1><ul>")
                       .arg(title.toHtmlEscaped());
    for (const QString &line : lines)
        html += QStringLiteral("<li>%1</li>").arg(line.toHtmlEscaped());
    html += QStringLiteral("</ul></body></html>");
    return html.toUtf8();
}

} // namespace

// The plan is held by reference, so it must outlive the service, and changes made by control()
// reach the caller's own object.
StoreService::StoreService(Catalogue catalogue, FaultPlan &faults)
    : m_catalogue(std::move(catalogue))
    , m_faults(faults)
{
}

// The path arrives decoded and without its query. Fixed paths must match exactly, so "/search/"
// gives 404, while images and pages match by prefix and have their ids checked in the handler.
HttpResponse StoreService::respond(const HttpRequest &request)
{
    if (request.method != "GET")
        return HttpResponse::text(405, "Only GET is served.\n");
    if (request.path == QLatin1String("/search"))
        return search(request);
    if (request.path == QLatin1String("/lookup"))
        return lookup(request);
    if (request.path.startsWith(QLatin1String("/image/")))
        return cover(request);
    if (request.path.startsWith(QLatin1String("/album/")) || request.path.startsWith(QLatin1String("/artist/")))
        return storePage(request);
    if (request.path == QLatin1String("/_control"))
        return control(request);
    return HttpResponse::text(404, "Not found.\n");
}

// Echoes the query back next to the name of the bad key, which is the name shown to the client and
// may differ from the parameter: a bad lang is reported as "language".
HttpResponse StoreService::invalidValue(const HttpRequest &request, const QString &key)
{
    QJsonObject parameters;
    for (const auto &[name, value] : request.query) {
        // The first value of a repeated key is kept, the same one that queryValue() reads. A plain
        // insert would keep the last.
        if (!parameters.contains(name))
            parameters.insert(name, value);
    }
    return HttpResponse::json(400, {{QLatin1String("errorMessage"), QStringLiteral("Invalid value(s) for key(s): [%1]").arg(key)},
                                    {QLatin1String("queryParameters"), parameters}});
}

// An empty list is a normal answer with status 200 and a resultCount of 0.
HttpResponse StoreService::results(const QList<QJsonObject> &results)
{
    QJsonArray array;
    for (const QJsonObject &result : results)
        array.append(result);
    return HttpResponse::json(200, {{QLatin1String("resultCount"), array.size()}, {QLatin1String("results"), array}});
}

// An empty return means that all is well and the options are filled in; otherwise the value is the
// finished error answer, which the caller returns at once. Parameters that are absent leave the
// defaults of Options alone.
std::optional<HttpResponse> StoreService::readOptions(const HttpRequest &request, Options &options) const
{
    // Like the service: a missing country is the United States, any case is accepted.
    const QString country = request.queryValue(u"country").value_or(QStringLiteral("US"));
    // The length is checked as well because codeToTerritory() also knows three-digit codes. The
    // country is validated but not stored, so it does not change which entries are found.
    if (country.size() != 2 || QLocale::codeToTerritory(country.toUpper()) == QLocale::AnyTerritory)
        return invalidValue(request, QStringLiteral("country"));

    if (const std::optional<QString> lang = request.queryValue(u"lang")) {
        // The region is optional and not looked up: "en-US" and "en_gb" both count as "en", while
        // "eng" does not fit the form.
        static const QRegularExpression form(QStringLiteral("^([A-Za-z]{2})(?:[_-][A-Za-z]{2})?$"));
        const QRegularExpressionMatch match = form.match(*lang);
        const QLocale::Language language = match.hasMatch() ? QLocale::codeToLanguage(match.captured(1).toLower()) : QLocale::AnyLanguage;
        if (language == QLocale::AnyLanguage)
            return invalidValue(request, QStringLiteral("language"));
        options.english = language == QLocale::English;
    }

    // Out-of-range limits are brought into range, as the service does.
    if (const std::optional<QString> limit = request.queryValue(u"limit")) {
        bool ok = false;
        const int value = limit->toInt(&ok);
        // A limit of 0 or -5 becomes 1 and one above maximumLimit becomes maximumLimit. Text that
        // is not a number is ignored and the default stays.
        if (ok)
            options.limit = std::clamp(value, 1, maximumLimit);
    }
    return std::nullopt;
}

// Scans the catalogue in its own order and stops when the limit is reached, so the order of the
// albums decides which matches a small limit lets through.
HttpResponse StoreService::search(const HttpRequest &request) const
{
    Options options;
    if (std::optional<HttpResponse> error = readOptions(request, options))
        return *error;
    const QString media = request.queryValue(u"media").value_or(QStringLiteral("music"));
    if (media != QLatin1String("music") && media != QLatin1String("all"))
        return invalidValue(request, QStringLiteral("media"));
    const QString entity = request.queryValue(u"entity").value_or(QStringLiteral("song"));
    const bool albums = entity == QLatin1String("album");
    if (!albums && entity != QLatin1String("song"))
        return invalidValue(request, QStringLiteral("entity"));

    const QStringList words = termWords(request.queryValue(u"term").value_or(QString()));
    QList<QJsonObject> found;
    // Without words matches() would accept every entry, so a missing or blank term ends here with
    // no results.
    if (words.isEmpty())
        return results(found);
    for (const CatalogueAlbum &album : m_catalogue.albums()) {
        if (albums) {
            if (matches(words, albumNames(album)))
                found.append(collectionEntry(album, request.baseUrl, options.english));
        } else {
            for (const CatalogueTrack &track : album.tracks) {
                // The limit is tested first, so once the list is full the remaining songs of this
                // album are passed over without comparing names. A song also matches by its
                // album's names.
                if (found.size() < options.limit
                    && matches(words, albumNames(album) << track.trackName << track.englishTrackName << track.artistName))
                    found.append(trackEntry(album, track, request.baseUrl, options.english));
            }
        }
        // Reached after each album in both modes. An album adds at most one entry in album mode,
        // so the list cannot pass the limit there either.
        if (found.size() >= options.limit)
            break;
    }
    return results(found);
}

// Takes a comma-separated list of ids, which may mix albums and songs, and answers them in the
// order given. One bad id turns the whole request into an error, whereas an unknown id merely adds
// nothing.
HttpResponse StoreService::lookup(const HttpRequest &request) const
{
    Options options;
    if (std::optional<HttpResponse> error = readOptions(request, options))
        return *error;
    const QString entity = request.queryValue(u"entity").value_or(QStringLiteral("album"));
    const bool songs = entity == QLatin1String("song");
    if (!songs && entity != QLatin1String("album"))
        return invalidValue(request, QStringLiteral("entity"));

    QList<qint64> ids;
    // Splitting an empty string still gives one empty part, which is not a number, so a missing id
    // is an error. Spaces are trimmed: "12, 34" works, but "12,,34" is refused.
    for (const QString &text : request.queryValue(u"id").value_or(QString()).split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok || id < 0)
            return invalidValue(request, QStringLiteral("id"));
        ids.append(id);
    }

    // The album first, then its songs as the catalogue lists them: the
    // service does not sort them, and clients must not rely on it doing so.
    // As on the service, the limit counts the songs, not the album entry.
    QList<QJsonObject> found;
    for (qint64 id : ids) {
        // Albums are tried before songs, so an id that both used would give the album.
        if (const CatalogueAlbum *album = m_catalogue.albumWithId(id)) {
            found.append(collectionEntry(*album, request.baseUrl, options.english));
            if (songs) {
                // first() must not be asked for more than the list holds, hence the minimum: a
                // limit of 50 on an album of 12 songs takes 12. The limit starts afresh for each
                // album id.
                for (const CatalogueTrack &track : album->tracks.first(std::min<qsizetype>(options.limit, album->tracks.size())))
                    found.append(trackEntry(*album, track, request.baseUrl, options.english));
            }
        } else if (const auto track = m_catalogue.trackWithId(id)) {
            // The lookup gives the album and the song's index in it, and the entry needs both. The
            // limit does not apply to songs asked for by their own id.
            found.append(trackEntry(*track->first, track->first->tracks.at(track->second), request.baseUrl, options.english));
        }
    }
    return results(found);
}

HttpResponse StoreService::cover(const HttpRequest &request) const
{
    // The digit counts keep the conversions below in range: 15 digits fit a qint64 and 5 digits
    // fit an int.
    static const QRegularExpression form(QStringLiteral("^/image/(\\d{1,15})/(\\d{1,5})x(\\d{1,5})bb\\.jpg$"));
    const QRegularExpressionMatch match = form.match(request.path);
    const CatalogueAlbum *album = match.hasMatch() ? m_catalogue.albumWithId(match.captured(1).toLongLong()) : nullptr;
    if (!album)
        return HttpResponse::text(404, "No such cover.\n");
    const int width = match.captured(2).toInt();
    const int height = match.captured(3).toInt();
    // Checked before rendering, so the size of the picture to draw is bounded. Width and height
    // are separate, so 600x300 is accepted.
    if (width < 1 || height < 1 || width > CoverRenderer::maximumSide || height > CoverRenderer::maximumSide)
        return HttpResponse::text(404, "Covers come in sizes from 1x1 to 4000x4000.\n");
    // Like the service's image hosts: a cover's address never shows another picture.
    return {200, QByteArrayLiteral("image/jpeg"), CoverRenderer::jpeg(*album, width, height),
            QByteArrayLiteral("Cache-Control: max-age=31536000, public\r\n")};
}

// Serves a small HTML page for an album, listing its songs, or for an artist, listing the albums.
// The i parameter in song addresses is not read, so such an address shows the album's page.
HttpResponse StoreService::storePage(const HttpRequest &request) const
{
    const bool isAlbum = request.path.startsWith(QLatin1String("/album/"));
    bool ok = false;
    // Section 0 is the empty text before the first slash, so "/album/42" has its id in section 2.
    const qint64 id = request.path.section(QLatin1Char('/'), 2, 2).toLongLong(&ok);
    QStringList lines;
    QString title;
    // The whole catalogue is walked because an artist may have several albums, each adding a line.
    for (const CatalogueAlbum &album : m_catalogue.albums()) {
        if (isAlbum && album.collectionId == id) {
            title = album.collectionName + QStringLiteral(" – ") + album.artistName;
            for (const CatalogueTrack &track : album.tracks)
                lines.append(QStringLiteral("%1-%2 %3 (%4)").arg(track.discNumber).arg(track.trackNumber).arg(track.trackName, track.artistName));
        } else if (!isAlbum && album.artistId == id) {
            title = album.artistName;
            lines.append(album.collectionName);
        }
    }
    // A failed conversion leaves the id at 0, which a catalogue entry might use, so ok is tested
    // as well as the title.
    if (!ok || title.isEmpty())
        return HttpResponse::text(404, "No such page.\n");
    return {200, QByteArrayLiteral("text/html; charset=utf-8"), htmlPage(title, lines)};
}

// Changes the fault plan through query parameters and answers with the plan as it then stands.
// Without parameters it just reports the plan.
HttpResponse StoreService::control(const HttpRequest &request)
{
    // Clearing comes before adding wherever the parameters stand in the query, so one request can
    // replace the rules of a path.
    for (const QString &path : request.queryValues(u"clear"))
        m_faults.clear(path);
    for (const QString &rule : request.queryValues(u"fault")) {
        QString message;
        // The first rule that is refused ends the request. Clears and rules handled before it stay
        // in effect, and the answer lists the resulting plan beside the message.
        if (!m_faults.add(rule, &message))
            return HttpResponse::json(400, {{QLatin1String("errorMessage"), message}, {QLatin1String("faults"), m_faults.toJson()}});
    }
    return HttpResponse::json(200, {{QLatin1String("faults"), m_faults.toJson()}});
}
