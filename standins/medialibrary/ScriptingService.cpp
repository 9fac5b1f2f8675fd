#include "ScriptingService.h"

#include "Library.h"
#include "PropertyCodes.h"

#include <QDBusConnection>
#include <QDBusMessage>

using Kind = ScriptingFailure::Kind;

ScriptingService::ScriptingService(Library *library, QObject *parent)
    : QObject(parent)
    , m_library(library)
{
}

ScriptingService::~ScriptingService() = default;

void ScriptingService::reply(const std::optional<ScriptingFailure> &failure)
{
    if (failure && calledFromDBus())
        sendErrorReply(failure->errorName(), failure->message);
}

std::optional<ScriptingService::Target> ScriptingService::parse(const QString &specifier)
{
    if (specifier == QLatin1String("application"))
        return Target{true, 0, false};
    const QStringList parts = specifier.split(QLatin1Char('/'));
    bool isNumber = false;
    const qint64 id = parts.size() >= 2 ? parts.at(1).toLongLong(&isNumber) : 0;
    const bool wellFormed = parts.first() == QLatin1String("track") && isNumber
                            && (parts.size() == 2 || (parts.size() == 3 && parts.at(2) == PropertyCodes::Artworks));
    if (!wellFormed) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is not an object specifier.").arg(specifier)});
        return std::nullopt;
    }
    if (m_library->indexOf(id) < 0) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("No track has the ID %1.").arg(parts.at(1))});
        return std::nullopt;
    }
    return Target{false, id, parts.size() == 3};
}

std::optional<ScriptingService::Target> ScriptingService::parseTrack(const QString &specifier)
{
    std::optional<Target> target = parse(specifier);
    if (target && target->isArtworks) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is a list of covers, not a track.").arg(specifier)});
        return std::nullopt;
    }
    return target;
}

std::optional<ScriptingService::Target> ScriptingService::parseArtworks(const QString &specifier)
{
    std::optional<Target> target = parse(specifier);
    if (target && !target->isArtworks) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is not an element list.").arg(specifier)});
        return std::nullopt;
    }
    return target;
}

QVariant ScriptingService::read(const Target &target, const QString &code)
{
    if (target.isApplication && code == PropertyCodes::Selection) {
        QStringList specifiers;
        for (qint64 id : m_library->selection())
            specifiers.append(QStringLiteral("track/%1").arg(id));
        return specifiers;
    }
    const bool readOnly = code == PropertyCodes::Duration || code == PropertyCodes::Location;
    if (!target.isApplication && (readOnly || PropertyCodes::allCodes().contains(code)))
        return m_library->value(target.trackId, code);
    reply(ScriptingFailure{Kind::BadCode, target.isApplication ? tr("\"%1\" is not a property of the application.").arg(code)
                                                               : tr("\"%1\" is not a property of a track.").arg(code)});
    return {};
}

QDBusVariant ScriptingService::Get(const QString &specifier, const QString &code)
{
    const std::optional<Target> target = parseTrack(specifier);
    if (target && !target->isApplication)
        m_library->flush(target->trackId);
    return QDBusVariant(target ? read(*target, code) : QVariant(QString()));
}

QVariantMap ScriptingService::GetProperties(const QString &specifier, const QStringList &codes)
{
    const std::optional<Target> target = parseTrack(specifier);
    if (!target)
        return {};
    if (!target->isApplication)
        m_library->flush(target->trackId);
    QVariantMap values;
    for (const QString &code : codes) {
        const QVariant value = read(*target, code);
        if (!value.isValid())
            return {};
        values.insert(code, value);
    }
    return values;
}

void ScriptingService::Set(const QString &specifier, const QString &code, const QDBusVariant &value)
{
    if (const std::optional<Target> target = parseTrack(specifier))
        write(*target, code, value.variant());
}

void ScriptingService::Unset(const QString &specifier, const QString &code)
{
    if (const std::optional<Target> target = parseTrack(specifier))
        write(*target, code, QVariant());
}

void ScriptingService::write(const Target &target, const QString &code, const QVariant &value)
{
    if (target.isApplication) {
        reply(ScriptingFailure{Kind::BadCode, tr("\"%1\" cannot be set on the application.").arg(code)});
        return;
    }
    // The answer waits until the value is on disk, which is when the library
    // has gathered the file's other waiting writes into the same rewrite.
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    const auto answer = [call, bus](const std::optional<ScriptingFailure> &failure) {
        bus.send(failure ? call.createErrorReply(failure->errorName(), failure->message) : call.createReply());
    };
    if (const std::optional<ScriptingFailure> refused = m_library->setValue(target.trackId, code, value, answer))
        answer(refused);
}

int ScriptingService::Count(const QString &specifier)
{
    const std::optional<Target> target = parseArtworks(specifier);
    if (!target)
        return 0;
    m_library->flush(target->trackId);
    return m_library->tracks().at(m_library->indexOf(target->trackId)).contents.coverCount;
}

void ScriptingService::Delete(const QString &specifier)
{
    if (const std::optional<Target> target = parseArtworks(specifier))
        reply(m_library->removeCovers(target->trackId));
}

void ScriptingService::SetSelection(const QStringList &paths)
{
    // What was written before a selection changes is on disk when it has changed.
    m_library->flushAll();
    reply(m_library->setSelectionByPaths(paths));
}

void ScriptingService::Rescan()
{
    m_library->rescan();
}
