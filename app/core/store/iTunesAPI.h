#pragma once

#include "platform/Error.h"
#include "platform/UrlSession.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class Album;
class StoreDateFormatter;
struct StoreSettings;

//! The store catalogue's protocol: request addresses, the answer parser and
//! the store's errors. Holds no state; the settings are handed in.
namespace iTunesAPI {

//! The store's error answers. Handed on as a platform error with the domain
//! ErrorDomain and the case's number as code.
enum class Error : int {
    InvalidCountryCode,
    InvalidLanguageCode,
    UnknownError,
};

inline const QString ErrorDomain = QStringLiteral("Sorrelby.iTunesAPI.Error");

//! The platform error for \a error, described in words; \a message is
//! the store's own text, when it gave one.
ErrorPtr makeError(Error error, const QString &message = {});
//! The store error that \a error stands for, if it is one.
std::optional<Error> storeError(const ErrorPtr &error);

//! The term as a search address carries it: every UTF-8 byte as %XX (upper
//! case), after spaces became "+". Nothing for text that is not valid Unicode.
std::optional<QByteArray> encodedSearchTerm(const QString &term);

//! The album search for \a term: https, "Store Host", then term, media,
//! entity, limit, country and, with "Use English Tags", lang. Nothing for
//! an empty term or one that is not valid Unicode. QUrl keeps letters,
//! digits and "-._~" unescaped, an equivalent form of the same address.
std::optional<QUrl> searchURLForTerm(const QString &term, const StoreSettings &settings);
//! The song lookup of album \a id: https, "Store Host", then id, entity,
//! country, limit 200 and, with "Use English Tags", lang.
QUrl lookupURLForId(quint64 id, const StoreSettings &settings);

//! \a configuration as the store's requests need it: an HTTP error status
//! fails, so that searchAnswer and lookupAnswer can tell it.
UrlSession::Configuration sessionConfiguration(UrlSession::Configuration configuration = {});

//! Adds the certificates of the PEM file at \a path ("Store Trusted
//! Certificates") to the process-wide trusted roots, for every session.
//! Nothing when the path is empty.
ErrorPtr trustStoreCertificates(const QString &path);

//! The albums of an answer, or the error that it stands for.
struct ParseResult {
    QList<std::shared_ptr<Album>> albums;
    ErrorPtr error;
};

//! Reads one answer of the store. Fails with the JSON reader's error
//! (Cocoa domain, 3840), with UnknownError for JSON that is not an object,
//! and with the store error of an "errorMessage" text. Otherwise one album
//! per collection id, built from the first entry that names it, with the
//! songs of the answer in disc and track order; an entry from which the
//! album cannot be built is skipped, song and all. The albums come in
//! ascending id order, which callers must not rely on.
ParseResult parseAPIData(const QByteArray &data);
//! parseAPIData for a search that asked for \a limit albums: at most that
//! many (as the store reads it, 1 to 200), those the answer names first;
//! entries of further albums are not read.
ParseResult parseSearchAnswer(const QByteArray &data, qint64 limit);
//! parseAPIData for the lookup of album \a id: exactly that album with its
//! songs. Entries of other albums are not read; an answer without the album
//! fails with "The store's answer holds no album."
ParseResult parseLookupAnswer(const QByteArray &data, quint64 id);

//! What a search request delivered (the session's body and error), read:
//! the store's own error answer whatever the HTTP status, else the
//! session's error (403 and 429 saying that the store is limiting requests
//! and when to try again), else parseSearchAnswer of the body.
ParseResult searchAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, qint64 limit);
//! The same for a lookup, with parseLookupAnswer.
ParseResult lookupAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, quint64 id);

//! The one date reader of the process.
const StoreDateFormatter &storeDateFormatter();

}
