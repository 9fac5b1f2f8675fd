#include "WindowServices.h"

#include "matching/PoliteStoreSession.h"
#include "preferences/Preferences.h"
#include "store/CertificateTrust.h"
#include "store/StoreSettings.h"
#include "store/iTunesStoreClient.h"

WindowServices WindowServices::forStoreOfSettings(Preferences &preferences, std::shared_ptr<MediaLibrary> library, QObject &context,
                                                  const UrlSession::Configuration &configuration)
{
    // The store's certificate holds for the first request and follows the setting.
    iTunesAPI::followTrustedCertificates(preferences, &context);
    auto store = std::make_shared<iTunesStoreClient>(std::make_unique<UrlSession>(configuration),
                                                     [&preferences] { return StoreSettings::of(preferences); });
    UrlSession::Configuration polite = PoliteStoreSession::configuration(preferences.storeHost());
    // The window keeps what it looked up for the run (SearchResultSongs), not on disk.
    polite.cacheDirectory.clear();
    polite.keepAnswersFor = std::chrono::seconds(0);
    auto songStore = std::make_shared<iTunesStoreClient>(std::make_unique<UrlSession>(polite),
                                                         [&preferences] { return StoreSettings::of(preferences); });
    // Trusted by the process as a whole, so the matching store's worker thread trusts it too.
    MatchingStore matchingStore = [configuration](const StoreSettings &settings) -> std::unique_ptr<StoreClient> {
        return std::make_unique<iTunesStoreClient>(std::make_unique<UrlSession>(PoliteStoreSession::configuration(settings.host, configuration)),
                                                   [settings] { return settings; });
    };
    return {preferences, std::move(library), std::move(store), std::move(songStore), std::move(matchingStore)};
}
