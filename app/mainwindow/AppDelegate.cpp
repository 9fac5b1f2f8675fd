/*
 * Ties the application's quitting to its last window, stacks the translators and finishes the
 * launch. Construction sets the quit rule at once, while the two other methods wait for their
 * caller. The translators are children of this object, which is itself a child of the application.
 */
#include "AppDelegate.h"

#include "preferences/Preferences.h"
#include "store/iTunesAPI.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

AppDelegate::AppDelegate(QApplication &application)
    : QObject(&application)
    , m_application(application)
{
    m_application.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

void AppDelegate::installTranslations()
{
    // Translators installed later are searched first: English is the base.
    auto install = [this](const QLocale &locale, const QString &name, const QString &directory) {
        auto *translator = new QTranslator(this);
        // A language without a table is no error: the load fails, the translator is deleted and
        // lookups go on to those installed before.
        if (translator->load(locale, name, QStringLiteral("_"), directory))
            m_application.installTranslator(translator);
        else
            delete translator;
    };
    install(QLocale(QLocale::English), QStringLiteral("sorrelby"), QStringLiteral(":/i18n"));
    install(QLocale(), QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (QLocale().language() != QLocale::English)
        install(QLocale(), QStringLiteral("sorrelby"), QStringLiteral(":/i18n"));
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The defaults come first because the next call reads its certificate path from the
    // preferences.
    Preferences::sharedPreferences()->initializeDefaultValues();
    // A certificate file that cannot be read fails each store request with a TLS error.
    iTunesAPI::trustStoreCertificates();
}
