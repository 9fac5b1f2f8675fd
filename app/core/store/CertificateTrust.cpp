/*
 * Passes the stored certificate path to trustStoreCertificates, connecting first so that no later
 * change is missed.
 */
#include "CertificateTrust.h"

#include "preferences/Preferences.h"
#include "store/iTunesAPI.h"

namespace iTunesAPI {

void followTrustedCertificates(Preferences &preferences, QObject *context)
{
    QObject::connect(&preferences, &Preferences::storeTrustedCertificatesChanged, context,
                     [](const QString &path) { trustStoreCertificates(path); });
    trustStoreCertificates(preferences.storeTrustedCertificates());
}

}
