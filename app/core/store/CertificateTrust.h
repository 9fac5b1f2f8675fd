#pragma once

class Preferences;
class QObject;

namespace iTunesAPI {

//! Trusts the certificates of "Store Trusted Certificates" now and again
//! whenever the setting changes, while \a context exists. A file that cannot
//! be read fails each store request with a TLS error, as an untrusted server
//! would, so it is not reported here.
void followTrustedCertificates(Preferences &preferences, QObject *context);

}
