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

//! The session's error for an HTTP error status of the store: 403 and 429
//! say that the store is limiting requests and when to try again. Any other
//! error as it is.
ErrorPtr requestError(const ErrorPtr &error);

}
