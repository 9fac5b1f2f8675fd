#pragma once

#include "platform/PlatformExport.h"

#include <QMap>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

//! Typed per-user values kept across launches, over one plain-text file.
//!
//! Registered values are a fallback for reads only: they are never written
//! and never hide a stored value. A dictionary is stored as a group of its
//! text entries, so a person can read and edit the file. Every access is
//! serialised, so any thread may read and write; a write reaches the file
//! before the call returns.
//!
//! A file that cannot be read or is not a settings file (no permission,
//! another encoding, garbage) is never written over: the store moves it
//! aside, under its name with ".unreadable-" and the date and time added,
//! and starts empty. When it cannot be moved, it is left alone and this
//! run's values live in a temporary file.
class PLATFORM_EXPORT DefaultsStore final
{
public:
    //! What the store found instead of a settings file it could read.
    struct UnreadableFile {
        enum class Reason {
            CannotOpen, //!< the system refused to open or read it
            NotUtf8Text, //!< not a text in UTF-8 (UTF-16, binary data)
            NotSettings, //!< text, but lines that are no settings
        };
        QString filePath;
        //! Where the file is now; empty when it could not be moved.
        QString keptPath;
        Reason reason = Reason::CannotOpen;
        //! The system's words for CannotOpen.
        QString systemReason;
    };

    //! The store in the standard per-user config location.
    DefaultsStore();
    //! A store over the given file (tests, tools).
    explicit DefaultsStore(const QString &filePath);
    ~DefaultsStore();
    Q_DISABLE_COPY_MOVE(DefaultsStore)

    //! The process-wide store, in the standard per-user location. Made on first use.
    static DefaultsStore &standard();

    QString filePath() const;
    //! The file found at start that could not be read, if there was one.
    const std::optional<UnreadableFile> &unreadableFile() const { return m_unreadableFile; }

    //! Replaces the registration layer. Never persisted.
    void registerDefaults(const QVariantMap &defaults);

    bool contains(const QString &key) const;
    QVariant objectForKey(const QString &key) const;

    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    std::optional<QString> stringForKey(const QString &key) const;
    std::optional<QUrl> urlForKey(const QString &key) const;
    std::optional<QMap<QString, QString>> dictionaryForKey(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setString(const QString &key, const QString &value);
    void setUrl(const QString &key, const QUrl &value);
    void setDictionary(const QString &key, const QMap<QString, QString> &value);
    void removeObjectForKey(const QString &key);

private:
    QVariant valueLocked(const QString &key) const;
    void writeLocked(const QString &key, const QVariant &value);

    mutable QMutex m_mutex;
    std::optional<UnreadableFile> m_unreadableFile;
    //! This run's file when an unreadable one could not be moved aside.
    std::unique_ptr<QTemporaryDir> m_fallbackFolder;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};
