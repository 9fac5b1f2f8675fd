#include "DefaultsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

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

namespace {

using UnreadableFile = DefaultsStore::UnreadableFile;

bool isPresent(const QString &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), error));
}

//! Whether every line of \a text is a setting, a group, a comment or
//! blank. QSettings passes over other lines when it reads and drops them
//! when it writes, so a file of them is not a settings file.
bool isSettingsText(QStringView text)
{
    if (text.startsWith(QChar::ByteOrderMark))
        text = text.sliced(1);
    bool continued = false;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        line = line.trimmed();
        const bool continuation = std::exchange(continued, line.endsWith(u'\\'));
        if (continuation || line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || line.startsWith(u'[')
            || line.contains(u'='))
            continue;
        return false;
    }
    return true;
}

//! Why the settings file at \a path cannot be used as it is; nothing for a
//! readable one, or none at all.
std::optional<UnreadableFile> problemReading(const QString &path)
{
    // A link that leads nowhere readable is the user's too.
    if (!isPresent(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UnreadableFile{path, {}, UnreadableFile::Reason::CannotOpen, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return UnreadableFile{path, {}, UnreadableFile::Reason::CannotOpen, file.errorString()};
    // QSettings reads UTF-8 and would write back whatever it made of other bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        return UnreadableFile{path, {}, UnreadableFile::Reason::NotUtf8Text, {}};
    if (!isSettingsText(text) || QSettings(path, QSettings::IniFormat).status() != QSettings::NoError)
        return UnreadableFile{path, {}, UnreadableFile::Reason::NotSettings, {}};
    return std::nullopt;
}

//! Moves \a path to a dated name beside it that nothing holds yet; the new
//! path, or nothing when it cannot be moved.
std::optional<QString> moveAside(const QString &path)
{
    const QString dated = QStringLiteral("%1.unreadable-%2").arg(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString kept = attempt == 1 ? dated : QStringLiteral("%1-%2").arg(dated).arg(attempt);
        if (isPresent(kept))
            continue;
        // rename() moves a link itself, and a file it cannot read.
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
            return kept;
        return std::nullopt;
    }
    return std::nullopt;
}

}

DefaultsStore::DefaultsStore(const QString &filePath)
    : m_unreadableFile(problemReading(filePath))
{
    QString path = filePath;
    if (m_unreadableFile) {
        if (const std::optional<QString> kept = moveAside(filePath)) {
            m_unreadableFile->keptPath = *kept;
        } else {
            m_fallbackFolder = std::make_unique<QTemporaryDir>();
            path = m_fallbackFolder->filePath(QFileInfo(filePath).fileName());
        }
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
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
