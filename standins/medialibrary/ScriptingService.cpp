#include "ScriptingService.h"

#include "Library.h"
#include "PropertyCodes.h"

#include <QDBusConnection>
#include <QDBusMessage>

using Kind = ScriptingFailure::Kind;
using ScriptingProtocol::Specifier;

namespace {

//! The values to set, and the codes to unset as no value.
QVariantMap writesOf(const QVariantMap &values, const QStringList &unset)
{
    QVariantMap writes = values;
    for (const QString &code : unset)
        writes.insert(code, QVariant());
    return writes;
}

}

ScriptingService::ScriptingService(Library *library, QObject *parent)
    : QObject(parent)
    , m_library(library)
{
    ScriptingTypes::registerTypes();
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(ChangeIntervalMs);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        QStringList specifiers;
        for (qint64 id : std::as_const(m_changed))
            specifiers.append(ScriptingProtocol::trackSpecifier(id));
        m_changed.clear();
        specifiers.sort();
        Q_EMIT TracksChanged(specifiers);
    });
    connect(m_library, &Library::trackChanged, this, [this](int index) { noteChanged(m_library->tracks().at(index).id); });
    // A track that a scan reads first is new to every client, and a gone one changed too: a client learns that it is gone.
    connect(m_library, &Library::tracksAdded, this, [this](int first, int last) {
        for (int index = first; index <= last; ++index)
            noteChanged(m_library->tracks().at(index).id);
    });
    connect(m_library, &Library::tracksRemoved, this, [this](const QList<qint64> &ids) {
        for (qint64 id : ids)
            noteChanged(id);
    });
}

ScriptingService::~ScriptingService() = default;

void ScriptingService::noteChanged(qint64 trackId)
{
    m_changed.insert(trackId);
    // A running timer is not restarted, or a steady stream of changes would put the signal off
    // again and again. Changes at 0, 40 and 90 ms go out together at about 100 ms.
    if (!m_changeTimer.isActive())
        m_changeTimer.start();
}

void ScriptingService::reply(const std::optional<ScriptingFailure> &failure)
{
    // No failure sends nothing here, and the slot's normal return becomes the answer. After an
    // error reply Qt ignores the slot's return value, so callers may return anything. Outside a
    // D-Bus call there is nobody to answer.
    if (failure && calledFromDBus())
        sendErrorReply(failure->errorName(), failure->message);
}

std::optional<Specifier> ScriptingService::parse(const QString &text, Specifier::Kind kind)
{
    const std::optional<Specifier> specifier = ScriptingProtocol::parseSpecifier(text);
    if (!specifier) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is not an object specifier.").arg(text)});
        return std::nullopt;
    }
    // A track the scan has not read yet is read now.
    if (specifier->kind != Specifier::Kind::Application)
        m_library->load({qint64(specifier->trackId)});
    if (specifier->kind != Specifier::Kind::Application && m_library->indexOf(qint64(specifier->trackId)) < 0) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("No track has the ID %1.").arg(specifier->trackId)});
        return std::nullopt;
    }
    if (specifier->kind == Specifier::Kind::Artworks && kind != Specifier::Kind::Artworks) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is a list of covers, not a track.").arg(text)});
        return std::nullopt;
    }
    if (kind == Specifier::Kind::Artworks && specifier->kind != Specifier::Kind::Artworks) {
        reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is not an element list.").arg(text)});
        return std::nullopt;
    }
    return specifier;
}

std::variant<QVariant, ScriptingFailure> ScriptingService::read(const Specifier &target, const QString &code,
                                                                const QStringList &askedWith) const
{
    if (target.kind == Specifier::Kind::Application) {
        if (code == PropertyCodes::Selection) {
            QStringList specifiers;
            for (qint64 id : m_library->selection())
                specifiers.append(ScriptingProtocol::trackSpecifier(id));
            return specifiers;
        }
        return ScriptingFailure{Kind::BadCode, tr("\"%1\" is not a property of the application.").arg(code)};
    }
    const qint64 id = qint64(target.trackId);
    if (PropertyCodes::allCodes().contains(code))
        return m_library->value(id, code);
    const Library::Track &track = m_library->tracks().at(m_library->indexOf(id));
    if (code == ScriptingProtocol::DurationCode)
        return track.contents.durationSeconds;
    if (code == ScriptingProtocol::LocationCode)
        return track.relativePath;
    if (code == PropertyCodes::Stored)
        return TrackFile::storedFormOf(track.contents, askedWith);
    return ScriptingFailure{Kind::BadCode, tr("\"%1\" is not a property of a track.").arg(code)};
}

QDBusVariant ScriptingService::Get(const QString &specifier, const QString &code)
{
    const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Track);
    if (!target)
        return QDBusVariant(QString());
    // The library's values leave out waiting writes, so a client that sets and then gets would
    // otherwise see the old value.
    if (target->kind == Specifier::Kind::Track)
        m_library->flush(qint64(target->trackId));
    const auto value = read(*target, code);
    if (const auto *failure = std::get_if<ScriptingFailure>(&value)) {
        reply(*failure);
        return QDBusVariant(QString());
    }
    return QDBusVariant(std::get<QVariant>(value));
}

QVariantMap ScriptingService::GetProperties(const QString &specifier, const QStringList &codes)
{
    const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Track);
    if (!target)
        return {};
    if (target->kind == Specifier::Kind::Track)
        m_library->flush(qint64(target->trackId));
    QVariantMap values;
    for (const QString &code : codes) {
        const auto value = read(*target, code, codes);
        if (const auto *failure = std::get_if<ScriptingFailure>(&value)) {
            reply(*failure);
            return {};
        }
        values.insert(code, std::get<QVariant>(value));
    }
    return values;
}

TrackPropertiesMap ScriptingService::GetPropertiesOfTracks(const QStringList &specifiers, const QStringList &codes)
{
    QList<qint64> ids;
    for (const QString &text : specifiers) {
        const std::optional<Specifier> specifier = ScriptingProtocol::parseSpecifier(text);
        if (!specifier || specifier->kind != Specifier::Kind::Track) {
            reply(ScriptingFailure{Kind::NoSuchObject, tr("\"%1\" is not a track specifier.").arg(text)});
            return {};
        }
        ids.append(qint64(specifier->trackId));
    }
    for (const QString &code : codes) {
        if (!PropertyCodes::allCodes().contains(code) && code != ScriptingProtocol::DurationCode
            && code != ScriptingProtocol::LocationCode && code != PropertyCodes::Stored) {
            reply(ScriptingFailure{Kind::BadCode, tr("\"%1\" is not a property of a track.").arg(code)});
            return {};
        }
    }
    m_library->load(ids);
    TrackPropertiesMap answer;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // A track that is gone is left out: the others still answer.
        if (m_library->indexOf(ids.at(i)) < 0)
            continue;
        m_library->flush(ids.at(i));
        QVariantMap values;
        for (const QString &code : codes)
            values.insert(code, std::get<QVariant>(read(Specifier{Specifier::Kind::Track, quint64(ids.at(i))}, code, codes)));
        answer.insert(specifiers.at(i), values);
    }
    return answer;
}

void ScriptingService::Set(const QString &specifier, const QString &code, const QDBusVariant &value)
{
    if (const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Track))
        write(*target, code, value.variant());
}

void ScriptingService::Unset(const QString &specifier, const QString &code)
{
    // An invalid QVariant stands for no value, which is how the library is told to clear the
    // property.
    if (const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Track))
        write(*target, code, QVariant());
}

void ScriptingService::write(const Specifier &target, const QString &code, const QVariant &value)
{
    if (target.kind == Specifier::Kind::Application) {
        reply(ScriptingFailure{Kind::BadCode, tr("\"%1\" cannot be set on the application.").arg(code)});
        return;
    }
    // The answer waits until the value is on disk, which is when the library
    // has gathered the file's other waiting writes into the same rewrite.
    setDelayedReply(true);
    // Copied now because the context describes only the call being handled, while the callback may
    // run after this slot has returned and other calls have come in.
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    const auto answer = [call, bus](const std::optional<ScriptingFailure> &failure) {
        bus.send(failure ? call.createErrorReply(failure->errorName(), failure->message) : call.createReply());
    };
    // A refused write is returned at once and answered here; an accepted one is answered through
    // the callback. Either way the client gets one reply.
    if (const std::optional<ScriptingFailure> refused = m_library->setValue(qint64(target.trackId), code, value, answer))
        answer(refused);
}

std::optional<qint64> ScriptingService::writableTrack(const QString &specifier)
{
    const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Track);
    if (!target)
        return std::nullopt;
    if (target->kind == Specifier::Kind::Application) {
        reply(ScriptingFailure{Kind::BadCode, tr("Properties cannot be set on the application.")});
        return std::nullopt;
    }
    return qint64(target->trackId);
}

StringMap ScriptingService::SetProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset)
{
    const std::optional<qint64> track = writableTrack(specifier);
    if (!track)
        return {};
    if (const std::optional<ScriptingFailure> contradiction = PropertyCodes::checkRequest(values, unset)) {
        StringMap refused;
        for (const QString &code : values.keys() + unset)
            refused.insert(code, contradiction->message);
        return refused;
    }
    // The answer waits until the rewrite is on disk; the next request is
    // read meanwhile.
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    m_library->setValues(*track, writesOf(values, unset), [call, bus](const Library::ValuesWritten &written) {
        StringMap refused;
        for (auto it = written.refused.cbegin(); it != written.refused.cend(); ++it)
            refused.insert(it.key(), it.value().message);
        bus.send(call.createReply(QVariant::fromValue(refused)));
    });
    return {};
}

StringMap ScriptingService::SetPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                            const QVariantMap &expected)
{
    const std::optional<qint64> track = writableTrack(specifier);
    if (!track)
        return {};
    // Written whole or not at all, so every refusal fails the call.
    if (const std::optional<ScriptingFailure> contradiction = PropertyCodes::checkRequest(values, unset)) {
        reply(contradiction);
        return {};
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (const std::optional<ScriptingFailure> refused = PropertyCodes::checkValue(it.key(), it.value())) {
            reply(refused);
            return {};
        }
    }
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusConnection bus = connection();
    m_library->setValues(
        *track, writesOf(values, unset),
        [call, bus](const Library::ValuesWritten &written) {
            if (!written.refused.isEmpty()) {
                const ScriptingFailure &failure = written.refused.first();
                bus.send(call.createErrorReply(failure.errorName(), failure.message));
                return;
            }
            // A number in decimal, no value as "" and a stored form in base64: a{ss} carries every kind.
            StringMap found;
            for (auto it = written.found.cbegin(); it != written.found.cend(); ++it) {
                if (it.key() == PropertyCodes::Stored) {
                    found.insert(it.key(), QString::fromLatin1(it.value().toByteArray().toBase64()));
                    continue;
                }
                const bool none = PropertyCodes::isNumber(it.key()) ? it.value().toInt() == 0 : it.value().toString().isEmpty();
                found.insert(it.key(), none ? QString() : it.value().toString());
            }
            bus.send(call.createReply(QVariant::fromValue(found)));
        },
        expected);
    return {};
}

int ScriptingService::Count(const QString &specifier)
{
    const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Artworks);
    if (!target)
        return 0;
    const qint64 id = qint64(target->trackId);
    // Flushed first so that the count is taken after the track's waiting writes have been dealt
    // with.
    m_library->flush(id);
    return m_library->tracks().at(m_library->indexOf(id)).contents.coverCount;
}

void ScriptingService::Delete(const QString &specifier)
{
    // On success reply() stays silent and Qt sends the empty answer when the slot returns, so the
    // client hears back only after removeCovers() has finished.
    if (const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Artworks))
        reply(m_library->removeCovers(qint64(target->trackId)));
}

EmbeddedArtworkList ScriptingService::GetArtworks(const QString &specifier)
{
    const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Artworks);
    if (!target)
        return {};
    const auto covers = m_library->covers(qint64(target->trackId));
    if (const auto *failure = std::get_if<ScriptingFailure>(&covers)) {
        reply(*failure);
        return {};
    }
    return std::get<EmbeddedArtworkList>(covers);
}

void ScriptingService::SetArtworks(const QString &specifier, const EmbeddedArtworkList &artworks)
{
    if (const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Artworks))
        reply(m_library->setCovers(qint64(target->trackId), artworks));
}

bool ScriptingService::SetArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                     const CoverFingerprintList &expected, CoverFingerprintList &found)
{
    const std::optional<Specifier> target = parse(specifier, Specifier::Kind::Artworks);
    if (!target)
        return false;
    std::optional<CoverFingerprintList> held;
    if (const std::optional<ScriptingFailure> failure = m_library->setCovers(qint64(target->trackId), artworks, expected, &held)) {
        reply(failure);
        return false;
    }
    found = held.value_or(CoverFingerprintList());
    return !held;
}

void ScriptingService::SetSelection(const QStringList &paths)
{
    // What was written before a selection changes is on disk when it has changed.
    m_library->flushAll();
    // The flush has already happened by now, so paths that are refused do not hold back the
    // earlier writes.
    reply(m_library->setSelectionByPaths(paths));
}

void ScriptingService::Rescan()
{
    // The answer does not say what changed; clients learn that from TracksChanged, by way of the
    // snapshot taken around the rescan.
    m_library->rescan();
}
