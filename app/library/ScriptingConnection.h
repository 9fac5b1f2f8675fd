#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

//! The transport to the media application's scripting interface.
//!
//! Objects are named by specifiers ("application", "track/ID",
//! "track/ID/cArt") and properties by four-character codes. Every request
//! waits for its answer, within a bounded time; a read that fails for any
//! reason (no application, no such object, a time-out) gives nothing.
//! Implementations must be callable from any thread.
class ScriptingConnection
{
public:
    enum class WriteResult {
        Written,
        //! The application answered with a refusal (no such object, a bad value, ...).
        Refused,
        //! The application is gone or did not answer in time.
        NoAnswer,
    };

    //! One property write: a text or a number (the empty text included), or
    //! no value when \c value is invalid.
    struct PropertyWrite {
        QString code;
        QVariant value;
    };

    virtual ~ScriptingConnection();

    //! True while the application can be reached.
    virtual bool isRunning() = 0;

    virtual std::optional<QVariant> get(const QString &specifier, const QString &code) = 0;
    //! Several properties of one object in one round trip, keyed by code.
    virtual std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) = 0;
    //! Writes properties of one object, one request each and in this order,
    //! giving one result per write. All are sent before the first answer is
    //! awaited, so a track's tags cost one wait rather than one each.
    virtual QList<WriteResult> write(const QString &specifier, const QList<PropertyWrite> &writes) = 0;

    //! The size of an element list.
    virtual std::optional<int> count(const QString &specifier) = 0;
    //! Deletes every element of an element list.
    virtual WriteResult deleteElements(const QString &specifier) = 0;
};
