#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct CatalogueTrack
{
    qint64 trackId = 0;
    qint64 discNumber = 0;
    qint64 discCount = 0;
    qint64 trackNumber = 0;
    qint64 trackCount = 0;
    QString trackName;
    QString trackCensoredName;
    QString artistName;
    QString trackExplicitness;
    qint64 trackTimeMillis = 0;
    QString englishTrackName; // empty when the catalogue has no English name
};

struct CatalogueAlbum
{
    qint64 collectionId = 0;
    qint64 artistId = 0;
    QString collectionName;
    QString collectionCensoredName;
    QString artistName;
    QString collectionArtistName; // empty except on compilations
    QString releaseDate;
    QString primaryGenreName;
    QString country;
    QString collectionExplicitness;
    QString copyright;
    QString englishCollectionName;
    QString englishArtistName;
    QList<CatalogueTrack> tracks;
};

//! The albums the stand-in serves, read once from a catalogue file and checked
//! up front, so that a broken file fails at start and not in the middle of a test.
class Catalogue final
{
public:
    //! Reads the catalogue JSON; on failure gives none and says why in \a errorMessage.
    static std::optional<Catalogue> fromJson(const QByteArray &json, QString *errorMessage);
    static std::optional<Catalogue> fromFile(const QString &path, QString *errorMessage);

    const QList<CatalogueAlbum> &albums() const { return m_albums; }
    const CatalogueAlbum *albumWithId(qint64 collectionId) const;

    //! The album holding the track and the track's index in it, or none.
    std::optional<std::pair<const CatalogueAlbum *, qsizetype>> trackWithId(qint64 trackId) const;

private:
    QList<CatalogueAlbum> m_albums;
    QHash<qint64, qsizetype> m_albumIndex;
    QHash<qint64, std::pair<qsizetype, qsizetype>> m_trackIndex;
};
