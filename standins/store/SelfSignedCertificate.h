#pragma once

#include <QSslCertificate>
#include <QSslKey>

#include <optional>

//! A key and a self-signed certificate for 127.0.0.1, ::1 and localhost, made
//! in memory at every start: no private key is ever written to disk.
class SelfSignedCertificate final
{
public:
    static std::optional<SelfSignedCertificate> generate(QString *errorMessage);

    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &key() const { return m_key; }

private:
    SelfSignedCertificate(QSslCertificate certificate, QSslKey key);

    QSslCertificate m_certificate;
    QSslKey m_key;
};
