// Adding library tracks, pairing them by drag and drop, and removing items.
#include "MainViewController.h"

#include "OutlineDragData.h"
#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"
#include "pairing/TrackPairing.h"

#include "platform/OutlineView.h"

#include <QHash>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSet>

namespace {
// Library tracks are equal by their identity in the library, not by object.
bool containsTrack(const QList<std::shared_ptr<iTunesTrack>> &list, const std::shared_ptr<iTunesTrack> &track)
{
    return std::any_of(list.cbegin(), list.cend(), [&track](const auto &other) { return *other == *track; });
}

bool removeTrack(QList<std::shared_ptr<iTunesTrack>> &list, const std::shared_ptr<iTunesTrack> &track)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&track](const auto &other) { return *other == *track; });
    if (found == list.cend())
        return false;
    list.erase(found);
    return true;
}

void appendUnique(QList<std::shared_ptr<iTunesTrack>> &list, const std::shared_ptr<iTunesTrack> &track)
{
    if (!containsTrack(list, track))
        list.append(track);
}
}

QList<std::shared_ptr<iTunesTrack>> MainViewController::tracksInWindow() const
{
    QList<std::shared_ptr<iTunesTrack>> tracks = m_unsortedTracks;
    for (const auto &album : *m_albumCollection) {
        for (const auto &track : album->tracks())
            tracks.append(track->associatedTracks());
    }
    return tracks;
}

void MainViewController::addITunesSelection()
{
    QPointer<MainViewController> self(this);
    library().state().fetchSelection([self](const LibraryState::Selection &selection) {
        if (!self)
            return;
        const auto alert = [&self](const QString &message, const QString &informativeText) {
            QMessageBox *box = self->makeSheetAlert(message, informativeText);
            //: Button title
            box->addButton(tr("OK"), QMessageBox::AcceptRole);
            box->open();
        };
        if (!selection.running) {
            //: Error message informing the user that iTunes is not currently running.
            alert(tr("iTunes is not running"),
                  //: Informative text for the 'iTunes is not running' error
                  tr("Please launch iTunes and try again."));
            return;
        }
        if (!selection.answered) {
            //: Error message when the media application runs but did not answer in time
            alert(tr("iTunes is not answering"),
                  //: Informative text for the 'iTunes is not answering' error
                  tr("It may be busy. Please try again in a moment."));
            return;
        }
        // By identity in a set: a selection of thousands must not compare every pair.
        QSet<quint64> present;
        for (const auto &track : self->tracksInWindow())
            present.insert(track->persistentId());
        //: The name of adding the media application's selection on the undo stack: the Edit menu reads "Undo Add Selection"
        self->recordEdit(tr("Add Selection"), [&] {
            for (quint64 id : selection.persistentIds) {
                if (!present.contains(id)) {
                    present.insert(id);
                    self->m_unsortedTracks.append(self->library().track(id));
                }
            }
        });
        self->reloadData();
    });
}

void MainViewController::removeLibraryTrack(const std::shared_ptr<iTunesTrack> &track, const std::shared_ptr<Track> &parent)
{
    if (parent) {
        QList<std::shared_ptr<iTunesTrack>> associated = parent->associatedTracks();
        removeTrack(associated, track);
        parent->setAssociatedTracks(associated);
    } else {
        removeTrack(m_unsortedTracks, track);
    }
}

bool MainViewController::writeItemsToPasteboard(OutlineView *outlineView, const QList<OutlineItem> &items, QMimeData *pasteboard)
{
    if (items.isEmpty())
        return false;
    QList<int> rows;
    bool onlySearchResults = true;
    for (const OutlineItem &item : items) {
        const int row = outlineView->rowForItem(item);
        rows.append(row);
        if (sectionOfRow(row) != Section::SearchResults)
            onlySearchResults = false;
    }
    if (onlySearchResults)
        return false;
    OutlineDragData::write(pasteboard, rows);
    m_lastDrag = {rows, items};
    return true;
}

Qt::DropActions MainViewController::validateDrop(OutlineView *outlineView, const QMimeData *, const OutlineItem &proposedItem,
                                                  int proposedChildIndex)
{
    constexpr Qt::DropActions Every = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const int rootCount = int(outlineItems().size());
    const int unsortedRootCount = unsortedSectionRowCount();
    const bool ontoUnsortedHeader = proposedItem == OutlineItem(sectionHeaderItem(Section::UnsortedTracks));
    if (ontoUnsortedHeader || (proposedItem.isNull() && proposedChildIndex >= rootCount - unsortedRootCount)) {
        outlineView->setDropItem(OutlineItem(), rootCount);
        return Every;
    }
    if (proposedChildIndex != -1)
        return {};
    if (proposedItem.is<iTunesTrack>() || isGroupItem(outlineView, proposedItem))
        return {};
    if (!proposedItem.isNull() && sectionOfRow(outlineView->rowForItem(proposedItem)) == Section::SearchResults)
        return {};
    if (const auto album = proposedItem.as<Album>()) {
        const bool usable = !m_albumCollection->isAlbumLoading(album) && !m_albumCollection->errorForAlbum(album);
        return usable ? Every : Qt::DropActions();
    }
    return Every;
}

bool MainViewController::acceptDrop(OutlineView *outlineView, const QMimeData *info, const OutlineItem &item, int)
{
    const std::optional<QList<int>> rows = OutlineDragData::read(info);
    if (!rows)
        return false;
    // The rows of our own drag name other items once the outline reloaded
    // meanwhile (a search answered, an album loaded): moving them would move
    // the wrong tracks.
    if (*rows == m_lastDrag.rows) {
        for (qsizetype i = 0; i < rows->size(); ++i) {
            if (outlineView->itemAtRow(rows->at(i)) != m_lastDrag.items.value(i))
                return false;
        }
    }
    m_lastDrag = {};

    //: The name of a drop of tracks on the undo stack: the Edit menu reads "Undo Pairing"
    recordEdit(tr("Pairing"), [&] {
        QList<std::shared_ptr<iTunesTrack>> moved;
        auto takeAssociated = [&moved](const std::shared_ptr<Track> &track) {
            for (const auto &associated : track->associatedTracks())
                appendUnique(moved, associated);
            track->setAssociatedTracks({});
        };
        // Every row is looked up before anything moves, so the rows keep their meaning.
        QList<std::pair<OutlineItem, std::shared_ptr<Track>>> dragged;
        for (int row : *rows) {
            if (sectionOfRow(row) == Section::SearchResults)
                continue;
            const OutlineItem draggedItem = outlineView->itemAtRow(row);
            dragged.append({draggedItem, parentTrack(draggedItem)});
        }
        for (const auto &[draggedItem, parent] : dragged) {
            if (const auto album = draggedItem.as<Album>()) {
                for (const auto &track : album->tracks())
                    takeAssociated(track);
            } else if (const auto track = draggedItem.as<Track>()) {
                takeAssociated(track);
            } else if (const auto libraryTrack = draggedItem.as<iTunesTrack>()) {
                appendUnique(moved, libraryTrack);
                removeLibraryTrack(libraryTrack, parent);
            }
        }

        // Paired anew, a track is unsaved even where it was saved before.
        for (const auto &libraryTrack : moved)
            m_savedPairings.remove(libraryTrack->persistentId());
        if (const auto track = item.as<Track>()) {
            QList<std::shared_ptr<iTunesTrack>> associated = track->associatedTracks();
            for (const auto &libraryTrack : moved)
                associated.append(libraryTrack);
            track->setAssociatedTracks(associated);
        } else if (const auto album = item.as<Album>()) {
            pairWithAlbum(moved, *album);
        } else {
            m_unsortedTracks.append(moved);
        }
    });
    reloadData();
    return true;
}

QList<std::shared_ptr<iTunesTrack>> MainViewController::selectedUnsortedTracks() const
{
    QList<std::shared_ptr<iTunesTrack>> tracks;
    for (int row : m_outlineView->selectedRowIndexes()) {
        const OutlineItem item = m_outlineView->itemAtRow(row);
        if (const auto track = item.as<iTunesTrack>(); track && !parentTrack(item))
            tracks.append(track);
    }
    return tracks;
}

QList<LibraryTrackDescription> MainViewController::selectedUnsortedDescriptions() const
{
    QList<LibraryTrackDescription> descriptions;
    for (const auto &track : selectedUnsortedTracks())
        descriptions.append(libraryTrackDescription(*track));
    return descriptions;
}

QString MainViewController::searchTermForSelection() const
{
    QHash<QString, int> albums;
    QHash<QString, int> artists;
    for (const LibraryTrackDescription &description : selectedUnsortedDescriptions()) {
        if (description.album)
            ++albums[*description.album];
        if (description.artist)
            ++artists[*description.artist];
    }
    // The most common tag; of equally common ones, the first in text order, so the term does not depend on hashing.
    auto mostCommon = [](const QHash<QString, int> &counts) {
        QString best;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (best.isEmpty() || it.value() > counts.value(best) || (it.value() == counts.value(best) && it.key() < best))
                best = it.key();
        }
        return best;
    };
    QStringList words{mostCommon(albums), mostCommon(artists)};
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

LibraryTrackDescription MainViewController::libraryTrackDescription(const iTunesTrack &track)
{
    // What the library state knows; a track not read yet is described by nothing.
    return LibraryTrackDescription::fromValues(track.knownValues().value_or(QVariantMap()));
}

void MainViewController::pairWithAlbum(const QList<std::shared_ptr<iTunesTrack>> &tracks, const Album &album)
{
    QList<LibraryTrackDescription> descriptions;
    for (const auto &track : tracks)
        descriptions.append(libraryTrackDescription(*track));
    const TrackPairing::Result result = TrackPairing::pair(descriptions, album);
    for (const TrackPairing::Pair &pair : result.pairs) {
        const std::shared_ptr<Track> &song = album.tracks().at(pair.albumTrack);
        QList<std::shared_ptr<iTunesTrack>> associated = song->associatedTracks();
        associated.append(tracks.at(pair.libraryTrack));
        song->setAssociatedTracks(associated);
    }
    for (qsizetype index : result.unpaired)
        m_unsortedTracks.append(tracks.at(index));
    //: Status bar text after tracks were dropped onto an album; %n is how many were paired
    QString message = tr("%n tracks paired.", nullptr, int(result.pairs.size()));
    if (!result.unpaired.isEmpty()) {
        //: Status bar text after tracks were dropped onto an album; %n is how many are left unsorted
        message += QLatin1Char(' ') + tr("%n tracks left unsorted.", nullptr, int(result.unpaired.size()));
    }
    Q_EMIT statusMessage(message);
}

void MainViewController::removeSelectedItems()
{
    QList<std::pair<int, OutlineItem>> selection;
    for (int row : m_outlineView->selectedRowIndexes())
        selection.append({row, m_outlineView->itemAtRow(row)});
    //: The name of removing items from the window on the undo stack: the Edit menu reads "Undo Remove"
    recordEdit(tr("Remove"), [&] {
        for (const auto &[row, item] : selection) {
            if (item.isNull() || sectionOfRow(row) == Section::SearchResults)
                continue;
            if (const auto album = item.as<Album>()) {
                m_albumCollection->removeAlbum(album);
            } else if (const auto track = item.as<Track>()) {
                track->setAssociatedTracks({});
            } else if (const auto libraryTrack = item.as<iTunesTrack>()) {
                removeLibraryTrack(libraryTrack, parentTrack(item));
            }
        }
    });
    reloadData();
}
