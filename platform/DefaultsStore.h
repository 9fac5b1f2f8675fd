#pragma once

#include <QMap>
#include <QMutex>
#include <QSettings>
#include <QString>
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
class DefaultsStore final
{
public:
    //! The store in the standard per-user config location.
    DefaultsStore();
    //! A store over the given file (tests, tools).
    explicit DefaultsStore(const QString &filePath);
    ~DefaultsStore();
    Q_DISABLE_COPY_MOVE(DefaultsStore)

    //! The process-wide store, in the standard per-user location. Made on first use.
    static DefaultsStore &standard();

    QString filePath() const;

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
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};
