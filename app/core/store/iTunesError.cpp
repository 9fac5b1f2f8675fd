#include "iTunesError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace iTunesAPI {

namespace {

bool isStoreLimiting(qint64 status)
{
    return status == 403 || status == 429;
}

//! What an HTTP error status of the store means, in words.
QString statusDescription(qint64 status)
{
    switch (status) {
    case 400:
        //: Error message: the store refused a request it could not read (HTTP 400). %1 is the status.
        return QCoreApplication::translate("iTunesAPI", "The store did not understand the request (%1).").arg(status);
    case 404:
        //: Error message: the store has nothing at the address asked for (HTTP 404). %1 is the status.
        return QCoreApplication::translate("iTunesAPI", "The store does not know the address asked for (%1).").arg(status);
    case 503:
        //: Error message: the store is down or overloaded (HTTP 503). %1 is the status.
        return QCoreApplication::translate("iTunesAPI", "The store is not available right now (%1).").arg(status);
    }
    if (status >= 500) {
        //: Error message: the store failed to answer (HTTP 500 and the like). %1 is the status.
        return QCoreApplication::translate("iTunesAPI", "The store could not answer because of a fault on its side (%1).").arg(status);
    }
    //: Error message: the store refused a request (an HTTP status from 400 to 499). %1 is the status.
    return QCoreApplication::translate("iTunesAPI", "The store refused the request (%1).").arg(status);
}

//! The session's error for a 403 or 429: the store is limiting requests.
ErrorPtr limitingError(const ErrorPtr &error)
{
    QVariantMap userInfo = error->userInfo();
    //: Error message: the store answers only so many requests a minute and refused this one.
    userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store is limiting requests and did not answer this one."));
    const QDateTime retry = userInfo.value(ErrorKey::RetryAfter).toDateTime().toLocalTime();
    QString suggestion;
    if (!retry.isValid()) {
        //: Error recovery suggestion when the store limits requests and did not say for how long.
        suggestion = QCoreApplication::translate("iTunesAPI", "Please wait a minute and try again.");
    } else {
        // Rounded up: trying at the minute shown must not be too early.
        const QDateTime shown = retry.addSecs(retry.time().second() ? 60 - retry.time().second() : 0);
        const QLocale locale;
        const QString when = shown.date() == QDate::currentDate() ? locale.toString(shown.time(), QLocale::ShortFormat)
                                                                   : locale.toString(shown, QLocale::ShortFormat);
        //: Error recovery suggestion when the store limits requests. %1 is the time (or date and time) from which it answers again.
        suggestion = QCoreApplication::translate("iTunesAPI", "Please try again at %1.").arg(when);
    }
    userInfo.insert(ErrorKey::LocalizedRecoverySuggestion, suggestion);
    return ::Error::make(error->domain(), error->code(), userInfo);
}

}

ErrorPtr makeError(Error error, const QString &message)
{
    QVariantMap userInfo;
    switch (error) {
    case Error::InvalidCountryCode:
        //: Error message: the store refused the store country that the program asked for (in the window: the one of the preferences).
        userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store does not know the country asked for."));
        //: Error recovery suggestion for an unknown store country.
        userInfo.insert(ErrorKey::LocalizedRecoverySuggestion, QCoreApplication::translate("iTunesAPI", "Please choose another country in the Store preferences."));
        break;
    case Error::InvalidLanguageCode:
        //: Error message: the store refused the language that the program asked for.
        userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store does not know the language asked for."));
        break;
    case Error::UnknownError:
        if (message.isEmpty()) {
            //: Error message: the store answered with an error that it did not explain.
            userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store answered with an error."));
        } else {
            //: Error message: the store answered with an error. %1 is the store's own text (English).
            userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store answered with an error: “%1”.").arg(message));
        }
        break;
    }
    if (!message.isEmpty())
        userInfo.insert(ErrorKey::LocalizedFailureReason, message);
    return ::Error::make(ErrorDomain, static_cast<int>(error), userInfo);
}

std::optional<Error> storeError(const ErrorPtr &error)
{
    if (!error || error->domain() != ErrorDomain || error->code() < 0 || error->code() > static_cast<int>(Error::UnknownError))
        return std::nullopt;
    return static_cast<Error>(error->code());
}

ErrorPtr errorForMessage(const QString &message)
{
    if (message == QLatin1StringView("Invalid value(s) for key(s): [country]"))
        return makeError(Error::InvalidCountryCode, message);
    if (message == QLatin1StringView("Invalid value(s) for key(s): [language]"))
        return makeError(Error::InvalidLanguageCode, message);
    return makeError(Error::UnknownError, message);
}

ErrorPtr requestError(const ErrorPtr &error, const QString &storeMessage)
{
    if (!error || error->domain() != ::ErrorDomain::HTTP)
        return error;
    const qint64 status = error->code();
    if (isStoreLimiting(status))
        return limitingError(error);
    QVariantMap userInfo = error->userInfo();
    // The session's own words stay as the reason, its suggestion as it is.
    userInfo.insert(ErrorKey::LocalizedFailureReason, error->localizedDescription());
    QString description = statusDescription(status);
    if (!storeMessage.isEmpty()) {
        // In one pass, so a store text holding "%2" stays as it is.
        //: Error message: an HTTP error status with the store's own text. %1 is what the status means ("The store is not available right now (503)."), %2 the store's text (English).
        description = QCoreApplication::translate("iTunesAPI", "%1 The store said: “%2”.").arg(description, storeMessage);
    }
    userInfo.insert(ErrorKey::LocalizedDescription, description);
    return ::Error::make(error->domain(), status, userInfo);
}

}
