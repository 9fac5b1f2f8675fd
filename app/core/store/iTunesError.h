#pragma once

#include "platform/Error.h"

#include <optional>

//! The store catalogue's own errors, and the words for what its requests
//! can meet.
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
//! The store error of the answer's "errorMessage" text: the case it names
//! exactly, else UnknownError with the text.
ErrorPtr errorForMessage(const QString &message);

//! The session's error of a store request in words. An HTTP error status
//! keeps its domain and code and says what it means for the store, with
//! the status in brackets ("The store is not available right now (503).")
//! followed by \a storeMessage, the store's own "errorMessage" when the
//! answer had one; 403 and 429 say instead that the store is limiting
//! requests and when to try again. Other errors as they are.
ErrorPtr requestError(const ErrorPtr &error, const QString &storeMessage = {});

}
