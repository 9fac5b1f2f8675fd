#pragma once

#include "ScriptingCallContext.h"
#include "ScriptingFailure.h"
#include "ScriptingTypes.h"

#include <QDBusVariant>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class Library;

//! The scripting interface of org.sorrelby.Scripting1.xml, called through
//! its generated adaptor by ScriptingGate, which serves it at
//! ScriptingProtocol::ObjectPath. Failures are the protocol's D-Bus errors
//! with a message; app/library/ is the client.
//! Set and Unset answer when their value is on disk (see Library::setValue);
//! SetProperties and SetPropertiesIf answer once their rewrite is on disk,
//! and read the next request meanwhile; SetArtworks and SetArtworksIf write
//! before they answer; a call that reads, counts, deletes or selects writes
//! what waits first.
class ScriptingService final : public QObject, public ScriptingCallContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScriptingService)

public:
    explicit ScriptingService(Library *library, QObject *parent = nullptr);
    ~ScriptingService() override;

    //! TracksChanged is sent at most this often, with every track changed meanwhile.
    static constexpr int ChangeIntervalMs = 100;

public Q_SLOTS:
    QDBusVariant Get(const QString &specifier, const QString &code);
    QVariantMap GetProperties(const QString &specifier, const QStringList &codes);
    TrackPropertiesMap GetPropertiesOfTracks(const QStringList &specifiers, const QStringList &codes);
    void Set(const QString &specifier, const QString &code, const QDBusVariant &value);
    void Unset(const QString &specifier, const QString &code);
    StringMap SetProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset);
    StringMap SetPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                              const QVariantMap &expected);
    int Count(const QString &specifier);
    void Delete(const QString &specifier);
    EmbeddedArtworkList GetArtworks(const QString &specifier);
    void SetArtworks(const QString &specifier, const EmbeddedArtworkList &artworks);
    bool SetArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks, const CoverFingerprintList &expected,
                       CoverFingerprintList &found);
    void SetSelection(const QStringList &paths);
    void Rescan();

Q_SIGNALS:
    void TracksChanged(const QStringList &specifiers);

private:
    using Specifier = ScriptingProtocol::Specifier;

    //! A track or its covers that the library holds; replies the error otherwise.
    std::optional<Specifier> parse(const QString &specifier, Specifier::Kind kind);
    //! The ID of a track that properties may be set on; replies the error otherwise.
    std::optional<qint64> writableTrack(const QString &specifier);
    //! The value, or why the code names nothing of the target; \a askedWith
    //! are the codes of the request, whose stored form "pRaw" gives.
    std::variant<QVariant, ScriptingFailure> read(const Specifier &target, const QString &code,
                                                  const QStringList &askedWith = {}) const;
    //! Answers the call once the write is on disk or refused.
    void write(const Specifier &target, const QString &code, const QVariant &value);
    void reply(const std::optional<ScriptingFailure> &failure);

    void noteChanged(qint64 trackId);

    Library *m_library = nullptr;
    QSet<qint64> m_changed;
    QTimer m_changeTimer;
};
