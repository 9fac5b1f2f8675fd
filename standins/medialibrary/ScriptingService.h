#pragma once

#include "ScriptingFailure.h"

#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Library;

//! The scripting interface on the session bus: object /application,
//! interface org.sorrelby.Scripting1. Specifiers are "application",
//! "track/ID" and "track/ID/cArt"; failures are D-Bus errors named
//! org.sorrelby.Scripting1.Error.* with a message. app/library/ is the client.
//! Set and Unset answer when their value is on disk (see Library::setValue);
//! a call that reads, counts, deletes or selects writes what waits first.
class ScriptingService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.sorrelby.Scripting1")
    Q_DISABLE_COPY_MOVE(ScriptingService)

public:
    static inline const QString ServiceName = QStringLiteral("com.apple.iTunes");
    static inline const QString ObjectPath = QStringLiteral("/application");

    explicit ScriptingService(Library *library, QObject *parent = nullptr);
    ~ScriptingService() override;

public Q_SLOTS:
    QDBusVariant Get(const QString &specifier, const QString &code);
    QVariantMap GetProperties(const QString &specifier, const QStringList &codes);
    void Set(const QString &specifier, const QString &code, const QDBusVariant &value);
    void Unset(const QString &specifier, const QString &code);
    int Count(const QString &specifier);
    void Delete(const QString &specifier);
    void SetSelection(const QStringList &paths);
    void Rescan();

private:
    struct Target
    {
        bool isApplication = false;
        qint64 trackId = 0;
        bool isArtworks = false;
    };

    std::optional<Target> parse(const QString &specifier);
    std::optional<Target> parseTrack(const QString &specifier);
    std::optional<Target> parseArtworks(const QString &specifier);
    QVariant read(const Target &target, const QString &code);
    //! Answers the call once the write is on disk or refused.
    void write(const Target &target, const QString &code, const QVariant &value);
    void reply(const std::optional<ScriptingFailure> &failure);

    Library *m_library = nullptr;
};
