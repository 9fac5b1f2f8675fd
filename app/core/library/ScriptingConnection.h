#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "ScriptingTypes.h"

//! The transport to the media application's scripting interface.
//!
//! Objects are named by specifiers ("application", "track/ID",
//! "track/ID/cArt") and properties by four-character codes (see
//! ScriptingProtocol). Every request waits for its answer, within a bounded
//! time; a read that fails for any reason (no application, no such object, a
//! time-out) gives nothing. Implementations must be callable from any thread;
//! their signals arrive on the thread that made them.
class ScriptingConnection : public QObject
{
    Q_OBJECT

public:
    enum class WriteResult {
        Written,
        //! The application answered with a refusal (no such object, a bad value, ...).
        Refused,
        //! The application is gone or did not answer in time.
        NoAnswer,
    };

    //! The answer to writing several properties of one object.
    struct PropertiesWritten
    {
        bool answered = false;
        //! The codes that were not written, each with the application's reason.
        QMap<QString, QString> refused;
        //! Without an answer: the request reached the application, which quit
        //! or took too long before it answered.
        bool reachedTheApplication = false;
        //! A conditional write refused as the track changed: the expected
        //! codes that held other values, with those values. Nothing was written.
        QVariantMap found = {};
    };
    //! Waits for a write's answer; called once.
    using PendingWrite = std::function<PropertiesWritten()>;

    //! The answer to a conditional write of covers.
    struct ArtworksWritten
    {
        WriteResult result = WriteResult::NoAnswer;
        //! Refused as the track held other covers than expected: those it
        //! holds (result is Refused). Nothing was written.
        std::optional<CoverFingerprintList> found = std::nullopt;
    };

    ~ScriptingConnection() override;

    //! True while the application can be reached.
    virtual bool isRunning() = 0;

    virtual std::optional<QVariant> get(const QString &specifier, const QString &code) = 0;
    //! Several properties of one object in one round trip, keyed by code.
    virtual std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) = 0;
    //! The same for many tracks in one round trip, keyed by specifier; a
    //! track that is gone is missing from the answer.
    virtual std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers,
                                                                            const QStringList &codes) = 0;
    //! Sends one request that writes \a values (a text or a number each) and
    //! sets the \a unset codes to no value, and returns at once: the next
    //! request may go out while the application writes this one.
    virtual PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) = 0;
    //! The same, written only if every code of \a expected still holds its
    //! value ("", 0 and a null QVariant all being no value), checked under
    //! the file's lock: otherwise nothing is written and the answer's found
    //! has the values that differ. A value that cannot be written refuses
    //! the whole write, every code with the reason.
    virtual PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                         const QVariantMap &expected) = 0;

    //! The specifiers split into groups that are read apart, so that a
    //! request for one group does not go unanswered for another's sake.
    virtual QList<QStringList> requestGroups(const QStringList &specifiers) { return {specifiers}; }

    //! Files of tracks moved, old path to new (a rename of the user's
    //! files); the media application moves its own files, and knows no moves.
    virtual void filesMoved(const QList<std::pair<QString, QString>> &moves) { Q_UNUSED(moves) }

    //! Tracks that nothing holds any more: the window neither shows them nor
    //! keeps them for Undo. A library in process may forget them until they
    //! are added again; the media application keeps its own library. Called
    //! with the library state's lock held: it must not call back into the state.
    virtual void forgetTracks(const QList<quint64> &persistentIds) { Q_UNUSED(persistentIds) }

    //! The size of an element list.
    virtual std::optional<int> count(const QString &specifier) = 0;
    //! Deletes every element of an element list.
    virtual WriteResult deleteElements(const QString &specifier) = 0;
    //! A track's embedded covers exactly as stored ("track/ID/cArt").
    virtual std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) = 0;
    //! Replaces them all, in order; an empty list deletes them.
    virtual WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) = 0;
    //! The same, written only if the track still holds \a expected, in
    //! order, checked under the file's lock: otherwise nothing is written
    //! and the answer's found names the covers it holds.
    virtual ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                          const CoverFingerprintList &expected) = 0;

    //! A value as the protocol carries it: a text or bytes (a stored form)
    //! as they are, a whole number as a 32-bit int; nothing for a number out
    //! of that range or any other kind.
    static std::optional<QVariant> protocolValue(const QVariant &value);

Q_SIGNALS:
    //! Tracks whose properties changed in the application, by any means.
    void tracksChanged(const QStringList &specifiers);
    //! The application started or ended.
    void runningChanged(bool running);
};
