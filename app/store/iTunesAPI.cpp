/*
 * Builds the addresses of store requests and turns the store's answers into albums with their
 * tracks, or into an error. Both address builders refresh the trusted certificates and read the
 * shared preferences before composing the text, then pass it through one strict check. An answer
 * goes from bytes to a JSON object, is searched for an error text, and then has its entries
 * grouped by collection id. Inside this namespace Error is the store's enum, while ::Error is the
 * platform type that carries it.
 */
#include "iTunesAPI.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "platform/UrlSession.h"
#include "preferences/Preferences.h"
#include "store/FieldMap.h"
#include "store/StoreDateFormatter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

namespace iTunesAPI {

namespace {

QByteArray storeAddress(const Preferences &preferences, const char *scheme, const char *pathAndKey)
{
    return QByteArray(scheme) + "://" + preferences.storeHost().toUtf8() + pathAndKey;
}

// The caller's text goes between the two parameters: with the store "us", "&limit=200" and English
// tags on, the result is "&country=us&limit=200&lang=en".
QByteArray countryAndLanguage(const Preferences &preferences, const QByteArray &between)
{
    return "&country=" + preferences.iTunesStore().toUtf8() + between + (preferences.useEnglishTags() ? "&lang=en" : "");
}

//! Strictly, so that a text that is not a valid address gives none.
std::optional<QUrl> address(const QByteArray &text)
{
    QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

ErrorPtr jsonReaderError(const QJsonParseError &error)
{
    return ::Error::make(::ErrorDomain::Cocoa, CocoaErrorCode::PropertyListReadCorrupt,
                       {
                           //: Error message: a store answer is not JSON.
                           {ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The data couldn’t be read because it isn’t in the correct format.")},
                           {ErrorKey::LocalizedFailureReason, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset)},
                       });
}

Error errorForMessage(const QString &message)
{
    // The store's message is compared whole, so any other wording ends as UnknownError.
    if (message == QLatin1StringView("Invalid value(s) for key(s): [country]"))
        return Error::InvalidCountryCode;
    if (message == QLatin1StringView("Invalid value(s) for key(s): [language]"))
        return Error::InvalidLanguageCode;
    return Error::UnknownError;
}

bool isTextEqual(const QJsonValue &value, QLatin1StringView text)
{
    return value.isString() && value.toString() == text;
}

}

std::optional<QByteArray> encodedSearchTerm(const QString &term)
{
    // A lone surrogate has no UTF-8 form and would be replaced by another character, changing the
    // search.
    if (!QStringView(term).isValidUtf16())
        return std::nullopt;
    // The plus signs are put in before the encoding and are escaped like the rest: "a b" becomes
    // "a+b" and then "%61%2B%62".
    const QByteArray bytes = QString(term).replace(QLatin1Char(' '), QLatin1Char('+')).toUtf8();
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        // char may be signed; without the cast a byte such as 0xC3 could be negative and index
        // outside the digits. As 195 it gives "C" and "3".
        const auto value = static_cast<unsigned char>(byte);
        encoded.append('%').append(hex[value >> 4]).append(hex[value & 0x0f]);
    }
    return encoded;
}

ErrorPtr makeError(Error error)
{
    return ::Error::make(ErrorDomain, static_cast<int>(error));
}

// Domain and range are both checked before the cast, so a foreign error, or a code without a case,
// never becomes an enum value.
std::optional<Error> storeError(const ErrorPtr &error)
{
    if (!error || error->domain() != ErrorDomain || error->code() < 0 || error->code() > static_cast<int>(Error::UnknownError))
        return std::nullopt;
    return static_cast<Error>(error->code());
}

ErrorPtr trustStoreCertificates()
{
    const QString path = Preferences::sharedPreferences()->storeTrustedCertificates();
    if (path.isEmpty())
        return nullptr;
    return UrlSession::addTrustedCertificates(path);
}

std::optional<QUrl> searchURLForTerm(const QString &term)
{
    const std::optional<QByteArray> encoded = encodedSearchTerm(term);
    // An empty term encodes to empty bytes, which is not the same as the missing value for invalid
    // text; both stop here.
    if (!encoded || encoded->isEmpty())
        return std::nullopt;
    trustStoreCertificates();
    const Preferences &preferences = *Preferences::sharedPreferences();
    return address(storeAddress(preferences, "https", "/search?term=") + *encoded + "&media=music&entity=album&limit="
                   + QByteArray::number(preferences.numberOfSearchResults()) + countryAndLanguage(preferences, {}));
}

QUrl lookupURLForId(quint64 id)
{
    trustStoreCertificates();
    const Preferences &preferences = *Preferences::sharedPreferences();
    // An invalid address fails as soon as it is sent (BadURL).
    return address(storeAddress(preferences, "http", "/lookup?id=") + QByteArray::number(id) + "&entity=song"
                   + countryAndLanguage(preferences, "&limit=200"))
        .value_or(QUrl());
}

ParseResult parseAPIData(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {{}, jsonReaderError(parseError)};
    if (!document.isObject())
        return {{}, makeError(Error::UnknownError)};
    const QJsonObject answer = document.object();

    // The error text is looked for before the results, so an answer that has both counts as
    // failed.
    const QJsonValue message = answer.value(QLatin1StringView("errorMessage"));
    if (message.isString())
        return {{}, makeError(errorForMessage(message.toString()))};

    const QJsonValue results = answer.value(QLatin1StringView("results"));
    const QJsonArray entries = results.toArray();
    // True for an empty array as well, so an answer without hits goes on and gives an empty list.
    const bool allObjects = std::all_of(entries.begin(), entries.end(), [](const QJsonValueConstRef &entry) { return entry.isObject(); });
    // Results that are missing, not an array or mixed with other values give neither albums nor an
    // error.
    if (!results.isArray() || !allObjects)
        return {};

    QMap<quint64, std::shared_ptr<Album>> albums;
    for (const QJsonValueConstRef &entry : entries) {
        const FieldMap map = FieldMap::fromJsonObject(entry.toObject());
        const std::optional<quint64> id = map.unsignedInteger(Field::CollectionId);
        if (!id)
            continue;
        // operator[] inserts a null pointer for a new id, and the reference lets the album be
        // stored in place.
        std::shared_ptr<Album> &album = albums[*id];
        if (!album) {
            album = Album::fromFieldMap(map);
            if (!album) {
                // Takes out the null entry just inserted, which would otherwise be among the
                // returned albums. The reference is dead from here on, hence the continue; a later
                // entry with the same id may still build the album.
                albums.remove(*id);
                continue;
            }
        }
        // An entry for the collection itself fails this test: it can create the album but adds no
        // track. A missing wrapper type or kind fails it too.
        if (isTextEqual(map.value(Field::WrapperType), QLatin1StringView("track")) && isTextEqual(map.value(Field::Kind), QLatin1StringView("song"))) {
            if (const std::shared_ptr<Track> track = Track::fromFieldMap(map))
                album->addTrack(track);
        }
    }
    return {albums.values(), nullptr};
}

const StoreDateFormatter &storeDateFormatter()
{
    static const StoreDateFormatter formatter;
    return formatter;
}

}
