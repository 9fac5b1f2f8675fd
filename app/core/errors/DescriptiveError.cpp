/*
 * Wraps an error under that error's own domain and code and chooses the words the user reads. Both
 * text methods try the same sources in turn: fixed words for two network codes, this error's user
 * info, then the wrapped error.
 */
#include "DescriptiveError.h"

#include <QCoreApplication>

// Stops the program on a null error; an entry the caller already put under the same key is
// replaced.
static QVariantMap withUnderlyingError(QVariantMap userInfo, const ErrorPtr &underlyingError)
{
    if (!underlyingError)
        qFatal("A DescriptiveError needs an error to wrap.");
    userInfo.insert(ErrorKey::UnderlyingError, QVariant::fromValue(underlyingError));
    return userInfo;
}

// Null is checked for domain and code too, because C++ does not fix the order in which arguments
// are evaluated: either could be read before withUnderlyingError() reports the missing error.
DescriptiveError::DescriptiveError(const ErrorPtr &underlyingError, const QVariantMap &userInfo)
    : Error(underlyingError ? underlyingError->domain() : QString(),
            underlyingError ? underlyingError->code() : 0,
            withUnderlyingError(userInfo, underlyingError))
{
}

std::shared_ptr<const DescriptiveError> DescriptiveError::make(const ErrorPtr &underlyingError, const QVariantMap &userInfo)
{
    return std::make_shared<const DescriptiveError>(underlyingError, userInfo);
}

QString DescriptiveError::localizedDescription() const
{
    // Comes first, so for these two codes a description in the user info is not used.
    if (domain() == ErrorDomain::URL) {
        if (code() == URLErrorCode::TimedOut) {
            //: Error message informing the user that the network request timed out.
            return QCoreApplication::translate("DescriptiveError", "The network request timed out.");
        }
        if (code() == URLErrorCode::NotConnectedToInternet) {
            //: Error message informing the user that he is not connected to the internet.
            return QCoreApplication::translate("DescriptiveError", "You are not connected to the internet.");
        }
    }
    if (!userInfo().value(ErrorKey::LocalizedDescription).toString().isEmpty())
        return Error::localizedDescription();
    // The constructor guarantees a wrapped error here. If that is itself a DescriptiveError, it
    // goes through the same choice again.
    return underlyingError()->localizedDescription();
}

QString DescriptiveError::localizedRecoverySuggestion() const
{
    if (domain() == ErrorDomain::URL) {
        if (code() == URLErrorCode::TimedOut) {
            //: Error recovery suggestion for 'time out' error.
            return QCoreApplication::translate("DescriptiveError",
                                               "Please check your network connection and try again. If that does not help it may be "
                                               "possible that Apple's Search API service is currently offline. Please try again later.");
        }
        if (code() == URLErrorCode::NotConnectedToInternet) {
            //: Error recovery suggestion for 'not connected to the internet' error.
            return QCoreApplication::translate("DescriptiveError", "Please check your network connection and try again.");
        }
    }
    // Decided apart from the description: with only a description in the user info, the suggestion
    // still comes from the wrapped error.
    if (!userInfo().value(ErrorKey::LocalizedRecoverySuggestion).toString().isEmpty())
        return Error::localizedRecoverySuggestion();
    return underlyingError()->localizedRecoverySuggestion();
}
