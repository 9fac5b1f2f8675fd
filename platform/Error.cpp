/*
 * Implements an error value whose texts and underlying error are read on demand from one user info
 * map. Both make() forms end in a shared pointer to a const Error, the description form by
 * wrapping its text in a one-entry map. Equality runs through errorsEqual() and operator==, which
 * call each other down the chain of underlying errors.
 */
#include "Error.h"

#include <QCoreApplication>

Error::Error(QString domain, qint64 code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

Error::~Error() = default;

ErrorPtr Error::make(const QString &domain, qint64 code, const QVariantMap &userInfo)
{
    return std::make_shared<const Error>(domain, code, userInfo);
}

ErrorPtr Error::make(const QString &domain, qint64 code, const QString &localizedDescription)
{
    return make(domain, code, QVariantMap{{ErrorKey::LocalizedDescription, localizedDescription}});
}

QString Error::localizedDescription() const
{
    // A missing key reads as an empty string, so absent and empty descriptions both get the
    // generic text, ending for example in "(NSCocoaErrorDomain error 512.)".
    const QString description = m_userInfo.value(ErrorKey::LocalizedDescription).toString();
    if (!description.isEmpty())
        return description;
    //: Error message for an error that brings no text of its own. %1 is the error's domain, %2 its code.
    return QCoreApplication::translate("Error", "The operation couldn’t be completed. (%1 error %2.)")
        .arg(m_domain)
        .arg(m_code);
}

QString Error::localizedFailureReason() const
{
    return m_userInfo.value(ErrorKey::LocalizedFailureReason).toString();
}

QString Error::localizedRecoverySuggestion() const
{
    return m_userInfo.value(ErrorKey::LocalizedRecoverySuggestion).toString();
}

QStringList Error::localizedRecoveryOptions() const
{
    return m_userInfo.value(ErrorKey::LocalizedRecoveryOptions).toStringList();
}

ErrorPtr Error::underlyingError() const
{
    // Null when the key is missing or its value was not stored as an ErrorPtr.
    return m_userInfo.value(ErrorKey::UnderlyingError).value<ErrorPtr>();
}

bool Error::isCancellation() const
{
    return (m_domain == ErrorDomain::URL && m_code == URLErrorCode::Cancelled)
        || (m_domain == ErrorDomain::Cocoa && m_code == CocoaErrorCode::UserCancelled);
}

static bool userInfoValuesEqual(const QVariant &a, const QVariant &b)
{
    // QVariant would compare two ErrorPtrs by address, so equal underlying errors held in separate
    // objects would count as different.
    if (a.metaType() == QMetaType::fromType<ErrorPtr>() && b.metaType() == a.metaType())
        return errorsEqual(a.value<ErrorPtr>(), b.value<ErrorPtr>());
    return a == b;
}

bool Error::operator==(const Error &other) const
{
    if (m_domain != other.m_domain || m_code != other.m_code || m_userInfo.size() != other.m_userInfo.size())
        return false;
    // The sizes already match, so finding every key of this map in the other one leaves no room
    // for extra keys there.
    for (auto it = m_userInfo.cbegin(), end = m_userInfo.cend(); it != end; ++it) {
        const auto theirs = other.m_userInfo.constFind(it.key());
        if (theirs == other.m_userInfo.cend() || !userInfoValuesEqual(it.value(), theirs.value()))
            return false;
    }
    return true;
}

bool errorsEqual(const ErrorPtr &a, const ErrorPtr &b)
{
    if (a == b)
        return true;
    // Two null pointers have returned above; one null and one set are unequal.
    return a && b && *a == *b;
}
