#pragma once

#include "platform/UrlSession.h"

#include <QString>

//! How matching many albums asks the store without burdening it: answers
//! kept on disk for a day, so that asking again costs the store nothing; at
//! most 20 requests a minute to the public service (its documented limit),
//! spread out; a refusal as too many requests waited out.
namespace PoliteStoreSession {

//! At most this many requests a minute go to the public service.
constexpr int PublicRequestsPerMinute = 20;

//! The session configuration for matching against the store at \a host:
//! \a base (its timeouts and limits) with the cache, spacing and retries.
UrlSession::Configuration configuration(const QString &host, const UrlSession::Configuration &base = UrlSession::Configuration());
//! Where matching keeps the store's answers.
QString cacheDirectory();

}
