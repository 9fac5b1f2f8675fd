/*
 * Hands the path of a certificate file from the settings to the URL session, at the call and on
 * each change.
 */
#include "CertificateTrust.h"

#include "platform/UrlSession.h"
#include "preferences/Preferences.h"

namespace iTunesAPI {

ErrorPtr trustStoreCertificates(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    return UrlSession::addTrustedCertificates(path);
}

void followTrustedCertificates(Preferences &preferences, QObject *context)
{
    // With context as receiver, the connection ends when it is destroyed.
    QObject::connect(&preferences, &Preferences::storeTrustedCertificatesChanged, context,
                     [](const QString &path) { trustStoreCertificates(path); });
    trustStoreCertificates(preferences.storeTrustedCertificates());
}

}
