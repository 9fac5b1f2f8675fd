#pragma once

#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

#include <QDir>
#include <QTemporaryDir>

//! Shared Preferences over a fresh settings file for the life of the fixture;
//! the previous shared instance comes back afterwards.
class PreferencesFixture final
{
public:
    PreferencesFixture()
        : m_store(filePath())
        , m_preferences(m_store)
        , m_previous(Preferences::sharedPreferences())
    {
        m_preferences.initializeDefaultValues();
        Preferences::setSharedPreferences(&m_preferences);
    }
    ~PreferencesFixture() { Preferences::setSharedPreferences(m_previous); }
    Q_DISABLE_COPY_MOVE(PreferencesFixture)

    Preferences &preferences() { return m_preferences; }
    DefaultsStore &store() { return m_store; }
    //! The settings file, to read back what reached it.
    QString filePath() const { return m_dir.filePath(QStringLiteral("preferences.ini")); }
    //! A folder that exists, for artwork targets.
    QString folder(const QString &name) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private:
    QTemporaryDir m_dir;
    DefaultsStore m_store;
    Preferences m_preferences;
    Preferences *const m_previous;
};
