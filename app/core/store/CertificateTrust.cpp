#include "CertificateTrust.h"

#include "preferences/Preferences.h"
#include "store/iTunesAPI.h"

namespace iTunesAPI {

ErrorPtr followTrustedCertificates(Preferences &preferences, QObject *context)
{
    QObject::connect(&preferences, &Preferences::storeTrustedCertificatesChanged, context,
                     [](const QString &path) { trustStoreCertificates(path); });
    return trustStoreCertificates(preferences.storeTrustedCertificates());
}

}
