#include "iTunesAnswerParser.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "store/AnswerDocument.h"
#include "store/iTunesError.h"
#include "store/iTunesType.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace iTunesAPI {

namespace {

//! Which albums of an answer are wanted.
struct Selection {
    std::optional<quint64> id; //!< only this one
    qsizetype limit = std::numeric_limits<qsizetype>::max(); //!< at most this many
};

bool isSong(const FieldMap &entry)
{
    return entry.hasText(Field::WrapperType, QLatin1StringView("track")) && entry.hasText(Field::Kind, QLatin1StringView("song"));
}

StoreAnswer parse(const QByteArray &data, const Selection &selection)
{
    // Made for each answer, so that a large one leaves no buffers behind;
    // the field maps borrow their texts from it.
    AnswerDocument document;
    if (ErrorPtr error = document.read(data))
        return {{}, std::move(error)};
    if (const std::optional<QString> &message = document.errorMessage())
        return {{}, errorForMessage(*message)};

    // The albums first, in the answer's order, which is the store's order of
    // relevance, so that a song finds its album wherever the album's entry stands.
    QList<std::shared_ptr<Album>> albums;
    QHash<quint64, std::shared_ptr<Album>> albumsById;
    QList<const FieldMap *> songs;
    for (const FieldMap &entry : document.entries()) {
        const std::optional<quint64> id = entry.unsignedInteger(Field::CollectionId);
        if (!id || (selection.id && *id != *selection.id))
            continue;
        if (!albumsById.contains(*id) && albums.size() < selection.limit) {
            if (std::shared_ptr<Album> album = Record<Album>::fromFieldMap(entry)) {
                albumsById.insert(*id, album);
                albums.append(std::move(album));
            }
        }
        if (isSong(entry))
            songs.append(&entry);
    }
    QSet<quint64> trackIds;
    for (const FieldMap *entry : std::as_const(songs)) {
        const std::shared_ptr<Album> album = albumsById.value(*entry->unsignedInteger(Field::CollectionId));
        if (!album)
            continue;
        const std::shared_ptr<Track> track = Record<Track>::fromFieldMap(*entry);
        if (track && !trackIds.contains(track->id())) {
            trackIds.insert(track->id());
            album->addTrack(track);
        }
    }
    return {albums, nullptr};
}

StoreAnswer readAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, const Selection &selection)
{
    StoreAnswer parsed;
    QString storeMessage;
    if (body) {
        parsed = parse(*body, selection);
        // The store's own words on what was wrong, whatever the HTTP status said.
        const std::optional<Error> storeFailure = storeError(parsed.error);
        if (storeFailure && storeFailure != Error::UnknownError)
            return parsed;
        if (storeFailure)
            storeMessage = parsed.error->localizedFailureReason();
    }
    if (error)
        return {{}, requestError(error, storeMessage)};
    if (!body) {
        //: Error message: a store request ended without an answer.
        const QString description = QCoreApplication::translate("iTunesAPI", "The store sent an empty answer.");
        return {{}, ::Error::make(::ErrorDomain::URL, URLErrorCode::ZeroByteResource, description)};
    }
    if (!parsed.error && selection.id && parsed.albums.isEmpty()) {
        //: Error message: a lookup's answer did not hold the album that was asked for.
        const QString description = QCoreApplication::translate("iTunesAPI", "The store's answer holds no album.");
        return {{}, ::Error::make(::ErrorDomain::URL, URLErrorCode::BadServerResponse, description)};
    }
    return parsed;
}

//! As the store reads a search's limit.
qsizetype searchLimit(qint64 limit)
{
    return qsizetype(std::clamp<qint64>(limit, 1, 200));
}

}

StoreAnswer parseAPIData(const QByteArray &data)
{
    return parse(data, {});
}

StoreAnswer parseSearchAnswer(const QByteArray &data, qint64 limit)
{
    return parse(data, {std::nullopt, searchLimit(limit)});
}

StoreAnswer parseLookupAnswer(const QByteArray &data, quint64 id)
{
    return readAnswer(data, nullptr, {id});
}

StoreAnswer searchAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, qint64 limit)
{
    return readAnswer(body, error, {std::nullopt, searchLimit(limit)});
}

StoreAnswer lookupAnswer(const std::optional<QByteArray> &body, const ErrorPtr &error, quint64 id)
{
    return readAnswer(body, error, {id});
}

}
