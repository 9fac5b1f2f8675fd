#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include "library/ScriptingConnection.h"

//! An in-memory media library for tests: tracks by identity with their
//! properties by code and a number of covers, a selection, and a log of the
//! requests made. Safe from any thread.
//!
//! Log entries read "Set track/1 pnam=Help!", "Unset track/1 pSNm",
//! "Delete track/1/cArt"; reads are counted, per track too, not logged.
class FakeScriptingConnection final : public ScriptingConnection
{
public:
    FakeScriptingConnection() = default;
    Q_DISABLE_COPY_MOVE(FakeScriptingConnection)

    //! Tells the library state, as the bus would.
    void setRunning(bool running);
    //! Adds a track (or replaces its properties); \a properties are keyed by code.
    void addTrack(quint64 id, const QVariantMap &properties = {}, int artworkCount = 0);
    //! The raw answer to the selection request; a QStringList of specifiers normally.
    void setSelection(const QVariant &selection);
    //! Writes of \a code are refused from now on, as a read-only property would be.
    void refuseWrites(const QString &code);

    //! A track's property by code; invalid when unset or absent.
    QVariant property(quint64 id, const QString &code) const;
    bool hasProperty(quint64 id, const QString &code) const;
    int artworks(quint64 id) const;
    //! What setArtworks last gave the track.
    EmbeddedArtworkList covers(quint64 id) const;
    QStringList log() const;
    int roundTrips() const;
    //! How often the track's properties were read, by either read.
    int reads(quint64 id) const;
    void clearLog();

    bool isRunning() override;
    std::optional<QVariant> get(const QString &specifier, const QString &code) override;
    std::optional<QVariantMap> getProperties(const QString &specifier, const QStringList &codes) override;
    std::optional<QHash<QString, QVariantMap>> getPropertiesOfTracks(const QStringList &specifiers,
                                                                    const QStringList &codes) override;
    //! Answered at once: the fake writes before it returns.
    PendingWrite setProperties(const QString &specifier, const QVariantMap &values, const QStringList &unset) override;
    //! Compares and writes under the fake's lock, as the file's lock would.
    PendingWrite setPropertiesIf(const QString &specifier, const QVariantMap &values, const QStringList &unset,
                                 const QVariantMap &expected) override;
    std::optional<int> count(const QString &specifier) override;
    WriteResult deleteElements(const QString &specifier) override;
    std::optional<EmbeddedArtworkList> getArtworks(const QString &specifier) override;
    WriteResult setArtworks(const QString &specifier, const EmbeddedArtworkList &artworks) override;
    ArtworksWritten setArtworksIf(const QString &specifier, const EmbeddedArtworkList &artworks,
                                  const CoverFingerprintList &expected) override;

private:
    struct FakeTrack {
        QVariantMap properties;
        int artworks = 0;
        //! The covers set through setArtworks; artworks counts them then.
        EmbeddedArtworkList covers;
    };

    //! The track a specifier names, counting the request; nullptr when there is none.
    FakeTrack *trackLocked(const QString &specifier, const QString &suffix = {});
    PendingWrite setPropertiesLocked(const QString &specifier, FakeTrack *track, const QVariantMap &values,
                                     const QStringList &unset);
    //! Why a write to \a track (as trackLocked gave it) is not made, or Written.
    WriteResult refusalLocked(const FakeTrack *track, const QString &code) const;

    mutable QMutex m_mutex;
    bool m_running = true;
    QHash<quint64, FakeTrack> m_tracks;
    QVariant m_selection = QStringList();
    QSet<QString> m_refusedCodes;
    QStringList m_log;
    int m_roundTrips = 0;
    QHash<quint64, int> m_reads;
};
