/*
 * Keeps the main window's albums and runs one lookup at a time for each. A lookup is stored as the
 * album's Loading state, and its answer reaches finishLoading, which accepts it only while that
 * same lookup is still stored. A success swaps in the looked-up album and drops the state; a
 * failure keeps the album and stores the error. The other state changes go through setState, which
 * cancels whatever lookup it replaces.
 */
#include "AlbumCollection.h"

#include <algorithm>

#include "catalogue/Album.h"

#include <QPointer>

AlbumCollection::AlbumCollection(std::shared_ptr<StoreClient> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
}

AlbumCollection::~AlbumCollection() = default;

qsizetype AlbumCollection::indexOf(const std::shared_ptr<Album> &album) const
{
    return m_albums.indexOf(album);
}

bool AlbumCollection::containsAlbumWithId(quint64 id) const
{
    // Compares ids, not objects, so it can be true for an album that indexOf does not find.
    return std::any_of(m_albums.cbegin(), m_albums.cend(), [id](const auto &album) { return album->id() == id; });
}

void AlbumCollection::addAlbum(const std::shared_ptr<Album> &album, bool beginLoading)
{
    if (!album || m_albums.contains(album))
        return;
    m_albums.append(album);
    // Announced before the lookup starts, so listeners know the album before albumStartedLoading
    // names it. If a listener removes it here, beginLoadingTracksForAlbum finds no position and
    // does nothing.
    Q_EMIT albumAdded(album, m_albums.size() - 1);
    if (beginLoading)
        beginLoadingTracksForAlbum(album);
}

void AlbumCollection::removeAlbum(const std::shared_ptr<Album> &album)
{
    const qsizetype position = indexOf(album);
    if (position >= 0)
        removeAlbumAtIndex(position);
}

void AlbumCollection::removeAlbumAtIndex(qsizetype position)
{
    Q_ASSERT(position >= 0 && position < m_albums.size());
    // A copy, because the caller's reference may point into m_albums, and the signal needs the
    // album after its entry is gone.
    const std::shared_ptr<Album> album = m_albums.at(position);
    setState(std::nullopt, album);
    m_albums.removeAt(position);
    Q_EMIT albumRemoved(album, position);
}

void AlbumCollection::beginLoadingTracksForAlbum(const std::shared_ptr<Album> &album)
{
    const qsizetype position = indexOf(album);
    if (position < 0)
        return;
    // The completion must know which request it answers: a superseded one is ignored.
    auto taskReference = std::make_shared<const StoreClient::Task *>(nullptr);
    // Held weakly so that a lookup still under way does not keep a removed album alive.
    const std::weak_ptr<Album> weakAlbum = album;
    // The store may outlive the collection: a late answer then finds no one.
    auto task = m_store->lookup(album->id(), [self = QPointer(this), weakAlbum, taskReference](const StoreAnswer &answer) {
        if (const std::shared_ptr<Album> album = weakAlbum.lock(); album && self)
            self->finishLoading(album, *taskReference, answer);
    });
    *taskReference = task.get();
    // On a restart this cancels the earlier lookup. Should that one still answer, its task pointer
    // no longer matches the stored one and finishLoading drops it.
    setState(Loading{task}, album);
    Q_EMIT albumStartedLoading(album, position);
}

void AlbumCollection::cancelLoadingTracksForAlbum(const std::shared_ptr<Album> &album)
{
    setState(Error::make(ErrorDomain::Cocoa, CocoaErrorCode::UserCancelled), album);
}

bool AlbumCollection::isAlbumLoading(const std::shared_ptr<Album> &album) const
{
    const auto state = m_albumStates.constFind(album);
    return state != m_albumStates.cend() && std::holds_alternative<Loading>(*state);
}

ErrorPtr AlbumCollection::errorForAlbum(const std::shared_ptr<Album> &album) const
{
    const auto state = m_albumStates.constFind(album);
    if (state == m_albumStates.cend() || !std::holds_alternative<ErrorPtr>(*state))
        return nullptr;
    return std::get<ErrorPtr>(*state);
}

void AlbumCollection::setState(const std::optional<State> &state, const std::shared_ptr<Album> &album)
{
    // The stored state is what holds the task here, so it must be cancelled before its entry is
    // overwritten or removed.
    const auto current = m_albumStates.constFind(album);
    if (current != m_albumStates.cend() && std::holds_alternative<Loading>(*current))
        std::get<Loading>(*current).task->cancel();
    if (state)
        m_albumStates.insert(album, *state);
    else
        m_albumStates.remove(album);
}

void AlbumCollection::finishLoading(const std::shared_ptr<Album> &album, const StoreClient::Task *task, const StoreAnswer &answer)
{
    // Only the album's running lookup may change it; a removed album or a
    // superseded or cancelled lookup leaves everything as it is.
    const auto state = m_albumStates.constFind(album);
    // The task pointer is only compared, not dereferenced.
    if (state == m_albumStates.cend() || !std::holds_alternative<Loading>(*state) || std::get<Loading>(*state).task.get() != task)
        return;
    // Looked up afresh, since removals may have moved the album: started at 3, it is at 2 once the
    // album at 1 is removed.
    const qsizetype position = indexOf(album);
    if (position < 0)
        return;

    if (answer.error && answer.error->code() == CocoaErrorCode::UserCancelled) {
        // The state that cancelLoadingTracksForAlbum stored stays.
    } else if (answer.error) {
        // Stored directly, as the lookup has ended and setState would cancel it.
        m_albumStates.insert(album, answer.error);
    } else {
        // The state is keyed by the old object, so it is removed under that key; the new album
        // starts with none and reads as neither loading nor failed.
        m_albums.replace(position, answer.albums.first());
        m_albumStates.remove(album);
    }
    Q_EMIT albumFinishedLoading(m_albums.at(position), position);
}
