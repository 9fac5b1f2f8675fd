/*
 * Supplies row tests with store albums and tracks and with library tracks to pair them with. The
 * library is a fake connection held in memory, shared by the fixture and the MediaLibrary on top
 * of it: a track added to the connection is then found through the MediaLibrary. A test makes an
 * album, adds tracks to it, and pairs them as needed before it sets up a row.
 */
#pragma once

#include "FakeScriptingConnection.h"
#include "KnownLibraryTrack.h"
#include "PreferencesFixture.h"
#include "catalogue/Album.h"
#include "catalogue/Artwork.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "rows/RowSettings.h"


//! Store albums and an in-memory library for row tests, with preferences of
//! their own.
class RowFixture
{
public:
    // Members are initialised in the order of their declaration, so m_library has to stay declared
    // before m_application, which is built from it.
    RowFixture()
        : m_library(std::make_shared<FakeScriptingConnection>())
        , m_application(std::make_shared<MediaLibrary>(m_library))
    {
    }

    Preferences &preferences() { return m_preferences.preferences(); }
    //! What a row is handed when it is set up: the preferences as they are now.
    RowSettings settings() { return RowSettings::of(preferences()); }
    // Lets a test ask the fake itself, for instance how many round trips it has seen.
    FakeScriptingConnection &library() { return *m_library; }

    // Albums differ only in their id, which also goes into the cover addresses. The album states
    // two tracks but holds none until addTrack() is called.
    static std::shared_ptr<Album> makeAlbum(quint64 id)
    {
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/%1/60x60bb.jpg").arg(id)),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/%1/100x100bb.jpg").arg(id)));
        return std::make_shared<Album>(id, QStringLiteral("Harbour Lights"), QStringLiteral("Harbour L****s"), QUrl(), artwork, 2,
                                       QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC), QStringLiteral("Rock"),
                                       QStringLiteral("The Lanterns"));
    }

    static std::shared_ptr<Track> addTrack(const std::shared_ptr<Album> &album, qint64 number, const QString &artist = QStringLiteral("The Lanterns"))
    {
        // The id joins album and number: track 2 of album 1 is 102. Numbers must stay below 100,
        // or they run into the ids of the next album.
        auto track = std::make_shared<Track>(album->id() * 100 + quint64(number), QStringLiteral("Low Tide"), QStringLiteral("Low T**e"), artist,
                                             album->releaseDate(), number, 2, 1, 1, QStringLiteral("Rock"));
        album->addTrack(track);
        return track;
    }

    //! A library track that carries the store track's values, with \a changes applied (by code).
    std::shared_ptr<LibraryTrack> pairedTrack(const Track &track, quint64 id, const QVariantMap &changes = {})
    {
        // The codes have four characters, so the space in "pYr " belongs to the key. The year is
        // fixed and has to match the release date in makeAlbum(). The track must already be in an
        // album, whose name and artist are read here.
        QVariantMap properties{
            {QStringLiteral("pnam"), track.name()},
            {QStringLiteral("pAlb"), track.album()->name()},
            {QStringLiteral("pArt"), track.artistName()},
            {QStringLiteral("pYr "), 2005},
            {QStringLiteral("pTrN"), int(track.trackNumber())},
            {QStringLiteral("pTrC"), int(track.trackCount())},
            {QStringLiteral("pDsN"), int(track.discNumber())},
            {QStringLiteral("pDsC"), int(track.discCount())},
            {QStringLiteral("pGen"), track.genre()},
            {QStringLiteral("pAlA"), track.album()->artistName()},
            {QStringLiteral("pCmp"), QString()},
        };
        // Replaces the value under a code, so a test can make the library track differ in a single
        // property.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            properties.insert(it.key(), it.value());
        // The connection must know the track before it is looked up by its id.
        m_library->addTrack(id, properties);
        return knownLibraryTrack(*m_application, id);
    }

private:
    PreferencesFixture m_preferences;
    std::shared_ptr<FakeScriptingConnection> m_library;
    std::shared_ptr<MediaLibrary> m_application;
};
