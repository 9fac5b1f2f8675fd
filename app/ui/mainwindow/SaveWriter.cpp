#include "SaveWriter.h"

#include "catalogue/Album.h"
#include "saving/CoverFileSettings.h"
#include "catalogue/AlbumCollection.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveSettings.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "saving/CoverFileClaims.h"
#include "mainwindow/OutlineContent.h"
#include "mainwindow/SaveJob.h"
#include "mainwindow/SaveResults.h"
#include "mainwindow/SheetAlert.h"
#include "mainwindow/UndoHistory.h"
#include "panes/GeneralPreferencesViewController.h"
#include "preferences/Preferences.h"
#include "workspace/Workspace.h"

#include "loomwright/ProgressAlert.h"
#include "platform/Progress.h"

#include <QDir>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {
// Alert button numbers, as completion handlers have always seen them.
constexpr int FirstButton = 1000;
constexpr int SecondButton = 1001;
}

SaveWriter::SaveWriter(Workspace &workspace, const OutlineContent &content, SaveJob &job, SaveResults &results, UndoHistory &history,
                       Preferences &preferences, std::shared_ptr<MediaLibrary> library, QWidget &window)
    : QObject(&window)
    , m_workspace(workspace)
    , m_content(content)
    , m_job(job)
    , m_results(results)
    , m_history(history)
    , m_preferences(preferences)
    , m_library(std::move(library))
    , m_window(window)
    , m_folderChooser(GeneralPreferencesViewController::folderDialog(preferences))
{
}

QList<SaveWriter::Item> SaveWriter::selectedItems(bool withSearchResults) const
{
    QList<Item> items;
    for (const OutlineItem &item : m_content.selectedItems()) {
        if (withSearchResults || !item.is<SearchResult>())
            items.append({item, m_content.parentTrack(item)});
    }
    return items;
}

QList<SaveEngine::Pair> SaveWriter::pairs(const QList<Item> &items)
{
    QList<SaveEngine::Pair> pairs;
    auto addTrack = [&pairs](const std::shared_ptr<Track> &track) {
        for (const auto &libraryTrack : QList(track->associatedTracks()))
            pairs.append({track, libraryTrack});
    };
    for (const Item &saveItem : items) {
        if (const auto album = saveItem.item.as<Album>()) {
            for (const auto &track : QList(album->tracks()))
                addTrack(track);
        } else if (const auto track = saveItem.item.as<Track>()) {
            addTrack(track);
        } else if (const auto libraryTrack = saveItem.item.as<LibraryTrack>(); libraryTrack && saveItem.parent) {
            pairs.append({saveItem.parent, libraryTrack});
        }
    }
    return pairs;
}

void SaveWriter::beginTagSave(const QList<Item> &items, bool withUndo)
{
    const std::shared_ptr<ScriptingConnection> connection = m_library->connection();
    // Read once, here on the window's thread: a change made in the preferences while the save runs waits for the next one.
    const SaveSettings settings = SaveSettings::of(m_preferences);
    m_job.start([this, items, connection, settings, withUndo](const std::shared_ptr<Progress> &progress,
                                                              const std::shared_ptr<Loomwright::ProgressAlert> &alert) {
        progress->becomeCurrentWithPendingUnitCount(settings.saveArtwork ? 90 : 100);
        std::shared_ptr<SaveJournal> journal;
        const TagStep tags = writeTags(items, settings, withUndo, *connection, progress, journal);
        progress->resignCurrent();
        if (progress->isCancelled()) {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        }
        // A save refused before it wrote anything saves no covers either.
        if (tags == TagStep::Refused || !settings.saveArtwork)
            return tags == TagStep::Written;
        progress->becomeCurrentWithPendingUnitCount(10);
        const bool written = writeArtworks(items, settings.coverFiles, progress, journal.get()) && tags == TagStep::Written;
        progress->resignCurrent();
        if (progress->isCancelled()) {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        }
        return written;
    });
}

SaveWriter::TagStep SaveWriter::writeTags(const QList<Item> &items, const SaveSettings &settings, bool withUndo,
                                          ScriptingConnection &connection, const std::shared_ptr<Progress> &parent,
                                          std::shared_ptr<SaveJournal> &journalMade)
{
    // The pairs are copied when the worker starts: lookups ending meanwhile change albums.
    const QList<SaveEngine::Pair> pairs = SaveWriter::pairs(items);
    const std::shared_ptr<Progress> child = Progress::progressWithTotalUnitCount(pairs.size());
    //: Alert message indicating that the selected tracks are currently being saved
    parent->setLocalizedDescription(tr("Saving tracks…"));
    SaveJob::mirrorAdditionalDescription(parent, child);

    QString journalError;
    const std::shared_ptr<SaveJournal> journal = withUndo ? SaveJournal::create(m_history.journalFolder(), &journalError) : nullptr;
    journalMade = journal;
    SaveEngine::Outcome outcome{{}, journalError};
    if (journal || !withUndo) {
        // What is written is read once the save is done, below.
        QList<quint64> saved;
        for (const auto &pair : pairs)
            saved.append(pair.second->persistentId());
        m_job.runOnMainThreadAndWait([this, &saved] { m_library->state().holdReads(saved); });
        outcome = SaveEngine::save(pairs, settings, connection, journal.get(), [&child] { return child->isCancelled(); }, *child);
    }
    const QList<LibraryWriteResult> results = outcome.results;
    const bool complete = !child->isCancelled() && outcome.journalError.isEmpty();
    m_job.runOnMainThreadAndWait([this, pairs, results, items, complete, journal, outcome, settings] {
        const WindowSnapshot before = m_workspace.snapshot();
        m_results.recordTags(pairs, results, !complete);
        QList<SaveEngine::Pair> writtenPairs;
        QList<quint64> sent;
        QSet<quint64> written;
        for (qsizetype i = 0; i < results.size(); ++i) {
            sent.append(results.at(i).persistentId);
            // Only what reached the file counts as saved, even when a cancel stopped the step.
            if (results.at(i).isWritten()) {
                writtenPairs.append(pairs.at(i));
                written.insert(results.at(i).persistentId);
            }
        }
        m_workspace.rememberSaved(writtenPairs);
        LibraryState &state = m_library->state();
        state.releaseReads();
        state.refresh(sent);
        if (complete)
            finishSave(items, written, settings);
        // The window goes with the program, before anyone sees what this
        // save wrote: the next start tells it.
        if (journal && !complete && outcome.journalError.isEmpty() && m_job.isStoppingForQuit())
            journal->setInterrupted(int(written.size()), int(pairs.size()));
        m_history.recordSave(journal, before);
        if (!outcome.journalError.isEmpty())
            offerSaveWithoutUndo(items, outcome.journalError);
    });
    if (!outcome.journalError.isEmpty())
        return TagStep::Refused;
    const bool allWritten = std::all_of(results.cbegin(), results.cend(), [](const LibraryWriteResult &r) { return r.isWritten(); });
    return complete && allWritten ? TagStep::Written : TagStep::NotAllWritten;
}

void SaveWriter::offerSaveWithoutUndo(const QList<Item> &items, const QString &reason)
{
    // Once the progress sheet has gone, so that nothing stands between the user and this alert.
    connect(&m_job, &SaveJob::finished, this, [this, items, reason] {
        QMessageBox *alert = SheetAlert::make(&m_window,
            //: Message when a save stopped because what it changes could not be kept for Undo Save
            tr("The save stopped: what it changes could not be kept for Undo."),
            //: Informative text of the alert when a save's undo journal could not be written; %1 is why
            tr("%1\nSaving without Undo writes the tracks all the same, and Undo Save cannot take that save back.").arg(reason));
        alert->setObjectName(QStringLiteral("journalFailureAlert"));
        //: Button of the alert when a save's undo journal could not be written: saves the tracks with no way to undo it
        QAbstractButton *withoutUndo = alert->addButton(tr("Save Without Undo"), QMessageBox::AcceptRole);
        //: Button title
        alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
        connect(alert, &QMessageBox::buttonClicked, this, [this, items, withoutUndo](QAbstractButton *button) {
            // After the alert has gone, so the progress sheet is not stacked on it.
            if (button == withoutUndo)
                QMetaObject::invokeMethod(this, [this, items] { beginTagSave(items, false); }, Qt::QueuedConnection);
        });
        alert->open();
    }, Qt::SingleShotConnection);
}

void SaveWriter::finishSave(const QList<Item> &items, const QSet<quint64> &written, const SaveSettings &settings)
{
    if (!settings.removeSavedItems)
        return;
    const bool keepSavedAlbums = settings.keepSavedAlbums;
    // A track whose write failed stays, so the user can see it and try again.
    const auto removeWritten = [this, &written](const std::shared_ptr<Track> &track) {
        QList<std::shared_ptr<LibraryTrack>> kept = track->associatedTracks();
        kept.removeIf([&written](const std::shared_ptr<LibraryTrack> &libraryTrack) { return written.contains(libraryTrack->persistentId()); });
        m_workspace.setPairedTracks(track, kept);
        return kept.isEmpty();
    };
    // One change of the workspace: the window reloads once.
    m_workspace.change([&] {
        for (const Item &saveItem : items) {
            if (const auto album = saveItem.item.as<Album>()) {
                bool allSaved = true;
                for (const auto &track : album->tracks())
                    allSaved &= removeWritten(track);
                if (allSaved && !keepSavedAlbums)
                    m_workspace.albums().removeAlbum(album);
            } else if (const auto track = saveItem.item.as<Track>()) {
                removeWritten(track);
            } else if (saveItem.item.is<LibraryTrack>() && saveItem.parent) {
                // Its store track keeps the other library tracks; those this save wrote leave it too.
                removeWritten(saveItem.parent);
            }
        }
    });
}

bool SaveWriter::writeArtworks(const QList<Item> &items, const CoverFileSettings &settings, const std::shared_ptr<Progress> &parent,
                               SaveJournal *journal)
{
    QList<std::shared_ptr<Album>> albums;
    auto add = [&albums](const std::shared_ptr<Album> &album) {
        if (album && !albums.contains(album))
            albums.append(album);
    };
    for (const Item &saveItem : items) {
        if (const auto result = saveItem.item.as<SearchResult>())
            add(std::make_shared<Album>(*result));
        else if (const auto album = saveItem.item.as<Album>())
            add(album);
        else if (const auto track = saveItem.item.as<Track>())
            add(track->album());
        else if (saveItem.item.is<LibraryTrack>() && saveItem.parent)
            add(saveItem.parent->album());
    }
    const std::shared_ptr<Progress> child = Progress::progressWithTotalUnitCount(albums.size());
    //: Alert message indicating that the artworks for the selected tracks are currently being saved
    parent->setLocalizedDescription(tr("Saving artworks…"));
    SaveJob::mirrorAdditionalDescription(parent, child);

    // The wait ends early on a cancel, which the loop then notices.
    for (int waited = 0; waited < ArtworkSaveDelayMs && !child->isCancelled(); waited += 50)
        QThread::msleep(50);
    QList<ErrorPtr> failures;
    CoverFileClaims claims;
    for (const auto &album : albums) {
        if (child->isCancelled())
            return false;
        // Undo Save takes back the file with the tags.
        if (ErrorPtr error = settings.saveCover(*album, claims, journal))
            failures.append(std::move(error));
        SaveJob::completeUnit(child);
    }
    const qsizetype written = albums.size() - failures.size();
    m_job.runOnMainThreadAndWait([this, failures, written, folder = settings.folder] { m_results.recordCovers(failures, written, folder); });
    return failures.isEmpty();
}

void SaveWriter::saveArtworks()
{
    if (m_preferences.artworkTarget()) {
        beginArtworkSave();
        return;
    }
    QMessageBox *alert = SheetAlert::make(&m_window,
        //: Error message informing the user that there is no directory set in the preferences that can be used to save artworks to.
        tr("There is no folder set to save artworks to."),
        //: Informative text for the 'no folder to save artworks to' error.
        tr("You must select a folder to save artworks to. The folder can be changed in the preferences."));
    const QList<QAbstractButton *> buttons = {
        //: Button title offering the user to automatically use the downloads directory instead of manually choosing a directory.
        alert->addButton(tr("Use Downloads Folder"), QMessageBox::AcceptRole),
        //: Button title prompting the user to choose a folder.
        alert->addButton(tr("Choose Folder…"), QMessageBox::ActionRole),
        //: Button title
        alert->addButton(tr("Cancel"), QMessageBox::RejectRole),
    };
    connect(alert, &QMessageBox::buttonClicked, this, [this, buttons](QAbstractButton *button) {
        const int response = FirstButton + int(buttons.indexOf(button));
        if (response == FirstButton) {
            const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
            m_preferences.setArtworkTarget(QUrl::fromLocalFile(QDir(downloads).absolutePath() + QLatin1Char('/')));
            beginArtworkSave();
        } else if (response == SecondButton) {
            // After the alert has gone, so the chooser is not stacked on it.
            QMetaObject::invokeMethod(this, [this] {
                m_folderChooser(m_window.window(), [this](const std::optional<QUrl> &folder) {
                    if (!folder)
                        return;
                    m_preferences.setArtworkTarget(*folder);
                    beginArtworkSave();
                });
            }, Qt::QueuedConnection);
        }
    });
    alert->open();
}

void SaveWriter::beginArtworkSave()
{
    const QList<Item> items = selectedItems(true);
    const CoverFileSettings settings = CoverFileSettings::of(m_preferences);
    m_job.start([this, items, settings](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &alert) {
        progress->becomeCurrentWithPendingUnitCount(100);
        const bool written = writeArtworks(items, settings, progress, nullptr);
        progress->resignCurrent();
        if (progress->isCancelled()) {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        }
        return written;
    });
}
