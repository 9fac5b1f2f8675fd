#pragma once

#include "platform/Error.h"

class Preferences;
class QObject;

namespace iTunesAPI {

//! Trusts the certificates of "Store Trusted Certificates" now and again
//! whenever the setting changes, while \a context exists; the error of
//! trusting them now, if any. A file that cannot be read fails each store
//! request with a TLS error, as an untrusted server would.
ErrorPtr followTrustedCertificates(Preferences &preferences, QObject *context);

}
