#pragma once

#include "platform/Error.h"

class Preferences;
class QObject;

//! Which certificates the store's sessions trust beside the system's.
namespace iTunesAPI {

//! Adds the certificates of the PEM file at \a path ("Store Trusted
//! Certificates") to the process-wide trusted roots, for every session.
//! Nothing when the path is empty.
ErrorPtr trustStoreCertificates(const QString &path);

//! Trusts the certificates of "Store Trusted Certificates" now and again
//! whenever the setting changes, while \a context exists. A file that cannot
//! be read fails each store request with a TLS error, as an untrusted server
//! would, so it is not reported here.
void followTrustedCertificates(Preferences &preferences, QObject *context);

}
