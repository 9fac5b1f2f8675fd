#include "iTunesAPI.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "platform/UrlSession.h"
#include "store/FieldMap.h"
#include "store/iTunesType.h"
#include "store/StoreDateFormatter.h"
#include "store/StoreSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <limits>
#include <simdjson.h>

namespace iTunesAPI {

namespace {

QByteArray storeAddress(const StoreSettings &settings, const char *scheme, const char *pathAndKey)
{
    return QByteArray(scheme) + "://" + settings.host.toUtf8() + pathAndKey;
}

QByteArray countryAndLanguage(const StoreSettings &settings, const QByteArray &between)
{
    return "&country=" + settings.country.toUtf8() + between + (settings.useEnglishTags ? "&lang=en" : "");
}

//! Strictly, so that a text that is not a valid address gives none.
std::optional<QUrl> address(const QByteArray &text)
{
    QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

ErrorPtr jsonReaderError(const char *reason)
{
    return ::Error::make(::ErrorDomain::Cocoa, CocoaErrorCode::PropertyListReadCorrupt,
                       {
                           //: Error message: a store answer is not JSON.
                           {ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The data couldn’t be read because it isn’t in the correct format.")},
                           {ErrorKey::LocalizedFailureReason, QString::fromUtf8(reason)},
                       });
}

Error errorForMessage(const QString &message)
{
    if (message == QLatin1StringView("Invalid value(s) for key(s): [country]"))
        return Error::InvalidCountryCode;
    if (message == QLatin1StringView("Invalid value(s) for key(s): [language]"))
        return Error::InvalidLanguageCode;
    return Error::UnknownError;
}

bool isSong(const FieldMap &entry)
{
    return entry.hasText(Field::WrapperType, QLatin1StringView("track")) && entry.hasText(Field::Kind, QLatin1StringView("song"));
}

}

std::optional<QByteArray> encodedSearchTerm(const QString &term)
{
    if (!QStringView(term).isValidUtf16())
        return std::nullopt;
    const QByteArray bytes = QString(term).replace(QLatin1Char(' '), QLatin1Char('+')).toUtf8();
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        encoded.append('%').append(hex[value >> 4]).append(hex[value & 0x0f]);
    }
    return encoded;
}

ErrorPtr makeError(Error error, const QString &message)
{
    QVariantMap userInfo;
    switch (error) {
    case Error::InvalidCountryCode:
        //: Error message: the store refused the store country of the preferences.
        userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store does not know the country chosen in the preferences."));
        //: Error recovery suggestion for an unknown store country.
        userInfo.insert(ErrorKey::LocalizedRecoverySuggestion, QCoreApplication::translate("iTunesAPI", "Please choose another country in the Store preferences."));
        break;
    case Error::InvalidLanguageCode:
        //: Error message: the store refused the language that the program asked for.
        userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store does not know the language asked for."));
        break;
    case Error::UnknownError:
        if (message.isEmpty()) {
            //: Error message: the store answered with an error that it did not explain.
            userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store answered with an error."));
        } else {
            //: Error message: the store answered with an error. %1 is the store's own text (English).
            userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store answered with an error: “%1”.").arg(message));
        }
        break;
    }
    if (!message.isEmpty())
        userInfo.insert(ErrorKey::LocalizedFailureReason, message);
    return ::Error::make(ErrorDomain, static_cast<int>(error), userInfo);
}

std::optional<Error> storeError(const ErrorPtr &error)
{
    if (!error || error->domain() != ErrorDomain || error->code() < 0 || error->code() > static_cast<int>(Error::UnknownError))
        return std::nullopt;
    return static_cast<Error>(error->code());
}

UrlSession::Configuration sessionConfiguration(UrlSession::Configuration configuration)
{
    configuration.errorStatusFails = true;
    return configuration;
}

ErrorPtr trustStoreCertificates(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    return UrlSession::addTrustedCertificates(path);
}

std::optional<QUrl> searchURLForTerm(const QString &term, const StoreSettings &settings)
{
    const std::optional<QByteArray> encoded = encodedSearchTerm(term);
    if (!encoded || encoded->isEmpty())
        return std::nullopt;
    return address(storeAddress(settings, "https", "/search?term=") + *encoded + "&media=music&entity=album&limit="
                   + QByteArray::number(settings.numberOfSearchResults) + countryAndLanguage(settings, {}));
}

QUrl lookupURLForId(quint64 id, const StoreSettings &settings)
{
    // An invalid address fails as soon as it is sent (BadURL).
    return address(storeAddress(settings, "https", "/lookup?id=") + QByteArray::number(id) + "&entity=song"
                   + countryAndLanguage(settings, "&limit=200"))
        .value_or(QUrl());
}

namespace {

//! Which albums of an answer are wanted.
struct Selection {
    std::optional<quint64> id; //!< only this one
    qsizetype limit = std::numeric_limits<qsizetype>::max(); //!< at most this many
};

//! The answer's document, read into \a reader.
ErrorPtr readDocument(simdjson::dom::parser &reader, QByteArrayView data, simdjson::dom::element &document)
{
    // Skipped, as QJsonDocument did: some servers start their JSON with one.
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    if (data.startsWith(byteOrderMark))
        data = data.sliced(byteOrderMark.size());
    if (const simdjson::error_code error = reader.parse(data.data(), size_t(data.size())).get(document))
        return jsonReaderError(simdjson::error_message(error));
    // A lone text or number is no answer; QJsonDocument refused it as JSON.
    if (!document.is_object() && !document.is_array())
        return jsonReaderError("The JSON text is neither an object nor an array.");
    return nullptr;
}

ParseResult parse(const QByteArray &data, const Selection &selection)
{
    // Made for each answer, so that a large one leaves no buffers behind
    // (kept ones gained nothing measurable); the field maps borrow their
    // texts from it.
    simdjson::dom::parser reader;
    simdjson::dom::element document;
    if (ErrorPtr error = readDocument(reader, data, document))
        return {{}, std::move(error)};
    simdjson::dom::object answer;
    if (document.get_object().get(answer) != simdjson::SUCCESS)
        return {{}, makeError(Error::UnknownError)};

    // Of a key given twice the last counts, as with QJsonObject.
    std::optional<simdjson::dom::element> message;
    std::optional<simdjson::dom::element> results;
    for (const simdjson::dom::key_value_pair member : answer) {
        if (member.key == "errorMessage")
            message = member.value;
        else if (member.key == "results")
            results = member.value;
    }
    if (message && message->is_string()) {
        const std::string_view utf8 = message->get_string().value_unsafe();
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        return {{}, makeError(errorForMessage(text), text)};
    }

    simdjson::dom::array entries;
    if (!results || results->get_array().get(entries) != simdjson::SUCCESS)
        return {};
    const bool allObjects = std::all_of(entries.begin(), entries.end(), [](const simdjson::dom::element &entry) { return entry.is_object(); });
    if (!allObjects)
        return {};

    QMap<quint64, std::shared_ptr<Album>> albums;
    for (const simdjson::dom::element entry : entries) {
        const FieldMap map = FieldMap::fromAnswerEntry(entry.get_object().value_unsafe());
        const std::optional<quint64> id = map.unsignedInteger(Field::CollectionId);
        if (!id || (selection.id && *id != *selection.id))
            continue;
        auto found = albums.find(*id);
        if (found == albums.end()) {
            if (albums.size() >= selection.limit)
                continue;
            std::shared_ptr<Album> album = Record<Album>::fromFieldMap(map);
            if (!album)
                continue;
            found = albums.insert(*id, std::move(album));
        }
        if (isSong(map)) {
            if (const std::shared_ptr<Track> track = Record<Track>::fromFieldMap(map))
                (*found)->addTrack(track);
        }
    }
    return {albums.values(), nullptr};
}

bool isStoreLimiting(const ErrorPtr &error)
{
    return error->domain() == ::ErrorDomain::HTTP && (error->code() == 403 || error->code() == 429);
}

//! The session's error for a 403 or 429: the store is limiting requests.
ErrorPtr limitingError(const ErrorPtr &error)
{
    QVariantMap userInfo = error->userInfo();
    //: Error message: the store answers only so many requests a minute and refused this one.
    userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store is limiting requests and did not answer this one."));
    const QDateTime retry = userInfo.value(ErrorKey::RetryAfter).toDateTime().toLocalTime();
    QString suggestion;
    if (!retry.isValid()) {
        //: Error recovery suggestion when the store limits requests and did not say for how long.
        suggestion = QCoreApplication::translate("iTunesAPI", "Please wait a minute and try again.");
    } else {
        // Rounded up: trying at the minute shown must not be too early.
        const QDateTime shown = retry.addSecs(retry.time().second() ? 60 - retry.time().second() : 0);
        const QLocale locale;
        const QString when = shown.date() == QDate::currentDate() ? locale.toString(shown.time(), QLocale::ShortFormat)
                                                                   : locale.toString(shown, QLocale::ShortFormat);
        //: Error recovery suggestion when the store limits requests. %1 is the time (or date and time) from which it answers again.
        suggestion = QCoreApplication::translate("iTunesAPI", "Please try again at %1.").arg(when);
    }
    userInfo.insert(ErrorKey::LocalizedRecoverySuggestion, suggestion);
    return ::Error::make(error->domain(), error->code(), userInfo);
}

ParseResult readAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, const Selection &selection)
{
    ParseResult parsed;
    if (body) {
        parsed = parse(*body, selection);
        // The store's own words on what was wrong, whatever the HTTP status said.
        const std::optional<Error> storeFailure = storeError(parsed.error);
        if (storeFailure && storeFailure != Error::UnknownError)
            return parsed;
    }
    if (error)
        return {{}, isStoreLimiting(error) ? limitingError(error) : error};
    if (!body) {
        //: Error message: a store request ended without an answer.
        const QString description = QCoreApplication::translate("iTunesAPI", "The store sent an empty answer.");
        return {{}, ::Error::make(::ErrorDomain::URL, URLErrorCode::ZeroByteResource, description)};
    }
    if (!parsed.error && selection.id && parsed.albums.isEmpty()) {
        //: Error message: a lookup's answer did not hold the album that was asked for.
        const QString description = QCoreApplication::translate("iTunesAPI", "The store's answer holds no album.");
        return {{}, ::Error::make(::ErrorDomain::URL, URLErrorCode::BadServerResponse, description)};
    }
    return parsed;
}

//! As the store reads a search's limit.
qsizetype searchLimit(qint64 limit)
{
    return qsizetype(std::clamp<qint64>(limit, 1, 200));
}

}

ParseResult parseAPIData(const QByteArray &data)
{
    return parse(data, {});
}

ParseResult parseSearchAnswer(const QByteArray &data, qint64 limit)
{
    return parse(data, {std::nullopt, searchLimit(limit)});
}

ParseResult parseLookupAnswer(const QByteArray &data, quint64 id)
{
    return readAnswer(data, nullptr, {id});
}

ParseResult searchAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, qint64 limit)
{
    return readAnswer(body, error, {std::nullopt, searchLimit(limit)});
}

ParseResult lookupAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, quint64 id)
{
    return readAnswer(body, error, {id});
}

const StoreDateFormatter &storeDateFormatter()
{
    static const StoreDateFormatter formatter;
    return formatter;
}

}
