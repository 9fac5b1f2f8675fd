#include "DefaultsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

static QString standardFilePath()
{
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("sorrelby");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("sorrelby/%1.conf").arg(application));
}

DefaultsStore::DefaultsStore()
    : DefaultsStore(standardFilePath())
{
}

DefaultsStore::DefaultsStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

DefaultsStore::~DefaultsStore() = default;

DefaultsStore &DefaultsStore::standard()
{
    static DefaultsStore store;
    return store;
}

QString DefaultsStore::filePath() const
{
    return m_settings->fileName();
}

void DefaultsStore::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker locker(&m_mutex);
    m_registered = defaults;
}

QVariant DefaultsStore::valueLocked(const QString &key) const
{
    if (m_settings->contains(key))
        return m_settings->value(key);
    if (m_settings->childGroups().contains(key)) {
        m_settings->beginGroup(key);
        QVariantMap entries;
        for (const QString &entry : m_settings->childKeys())
            entries.insert(entry, m_settings->value(entry));
        m_settings->endGroup();
        return entries;
    }
    return m_registered.value(key);
}

void DefaultsStore::writeLocked(const QString &key, const QVariant &value)
{
    m_settings->remove(key);
    if (value.isValid())
        m_settings->setValue(key, value);
    m_settings->sync();
}

bool DefaultsStore::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->contains(key) || m_settings->childGroups().contains(key);
}

QVariant DefaultsStore::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return valueLocked(key);
}

// The file keeps values as text; read them back in the type asked for, as the
// original store does ("true", "1" and "YES" all read as true).
bool DefaultsStore::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toLongLong() != 0;
    }
    return value.toBool();
}

qint64 DefaultsStore::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes"))
            return 1;
        return text.toLongLong();
    }
    return value.toLongLong();
}

std::optional<QString> DefaultsStore::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (!value.isValid() || value.typeId() == QMetaType::QVariantMap)
        return std::nullopt;
    return value.toString();
}

std::optional<QUrl> DefaultsStore::urlForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    const std::optional<QString> text = stringForKey(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    // A bare path, as a person may type it into the file, is a file URL.
    const QUrl url = text->startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(*text) : QUrl(*text);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QMap<QString, QString>> DefaultsStore::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QMap<QString, QString> entries;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(), end = map.cend(); it != end; ++it)
        entries.insert(it.key(), it.value().toString());
    return entries;
}

void DefaultsStore::setBool(const QString &key, bool value)
{
    QMutexLocker locker(&m_mutex);
    writeLocked(key, value);
}

void DefaultsStore::setInteger(const QString &key, qint64 value)
{
    QMutexLocker locker(&m_mutex);
    writeLocked(key, value);
}

void DefaultsStore::setString(const QString &key, const QString &value)
{
    QMutexLocker locker(&m_mutex);
    writeLocked(key, value);
}

void DefaultsStore::setUrl(const QString &key, const QUrl &value)
{
    QMutexLocker locker(&m_mutex);
    writeLocked(key, value.toString(QUrl::FullyEncoded));
}

void DefaultsStore::setDictionary(const QString &key, const QMap<QString, QString> &value)
{
    QMutexLocker locker(&m_mutex);
    m_settings->remove(key);
    m_settings->beginGroup(key);
    for (auto it = value.cbegin(), end = value.cend(); it != end; ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->endGroup();
    m_settings->sync();
}

void DefaultsStore::removeObjectForKey(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    writeLocked(key, QVariant());
}
