#pragma once

#include "platform/Error.h"
#include "store/StoreClient.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <variant>

class Album;

//! The albums of the main window in the order they were added, each with its
//! loading state, and the lookups that fetch their songs.
//!
//! Adding an album starts its lookup; when the answer comes the album is
//! replaced, at its current position, by the looked-up album carrying its
//! tracks. Lives on the main thread: every operation, completion and signal
//! happens there, each signal synchronously before the operation returns.
class AlbumCollection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumCollection)

public:
    //! A collection whose lookups go to \a store.
    explicit AlbumCollection(std::shared_ptr<StoreClient> store, QObject *parent = nullptr);
    ~AlbumCollection() override;

    const QList<std::shared_ptr<Album>> &albums() const { return m_albums; }
    qsizetype size() const { return m_albums.size(); }
    bool isEmpty() const { return m_albums.isEmpty(); }
    const std::shared_ptr<Album> &at(qsizetype position) const { return m_albums.at(position); }
    QList<std::shared_ptr<Album>>::const_iterator begin() const { return m_albums.cbegin(); }
    QList<std::shared_ptr<Album>>::const_iterator end() const { return m_albums.cend(); }
    //! The position of this very album object, or -1.
    qsizetype indexOf(const std::shared_ptr<Album> &album) const;
    bool containsAlbumWithId(quint64 id) const;

    //! Appends the album unless this very object is already here, then
    //! starts its lookup when \a beginLoading is set.
    void addAlbum(const std::shared_ptr<Album> &album, bool beginLoading = true);
    //! Removes this very album object, cancelling its lookup; others are ignored.
    void removeAlbum(const std::shared_ptr<Album> &album);
    //! \a position must be one of the collection's.
    void removeAlbumAtIndex(qsizetype position);
    //! Starts (or restarts) the lookup of an album of the collection.
    void beginLoadingTracksForAlbum(const std::shared_ptr<Album> &album);
    //! Stops the album's lookup and keeps a user-cancelled error for it.
    void cancelLoadingTracksForAlbum(const std::shared_ptr<Album> &album);

    bool isAlbumLoading(const std::shared_ptr<Album> &album) const;
    ErrorPtr errorForAlbum(const std::shared_ptr<Album> &album) const;

Q_SIGNALS:
    void albumAdded(const std::shared_ptr<Album> &album, qsizetype index);
    void albumRemoved(const std::shared_ptr<Album> &album, qsizetype index);
    void albumStartedLoading(const std::shared_ptr<Album> &album, qsizetype index);
    //! \a album is the one now at \a index: the looked-up album after a success.
    void albumFinishedLoading(const std::shared_ptr<Album> &album, qsizetype index);

private:
    struct Loading {
        std::shared_ptr<StoreClient::Task> task;
    };
    using State = std::variant<Loading, ErrorPtr>;

    //! Changes the album's state (none: normal), cancelling a running lookup first.
    void setState(const std::optional<State> &state, const std::shared_ptr<Album> &album);
    void finishLoading(const std::shared_ptr<Album> &album, const StoreClient::Task *task, const StoreAnswer &answer);

    const std::shared_ptr<StoreClient> m_store;
    QList<std::shared_ptr<Album>> m_albums;
    QHash<std::shared_ptr<Album>, State> m_albumStates;
};

Q_DECLARE_METATYPE(std::shared_ptr<Album>)
