/*
 * Makes a P-256 key and a certificate signed with that same key through OpenSSL, then hands both
 * to Qt as PEM text held in memory. generate() runs the steps in a fixed order: key, empty
 * certificate, fields and extensions, signature, conversion. Each OpenSSL object belongs to a
 * smart pointer, so an early return on failure frees what was made so far.
 */
#include "SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace {

// Turns an OpenSSL free function into a deleter type without state, so the smart pointers below
// stay as small as raw ones.
template<auto Free>
struct Deleter
{
    template<typename T>
    void operator()(T *pointer) const { Free(pointer); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPointer = std::unique_ptr<BIO, Deleter<BIO_free>>;
using BigNumberPointer = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtensionPointer = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

// 30 days, which is 2592000 seconds, counted from the moment of generation.
constexpr long validSeconds = 30L * 24 * 60 * 60;

QString openSslError(const char *step)
{
    char text[256] = {};
    // ERR_get_error() takes the oldest entry off OpenSSL's queue for this thread, so a second call
    // would report a different error.
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), QLatin1String(text));
}

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself. The "hash" key
    // identifier reads the public key from this context, so the key must be set before that
    // extension is added.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const ExtensionPointer extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext() stores a copy at the end of the list, so the local extension is still freed
    // here.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// Runs a PEM writer on a memory buffer and returns its text, or an empty array on failure.
// generate() notices the empty array when Qt makes a null key or certificate from it.
QByteArray pem(const std::function<int(BIO *)> &write)
{
    const BioPointer bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data pointer leads into the BIO's own memory, so the bytes are copied before the BIO is
    // freed on return.
    return QByteArray(data, size);
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate(QSslCertificate certificate, QSslKey key)
    : m_certificate(std::move(certificate))
    , m_key(std::move(key))
{
}

std::optional<SelfSignedCertificate> SelfSignedCertificate::generate(QString *errorMessage)
{
    // Fills in the message if the caller wants one and gives the empty result, so that each
    // failing step can return in one line.
    const auto fail = [errorMessage](const char *step) {
        if (errorMessage)
            *errorMessage = openSslError(step);
        return std::nullopt;
    };

    const KeyPointer key(EVP_EC_gen("P-256"));
    if (!key)
        return fail("making the key");

    const CertificatePointer certificate(X509_new());
    unsigned char serialBytes[16];
    if (!certificate || RAND_bytes(serialBytes, sizeof serialBytes) != 1)
        return fail("making the certificate");
    // The bytes are read with the highest first, so clearing the top bit of the first one (0xff
    // becomes 0x7f) leaves 127 random bits.
    serialBytes[0] &= 0x7f; // serial numbers are positive
    const BigNumberPointer serial(BN_bin2bn(serialBytes, sizeof serialBytes, nullptr));
    // This pointer belongs to the certificate and must not be freed. Entries added through it
    // change the subject in place.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    // The chain stops at the first step that fails, and its order matters: the subject is filled
    // before it is copied as the issuer, and the public key is set before the key identifier is
    // computed.
    const bool filled = serial
        && X509_set_version(certificate.get(), X509_VERSION_3) == 1
        && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get()))
        // A little in the past, so a clock skew between processes does not matter.
        && X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600)
        && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), validSeconds)
        && X509_set_pubkey(certificate.get(), key.get()) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("store-standin"), -1, -1, 0) == 1
        && X509_set_issuer_name(certificate.get(), name) == 1
        && addExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1")
        && addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE")
        && addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature")
        && addExtension(certificate.get(), NID_ext_key_usage, "serverAuth")
        && addExtension(certificate.get(), NID_subject_key_identifier, "hash");
    if (!filled)
        return fail("filling in the certificate");
    // Signing comes last because the signature covers all the fields above. The call returns the
    // signature's length, so 0 means failure and success is not 1.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return fail("signing the certificate");

    const QByteArray certificatePem = pem([&](BIO *bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    // No cipher is given, so the PEM is not encrypted and Qt can read it without a passphrase.
    const QByteArray keyPem = pem([&](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    QSslCertificate qtCertificate(certificatePem, QSsl::Pem);
    QSslKey qtKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (qtCertificate.isNull() || qtKey.isNull()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Qt's TLS backend could not read the generated key or certificate");
        return std::nullopt;
    }
    return SelfSignedCertificate(std::move(qtCertificate), std::move(qtKey));
}
