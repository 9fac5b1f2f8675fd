#include "WindowServices.h"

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
    return {preferences, std::move(library), std::move(store)};
}
