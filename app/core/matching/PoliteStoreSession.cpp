/*
 * Builds the session settings for matching by copying the caller's base and overriding its cache,
 * spacing and retry fields. An empty host counts as the public service, where 60,000 ms / 20
 * requests gives 3,000 ms between requests.
 */
#include "PoliteStoreSession.h"

#include "preferences/Preferences.h"

#include <QStandardPaths>

namespace PoliteStoreSession {

UrlSession::Configuration configuration(const QString &host, const UrlSession::Configuration &base)
{
    UrlSession::Configuration configuration = base;
    configuration.cacheDirectory = cacheDirectory();
    configuration.keepAnswersFor = std::chrono::hours(24);
    // Only the public service has the limit; a stand-in or a mirror answers at once.
    if (host.isEmpty() || host == Preferences::DefaultStoreHost)
        configuration.requestSpacing = std::chrono::milliseconds(60'000 / PublicRequestsPerMinute);
    configuration.retriesWhenLimited = 5;
    return configuration;
}

QString cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/store-answers");
}

}
