#pragma once

#include "platform/Error.h"
#include "store/Field.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class Album;
class StoreDateFormatter;

//! The store catalogue client: request addresses, the answer parser and the
//! store's errors. Holds no state; settings are read from the shared
//! preferences on every call.
namespace iTunesAPI {

//! The store's error answers. Handed on as a platform error with the domain
//! ErrorDomain and the case's number as code.
enum class Error : int {
    InvalidCountryCode,
    InvalidLanguageCode,
    UnknownError,
};

inline const QString ErrorDomain = QStringLiteral("Sorrelby.iTunesAPI.Error");

ErrorPtr makeError(Error error);
//! The store error that \a error stands for, if it is one.
std::optional<Error> storeError(const ErrorPtr &error);

//! The term as a search address carries it: every UTF-8 byte as %XX (upper
//! case), after spaces became "+". Nothing for text that is not valid Unicode.
std::optional<QByteArray> encodedSearchTerm(const QString &term);

//! The album search for \a term: https, "Store Host", then term, media,
//! entity, limit, country and, with "Use English Tags", lang. Nothing for
//! an empty term or one that is not valid Unicode. QUrl keeps letters,
//! digits and "-._~" unescaped, an equivalent form of the same address.
std::optional<QUrl> searchURLForTerm(const QString &term);
//! The song lookup of album \a id: http, "Store Host", then id, entity,
//! country, limit 200 and, with "Use English Tags", lang.
QUrl lookupURLForId(quint64 id);

//! Adds the certificates named by "Store Trusted Certificates" to the
//! process-wide trusted roots. Called at launch; the address builders call
//! it too, so a changed setting holds for the next request whichever
//! session sends it. Nothing when the setting is empty.
ErrorPtr trustStoreCertificates();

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

//! The one date reader of the process.
const StoreDateFormatter &storeDateFormatter();

}
