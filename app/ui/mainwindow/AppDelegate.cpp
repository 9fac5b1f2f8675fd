#include "AppDelegate.h"

#include "SheetAlert.h"

#include "preferences/Preferences.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

AppDelegate::AppDelegate(QApplication &application, Preferences &preferences)
    : QObject(&application)
    , m_application(application)
    , m_preferences(preferences)
{
    m_application.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

void AppDelegate::installTranslations()
{
    // Translators installed later are searched first: English is the base.
    auto install = [this](const QLocale &locale, const QString &name, const QString &directory) {
        auto *translator = new QTranslator(this);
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

void AppDelegate::applicationWillFinishLaunching()
{
    m_preferences.initializeDefaultValues();
}

void AppDelegate::applicationDidFinishLaunching(QWidget *mainWindow)
{
    if (const auto &unreadable = m_preferences.store().unreadableFile(); unreadable && mainWindow)
        showUnreadableSettings(mainWindow, *unreadable);
}

void AppDelegate::showUnreadableSettings(QWidget *mainWindow, const DefaultsStore::UnreadableFile &file)
{
    using Reason = DefaultsStore::UnreadableFile::Reason;
    QString why;
    switch (file.reason) {
    case Reason::CannotOpen:
        //: Why the settings were not read at start. %1 is the settings file's path, %2 the system's reason (e.g. "Permission denied").
        why = tr("The settings file “%1” cannot be read: %2.").arg(file.filePath, file.systemReason);
        break;
    case Reason::NotUtf8Text:
        //: Why the settings were not read at start. %1 is the settings file's path.
        why = tr("The settings file “%1” is not a text in UTF-8.").arg(file.filePath);
        break;
    case Reason::NotSettings:
        //: Why the settings were not read at start. %1 is the settings file's path.
        why = tr("The settings file “%1” holds lines that are not settings.").arg(file.filePath);
        break;
    }
    QString outcome;
    if (file.keptPath.isEmpty()) {
        //: After the reason why the settings file was not read, when it could not be moved aside.
        outcome = tr("It was left as it is. Sorrelby starts with its default settings, and changes made now are not kept.");
    } else {
        //: After the reason why the settings file was not read. %1 is the path it was moved to.
        outcome = tr("It was kept unchanged as “%1”. Sorrelby starts with its default settings.").arg(file.keptPath);
    }
    //: Alert shown at start when the settings file could not be used.
    SheetAlert::inform(mainWindow, tr("Your settings could not be read."), why + QLatin1Char(' ') + outcome);
}
