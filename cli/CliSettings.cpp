/*
 * Copies the user's settings file into a temporary folder and opens the store and preferences on
 * that copy; both early returns leave m_preferences null, which is what isValid() reports.
 */
#include "CliSettings.h"

#include <QFile>

CliSettings::CliSettings(const CommandLine &commandLine)
{
    if (!m_folder.isValid())
        return;
    const QString copy = m_folder.filePath(QStringLiteral("sorrelby.conf"));
    const QString user = DefaultsStore::standard().filePath();
    // No settings file yet is not a failure: the copy is skipped and the defaults set below have
    // to do.
    if (QFile::exists(user) && !QFile::copy(user, copy))
        return;
    m_store = std::make_unique<DefaultsStore>(copy);
    m_preferences = std::make_unique<Preferences>(*m_store);
    m_preferences->initializeDefaultValues();
    if (commandLine.host)
        m_preferences->setStoreHost(*commandLine.host);
    if (commandLine.trust)
        m_preferences->setStoreTrustedCertificates(*commandLine.trust);
    if (commandLine.country)
        m_preferences->setITunesStore(*commandLine.country);
}
