#include "iTunesError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace iTunesAPI {

namespace {

bool isStoreLimiting(const ErrorPtr &error)
{
    return error->domain() == ::ErrorDomain::HTTP && (error->code() == 403 || error->code() == 429);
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
        //: Error message: the store refused the store country of the preferences.
        userInfo.insert(ErrorKey::LocalizedDescription, QCoreApplication::translate("iTunesAPI", "The store does not know the country chosen in the preferences."));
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

ErrorPtr requestError(const ErrorPtr &error)
{
    return isStoreLimiting(error) ? limitingError(error) : error;
}

}
