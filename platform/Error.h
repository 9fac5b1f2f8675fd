#pragma once

#include "platform/PlatformExport.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class Error;

//! Errors are shared and immutable: compare with == for value, with the
//! pointers for identity.
using ErrorPtr = std::shared_ptr<const Error>;

namespace ErrorDomain {
inline const QString URL = QStringLiteral("NSURLErrorDomain");
inline const QString Cocoa = QStringLiteral("NSCocoaErrorDomain");
//! An HTTP answer with an error status; the code is the status.
inline const QString HTTP = QStringLiteral("Sorrelby.HTTPStatus");
}

//! Codes of the URL error domain, with the platform's values.
namespace URLErrorCode {
enum : qint64 {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HTTPTooManyRedirects = -1007,
    ResourceUnavailable = -1008,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    UserAuthenticationRequired = -1013,
    ZeroByteResource = -1014,
    CannotDecodeContentData = -1016,
    DataLengthExceedsMaximum = -1103,
    SecureConnectionFailed = -1200,
    ServerCertificateHasBadDate = -1201,
    ServerCertificateUntrusted = -1202,
    ServerCertificateHasUnknownRoot = -1203,
    ServerCertificateNotYetValid = -1204,
    CannotCreateFile = -3000,
    CannotWriteToFile = -3003,
};
}

//! Codes of the Cocoa error domain that the program reports.
namespace CocoaErrorCode {
enum : qint64 {
    FileNoSuchFile = 4,
    FileWriteUnknown = 512,
    FileWriteNoPermission = 513,
    FileWriteOutOfSpace = 640,
    UserCancelled = 3072,
    PropertyListReadCorrupt = 3840, //!< the JSON reader's failure
};
}

//! Standard user info keys.
namespace ErrorKey {
inline const QString LocalizedDescription = QStringLiteral("NSLocalizedDescription");
inline const QString LocalizedFailureReason = QStringLiteral("NSLocalizedFailureReason");
inline const QString LocalizedRecoverySuggestion = QStringLiteral("NSLocalizedRecoverySuggestion");
inline const QString LocalizedRecoveryOptions = QStringLiteral("NSLocalizedRecoveryOptions");
inline const QString UnderlyingError = QStringLiteral("NSUnderlyingError");
inline const QString FilePath = QStringLiteral("NSFilePath");
inline const QString FailingURL = QStringLiteral("NSErrorFailingURLKey");
//! When the server said to ask again (a UTC QDateTime), from Retry-After.
inline const QString RetryAfter = QStringLiteral("SorrelbyRetryAfter");
}

//! An error value: domain, code and user info.
//!
//! User info values are QVariants; an underlying error is stored as an
//! ErrorPtr. Who recovers from a presented error is its presenter's to
//! know, never the error's.
//! Subclasses may give texts of their own but add no state.
class PLATFORM_EXPORT Error
{
public:
    Error(QString domain, qint64 code, QVariantMap userInfo = {});
    virtual ~Error();

    static ErrorPtr make(const QString &domain, qint64 code, const QVariantMap &userInfo = {});
    //! A short form for the common case of a description only.
    static ErrorPtr make(const QString &domain, qint64 code, const QString &localizedDescription);

    const QString &domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    //! The description from the user info, or a generic text naming domain and code.
    virtual QString localizedDescription() const;
    QString localizedFailureReason() const;
    virtual QString localizedRecoverySuggestion() const;
    QStringList localizedRecoveryOptions() const;
    ErrorPtr underlyingError() const;

    bool isCancellation() const;

    bool operator==(const Error &other) const;

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

Q_DECLARE_METATYPE(ErrorPtr)

//! Value equality of two possibly empty errors.
PLATFORM_EXPORT bool errorsEqual(const ErrorPtr &a, const ErrorPtr &b);
