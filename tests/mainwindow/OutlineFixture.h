/*
 * Puts a real MainViewController on top of a fake library and a fake store, and translates between
 * outline items and short names so that tests can write rows, selections and pairings as strings.
 * The making functions create model objects and register them by name; item(), rowOf() and
 * select() go from names to items, while nameOf(), namesOf() and pairing() go back. Library tracks
 * are also recorded by id, which is how they are recognised in the outline. The constructor names
 * only the headers and placeholder items, so buildScene() or the making functions must run before
 * other names are used.
 */
#pragma once

#include "FakeScriptingConnection.h"
#include "FakeStoreClient.h"
#include "KnownLibraryTrack.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Artwork.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/OutlineContent.h"
#include "mainwindow/OutlineViewConstants.h"
#include "mainwindow/WindowServices.h"
#include "platform/OutlineView.h"

#include <QHash>
#include <QStringList>
#include <QTest>

#include <memory>

//! A shown controller over the given preferences, an in-memory media library
//! and a held store, with items known by short names. The scene, rows in order:
//!   0 search header, 1 S1, 2 S2, 3 albums header, 4 A, 5 A1, 6 a1, 7 a1b,
//!   8 A2, 9 a2, 10 B, 11 B1, 12 B2, 13 unsorted header, 14 u1, 15 u2.
//! A's and B's songs are disc 1, tracks 1 and 2; the library tracks carry no tags.
class OutlineFixture final
{
public:
    explicit OutlineFixture(Preferences &preferences)
        : library(std::make_shared<FakeScriptingConnection>())
        , store(std::make_shared<FakeStoreClient>())
    {
        // Held before the controller is made, so that this already applies to the controller's
        // first request.
        store->setHeld(true);
        // Must precede the controller, whose services take the shared library on the next line,
        // and any call of libraryTrack(), which reads through it.
        MediaLibrary::setSharedApplication(std::make_shared<MediaLibrary>(library));
        controller = std::make_unique<MainViewController>(WindowServices{preferences, MediaLibrary::sharedApplication(), store});
        controller->resize(600, 2000);
        controller->show();
        // The headers and placeholders are fixed items not made here; naming them lets nameOf()
        // report them like any other row.
        name(QStringLiteral("SearchResults"), OutlineContent::sectionHeaderItem(MainViewController::Section::SearchResults));
        name(QStringLiteral("Albums"), OutlineContent::sectionHeaderItem(MainViewController::Section::Albums));
        name(QStringLiteral("Unsorted"), OutlineContent::sectionHeaderItem(MainViewController::Section::UnsortedTracks));
        name(QStringLiteral("no results"), OutlineViewConstants::Items::noResultsItem());
        name(QStringLiteral("loading"), OutlineViewConstants::Items::loadingItem());
    }
    ~OutlineFixture()
    {
        // Members would be destroyed only after this body, so without the explicit reset the
        // controller would outlive the shared library setting.
        controller.reset();
        MediaLibrary::setSharedApplication(nullptr);
    }
    Q_DISABLE_COPY_MOVE(OutlineFixture)

    void buildScene()
    {
        controller->setShowsSearch(true);
        controller->setSearchResults({searchResult(QStringLiteral("S1")), searchResult(QStringLiteral("S2"))});
        const auto a = album(QStringLiteral("A"), 2);
        const auto b = album(QStringLiteral("B"), 2);
        controller->albumCollection()->addAlbum(a, false);
        controller->albumCollection()->addAlbum(b, false);
        // Two pairings under A1 and one under A2 give the library rows 6, 7 and 9. B's songs stay
        // unpaired and so have no rows beneath them.
        a->tracks().at(0)->setAssociatedTracks({libraryTrack(QStringLiteral("a1")), libraryTrack(QStringLiteral("a1b"))});
        a->tracks().at(1)->setAssociatedTracks({libraryTrack(QStringLiteral("a2"))});
        controller->setUnsortedTracks({libraryTrack(QStringLiteral("u1")), libraryTrack(QStringLiteral("u2"))});
        // Comes last because the row numbers listed above hold only once everything is in place
        // and expanded.
        reload();
    }

    //! An album named \a albumName with songs albumName1..n (disc 1), not added.
    std::shared_ptr<Album> album(const QString &albumName, int tracks)
    {
        // One counter serves albums, search results and library tracks. In buildScene() on a fresh
        // fixture S1 and S2 take 1 and 2, A takes 3, and A's songs become 301 and 302.
        const quint64 id = ++m_lastId;
        const QDateTime released(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC);
        // The addresses are on the local machine, so artwork requests never leave it.
        auto artwork = std::make_shared<Artwork>(QUrl(QStringLiteral("http://127.0.0.1:9/image/60x60bb.jpg")),
                                                 QUrl(QStringLiteral("http://127.0.0.1:9/image/100x100bb.jpg")));
        auto made = std::make_shared<Album>(id, albumName, albumName, QUrl(), artwork, tracks, released, QStringLiteral("Rock"),
                                            QStringLiteral("The Lanterns"));
        for (int number = 1; number <= tracks; ++number) {
            const QString songName = albumName + QString::number(number);
            // The title is "Song A1" while the bare "A1" is the censored name, so a test can see
            // which of the two is displayed.
            made->addTrack(std::make_shared<Track>(id * 100 + quint64(number), QStringLiteral("Song %1").arg(songName), songName,
                                                   QStringLiteral("The Lanterns"), released, number, tracks, 1, 1, QStringLiteral("Rock")));
            // The song just added is the last one, as the numbers rise with each pass.
            name(songName, made->tracks().last());
        }
        name(albumName, made);
        return made;
    }

    std::shared_ptr<SearchResult> searchResult(const QString &resultName)
    {
        // The temporary album registers itself under the same name; the line below replaces that
        // entry with the result, so the name leads to the search result.
        auto result = std::make_shared<SearchResult>(*album(resultName, 0));
        name(resultName, result);
        return result;
    }

    //! A library track whose properties (by code) the library state has read.
    std::shared_ptr<LibraryTrack> libraryTrack(const QString &trackName, const QVariantMap &properties = {})
    {
        const quint64 id = ++m_lastId;
        QVariantMap withName = properties;
        // Inserted last, so the short name wins over any "pnam" in the given properties.
        withName.insert(QStringLiteral("pnam"), trackName);
        // The library must hold the track before it is read into the library state two lines
        // below.
        library->addTrack(id, withName);
        m_libraryNames.insert(id, trackName);
        auto track = knownLibraryTrack(*MediaLibrary::sharedApplication(), id);
        name(trackName, track);
        return track;
    }

    // A name used again silently replaces the earlier item.
    void name(const QString &itemName, const OutlineItem &item) { m_items.insert(itemName, item); }
    OutlineItem item(const QString &itemName) const
    {
        const auto found = m_items.constFind(itemName);
        // A misspelt name aborts the test program here instead of travelling on as a null item.
        if (found == m_items.cend())
            qFatal("No item named %s", qPrintable(itemName));
        return *found;
    }
    template<typename T>
    std::shared_ptr<T> as(const QString &itemName) const
    {
        return item(itemName).as<T>();
    }
    //! Library tracks by identity, since two objects of one track are equal.
    QString nameOf(const OutlineItem &outlineItem) const
    {
        // A null item stands for the invisible root, the parent of the top-level rows.
        if (outlineItem.isNull())
            return QStringLiteral("root");
        // An id that libraryTrack() did not hand out gives "?".
        if (const auto track = outlineItem.as<LibraryTrack>())
            return m_libraryNames.value(track->persistentId(), QStringLiteral("?"));
        // A linear search in hash order: an item registered under two names may be reported by
        // either, so each should have just one.
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            if (it.value() == outlineItem)
                return it.key();
        }
        // Error items are made by the controller and not registered here, so they are recognised
        // by type after the names have failed.
        if (outlineItem.is<const Error>())
            return QStringLiteral("error");
        return QStringLiteral("?");
    }
    // Takes any list whose entries convert to OutlineItem, such as items themselves or shared
    // pointers to tracks.
    template<typename List>
    QStringList namesOf(const List &list) const
    {
        QStringList names;
        for (const auto &entry : list)
            names.append(nameOf(entry));
        return names;
    }

    OutlineView *outline() const { return controller->outlineView(); }
    //! Reloads with every album and store track expanded.
    void reload()
    {
        // The data is reloaded first, since the outline can expand only items it knows.
        controller->reloadData();
        for (const auto &shown : *controller->albumCollection())
            outline()->expandItem(shown, true);
    }
    int rowOf(const QString &itemName) const { return outline()->rowForItem(item(itemName)); }
    QList<int> rowsOf(const QStringList &names) const
    {
        QList<int> rows;
        for (const QString &itemName : names)
            rows.append(rowOf(itemName));
        return rows;
    }
    void select(const QStringList &names) { outline()->selectRowIndexes(rowsOf(names), false); }

    //! Where each library track stands, by the albums and \a unsorted: "A1:a1,a1b A2:a2 U:u1,u2".
    QString pairing(const QList<std::shared_ptr<LibraryTrack>> &unsorted) const
    {
        // Store tracks without pairings are left out, so B1 and B2 do not appear for the built
        // scene, and the "U:" part is missing when nothing is unsorted. With no pairings at all
        // the result is empty.
        QStringList parts;
        for (const auto &shown : *controller->albumCollection()) {
            for (const auto &song : shown->tracks()) {
                if (!song->associatedTracks().isEmpty())
                    parts.append(nameOf(song) + QLatin1Char(':') + namesOf(song->associatedTracks()).join(QLatin1Char(',')));
            }
        }
        if (!unsorted.isEmpty())
            parts.append(QStringLiteral("U:") + namesOf(unsorted).join(QLatin1Char(',')));
        return parts.join(QLatin1Char(' '));
    }

    // The pointers are const but the fakes are not: tests change their behaviour through them
    // while the controller is running.
    const std::shared_ptr<FakeScriptingConnection> library;
    const std::shared_ptr<FakeStoreClient> store;
    std::unique_ptr<MainViewController> controller;

private:
    // Raised before use, so the first id is 1 and 0 is never given out.
    quint64 m_lastId = 0;
    QHash<QString, OutlineItem> m_items;
    QHash<quint64, QString> m_libraryNames;
};
