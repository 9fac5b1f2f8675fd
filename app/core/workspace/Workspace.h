#pragma once

#include "saving/SaveEngine.h"
#include "workspace/WindowSnapshot.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AlbumCollection;
class LibraryTrack;
class StoreClient;
class Track;

//! The user's work in the window: the library tracks not yet paired, the
//! chosen albums (with their lookups), which library tracks each album's
//! store tracks are paired with, and which store track each library track
//! last received in a save. Everything that changes it goes through here,
//! and every change is announced by changed(); the window reloads on it.
//! A snapshot holds all of it, for Undo and Redo. Main thread only.
class Workspace final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Workspace)

public:
    //! By library track identity: the store track whose tags it last received.
    using SavedPairings = QHash<quint64, std::weak_ptr<Track>>;

    //! The albums' lookups go to \a store.
    explicit Workspace(std::shared_ptr<StoreClient> store, QObject *parent = nullptr);
    ~Workspace() override;

    AlbumCollection &albums() const { return *m_albums; }

    const QList<std::shared_ptr<LibraryTrack>> &unsortedTracks() const { return m_unsortedTracks; }
    void setUnsortedTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks);
    void appendUnsortedTracks(const QList<std::shared_ptr<LibraryTrack>> &tracks);
    //! Pairs \a track, a store track of one of the albums, with \a libraryTracks only.
    void setPairedTracks(const std::shared_ptr<Track> &track, const QList<std::shared_ptr<LibraryTrack>> &libraryTracks);

    const SavedPairings &savedPairings() const { return m_savedPairings; }
    //! Only here are the saved pairings written.
    //! A save wrote the tags of each pair's store track into its library track.
    void rememberSaved(const QList<SaveEngine::Pair> &written);
    //! Paired anew, a track is unsaved even where it was saved before.
    void forgetSaved(const QList<std::shared_ptr<LibraryTrack>> &tracks);
    //! Why the last pairing that moved an unsorted library track left it so,
    //! by its identity, in words; empty when none did.
    QString leftReason(quint64 persistentId) const { return m_leftReasons.value(persistentId); }
    void setLeftReason(quint64 persistentId, const QString &reason);
    //! Every library track paired and not saved since, with its store track.
    QList<SaveEngine::Pair> unsavedPairs() const;

    //! Everything the workspace holds now.
    WindowSnapshot snapshot() const;
    //! Puts everything back as \a snapshot holds it; an album whose songs
    //! never arrived looks them up again.
    void restore(const WindowSnapshot &snapshot);

    //! Runs \a edit and announces it as one change, however many parts it changed.
    void change(const std::function<void()> &edit);

Q_SIGNALS:
    //! The tracks, albums, pairs or saved pairings changed: once per
    //! change(), at its end, and once per change made outside one.
    void changed();

private:
    void announce();

    AlbumCollection *const m_albums;
    QList<std::shared_ptr<LibraryTrack>> m_unsortedTracks;
    SavedPairings m_savedPairings;
    QHash<quint64, QString> m_leftReasons;
    //! Nested change()s under way; the outermost one's end announces.
    int m_changing = 0;
};
