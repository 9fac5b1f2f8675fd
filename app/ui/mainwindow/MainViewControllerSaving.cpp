// Saving tags into library tracks and covers into files, behind a progress sheet.
#include "MainViewController.h"

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/CoverFileSettings.h"
#include "catalogue/JournaledSaving.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/SearchResult.h"
#include "catalogue/Track.h"
#include "catalogue/TrackSaving.h"
#include "mainwindow/CoverFileClaims.h"
#include "errors/DescriptiveError.h"
#include "library/LibraryState.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"
#include "preferences/Preferences.h"

#include "loomwright/Extensions.h"
#include "loomwright/ProgressAlert.h"
#include "platform/OutlineView.h"
#include "platform/Progress.h"

#include <QDir>
#include <QtGlobal>

#include <algorithm>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

namespace {
// Alert button numbers, as completion handlers have always seen them.
constexpr int FirstButton = 1000;
constexpr int SecondButton = 1001;
}

void MainViewController::mirrorAdditionalDescription(const std::shared_ptr<Progress> &parent, const std::shared_ptr<Progress> &child)
{
    parent->setLocalizedAdditionalDescription(child->localizedAdditionalDescription());
}

void MainViewController::completeUnit(const std::shared_ptr<Progress> &parent, const std::shared_ptr<Progress> &child)
{
    child->setCompletedUnitCount(child->completedUnitCount() + 1);
    mirrorAdditionalDescription(parent, child);
}

QList<MainViewController::SaveItem> MainViewController::saveItems(bool withSearchResults) const
{
    QList<SaveItem> items;
    for (const OutlineItem &item : selectedItems()) {
        if (withSearchResults || !item.is<SearchResult>())
            items.append({item, parentTrack(item)});
    }
    return items;
}

void MainViewController::runOnMainThreadAndWait(const std::function<void()> &work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void MainViewController::beginSave(const SaveWork &work)
{
    auto progress = Progress::progressWithTotalUnitCount(100);
    auto alert = Loomwright::ProgressAlert::create(progress, Loomwright::ProgressAlert::Default);
    alert->setDismissesWhenCancelled(false);
    m_saving = true;
    m_saveReport.reset();
    QPointer<MainViewController> self(this);
    // The sheet closes as the progress completes, while the worker still has
    // its follow-up to hand over (finishSave, the failure alert): the save
    // ends when both are done. Counted on the main thread only.
    auto unfinishedParts = std::make_shared<int>(2);
    auto succeeded = std::make_shared<bool>(false);
    auto endPart = [self, unfinishedParts, succeeded] {
        if (--*unfinishedParts > 0 || !self)
            return;
        self->m_saving = false;
        self->presentSaveReport();
        Q_EMIT self->saveFinished(*succeeded);
    };
    alert->beginSheetModalForWindow(window(), [self, endPart](int) {
        if (self)
            self->reloadData();
        endPart();
    });
    QThreadPool::globalInstance()->start([this, progress, alert, work, endPart, succeeded] {
        const bool done = work(progress, alert);
        QMetaObject::invokeMethod(this, [endPart, succeeded, done] {
            *succeeded = done;
            endPart();
        }, Qt::QueuedConnection);
    });
}

void MainViewController::performSave()
{
    confirmTagSave(saveItems(false));
}

void MainViewController::beginTagSave(const QList<SaveItem> &items)
{
    const std::shared_ptr<ScriptingConnection> connection = library().connection();
    beginSave([this, items, connection](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &alert) {
        const bool saveArtwork = Preferences::sharedPreferences()->saveArtwork();
        progress->becomeCurrentWithPendingUnitCount(saveArtwork ? 90 : 100);
        const bool tagsWritten = writeTags(items, *connection, progress);
        progress->resignCurrent();
        if (progress->isCancelled()) {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        }
        if (!saveArtwork)
            return tagsWritten;
        progress->becomeCurrentWithPendingUnitCount(10);
        const bool written = writeArtworks(items, progress) && tagsWritten;
        progress->resignCurrent();
        if (progress->isCancelled()) {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        }
        return written;
    });
}

bool MainViewController::writeTags(const QList<SaveItem> &items, ScriptingConnection &connection,
                                   const std::shared_ptr<Progress> &parent)
{
    // The pairs are copied when the worker starts: lookups ending meanwhile change albums.
    const QList<TrackSaving::Pair> pairs = savePairs(items);
    const std::shared_ptr<Progress> child = Progress::progressWithTotalUnitCount(pairs.size());
    //: Alert message indicating that the selected tracks are currently being saved
    parent->setLocalizedDescription(tr("Saving tracks…"));
    mirrorAdditionalDescription(parent, child);

    QString journalError;
    const std::shared_ptr<SaveJournal> journal = SaveJournal::create(m_journalFolder, &journalError);
    JournaledSaving::Outcome outcome{{}, journalError};
    if (journal) {
        outcome = JournaledSaving::saveInOrder(
            pairs, *journal, connection, [&child] { return child->isCancelled(); }, [&] { completeUnit(parent, child); });
    }
    const QList<LibraryWriteResult> results = outcome.results;
    const bool complete = !child->isCancelled() && outcome.journalError.isEmpty();
    runOnMainThreadAndWait([this, pairs, results, items, complete, journal, outcome] {
        const WindowSnapshot before = snapshot();
        m_lastSaveResults = results;
        m_saveReport = makeSaveReport(pairs, results, !complete);
        QList<quint64> sent;
        QSet<quint64> written;
        for (qsizetype i = 0; i < results.size(); ++i) {
            sent.append(results.at(i).persistentId);
            // Only what reached the file counts as saved, even when a cancel stopped the step.
            if (results.at(i).isWritten()) {
                m_savedPairings.insert(results.at(i).persistentId, pairs.at(i).first);
                written.insert(results.at(i).persistentId);
            }
        }
        library().state().refresh(sent);
        if (complete)
            finishSave(items, written);
        recordSave(journal, before, outcome.journalError);
    });
    return complete && std::all_of(results.cbegin(), results.cend(), [](const LibraryWriteResult &r) { return r.isWritten(); });
}

void MainViewController::finishSave(const QList<SaveItem> &items, const QSet<quint64> &written)
{
    const Preferences *preferences = Preferences::sharedPreferences();
    if (!preferences->removeSavedItems())
        return;
    const bool keepSavedAlbums = preferences->keepSavedAlbums();
    // A track whose write failed stays, so the user can see it and try again.
    const auto removeWritten = [&written](const std::shared_ptr<Track> &track) {
        QList<std::shared_ptr<iTunesTrack>> kept = track->associatedTracks();
        kept.removeIf([&written](const std::shared_ptr<iTunesTrack> &libraryTrack) { return written.contains(libraryTrack->persistentId()); });
        track->setAssociatedTracks(kept);
        return kept.isEmpty();
    };
    for (const SaveItem &saveItem : items) {
        if (const auto album = saveItem.item.as<Album>()) {
            bool allSaved = true;
            for (const auto &track : album->tracks())
                allSaved &= removeWritten(track);
            if (allSaved && !keepSavedAlbums)
                m_albumCollection->removeAlbum(album);
        } else if (const auto track = saveItem.item.as<Track>()) {
            removeWritten(track);
        } else if (const auto libraryTrack = saveItem.item.as<iTunesTrack>(); libraryTrack && saveItem.parent) {
            if (written.contains(libraryTrack->persistentId()))
                removeLibraryTrack(libraryTrack, saveItem.parent);
        }
    }
    reloadData();
}

bool MainViewController::writeArtworks(const QList<SaveItem> &items, const std::shared_ptr<Progress> &parent)
{
    QList<std::shared_ptr<Album>> albums;
    auto add = [&albums](const std::shared_ptr<Album> &album) {
        if (album && !albums.contains(album))
            albums.append(album);
    };
    for (const SaveItem &saveItem : items) {
        if (const auto result = saveItem.item.as<SearchResult>())
            add(std::make_shared<Album>(*result));
        else if (const auto album = saveItem.item.as<Album>())
            add(album);
        else if (const auto track = saveItem.item.as<Track>())
            add(track->album());
        else if (saveItem.item.is<iTunesTrack>() && saveItem.parent)
            add(saveItem.parent->album());
    }
    const std::shared_ptr<Progress> child = Progress::progressWithTotalUnitCount(albums.size());
    //: Alert message indicating that the artworks for the selected tracks are currently being saved
    parent->setLocalizedDescription(tr("Saving artworks…"));
    mirrorAdditionalDescription(parent, child);

    // The wait ends early on a cancel, which the loop then notices.
    for (int waited = 0; waited < ArtworkSaveDelayMs && !child->isCancelled(); waited += 50)
        QThread::msleep(50);
    QList<ErrorPtr> failures;
    CoverFileClaims claims;
    for (const auto &album : albums) {
        if (child->isCancelled())
            return false;
        if (ErrorPtr error = claims.claim(*album); error || (error = album->saveArtworkFile(CoverFileSettings::of(*Preferences::sharedPreferences()))))
            failures.append(std::move(error));
        completeUnit(parent, child);
    }
    const qsizetype written = albums.size() - failures.size();
    const std::optional<QUrl> folder = Preferences::sharedPreferences()->artworkTarget();
    runOnMainThreadAndWait([this, failures, written, folder] {
        m_coverFolder = written > 0 ? folder : std::nullopt;
        if (m_coverFolder)
            Q_EMIT coversSaved(*m_coverFolder);
        if (!failures.isEmpty())
            showArtworkFailureAlert(failures);
    });
    return failures.isEmpty();
}

void MainViewController::showArtworkFailureAlert(const QList<ErrorPtr> &failures)
{
    // The reasons themselves, each once: a name too long or a full disk is
    // not a matter of privileges.
    constexpr qsizetype ShownReasons = 3;
    QStringList reasons;
    bool permissionDenied = false;
    for (const ErrorPtr &error : failures) {
        // A time-out or a lost connection reads better in the words of errors shown elsewhere.
        const QString reason = error->userInfo().contains(ErrorKey::LocalizedDescription)
            ? error->localizedDescription()
            : DescriptiveError::make(error)->localizedDescription();
        if (!reasons.contains(reason))
            reasons.append(reason);
        permissionDenied |= error->domain() == ErrorDomain::Cocoa && error->code() == CocoaErrorCode::FileWriteNoPermission;
    }
    if (reasons.size() > ShownReasons) {
        const qsizetype more = reasons.size() - ShownReasons;
        reasons.resize(ShownReasons);
        //: Ends the list of reasons why covers could not be saved when it is too long to show; %n is the number left out.
        reasons.append(tr("… and %n more.", nullptr, int(more)));
    }
    if (permissionDenied) {
        //: Informative text for 'artwork(s) could not be saved' errors
        reasons.append(tr("Please check your privileges for the folder you set in the preferences and try again."));
    }
    QMessageBox *alert = makeSheetAlert(
        //: Error message indicating that n artworks could not be saved.
        tr("%n artworks could not be saved.", nullptr, int(failures.size())), reasons.join(QLatin1Char('\n')));
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    addOpenCoverFolderButton(alert);
    alert->open();
}

void MainViewController::saveArtworks()
{
    if (Preferences::sharedPreferences()->artworkTarget()) {
        beginArtworkSave();
        return;
    }
    QMessageBox *alert = makeSheetAlert(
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
            Preferences::sharedPreferences()->setArtworkTarget(QUrl::fromLocalFile(QDir(downloads).absolutePath() + QLatin1Char('/')));
            beginArtworkSave();
        } else if (response == SecondButton) {
            // After the alert has gone, so the chooser is not stacked on it.
            QMetaObject::invokeMethod(this, [this] {
                m_folderChooser(window(), [this](const std::optional<QUrl> &folder) {
                    if (!folder)
                        return;
                    Preferences::sharedPreferences()->setArtworkTarget(*folder);
                    beginArtworkSave();
                });
            }, Qt::QueuedConnection);
        }
    });
    alert->open();
}

void MainViewController::beginArtworkSave()
{
    const QList<SaveItem> items = saveItems(true);
    beginSave([this, items](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &alert) {
        progress->becomeCurrentWithPendingUnitCount(100);
        const bool written = writeArtworks(items, progress);
        progress->resignCurrent();
        if (progress->isCancelled()) {
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        }
        return written;
    });
}

QList<MainViewController::SaveItem> MainViewController::unsavedPairings() const
{
    QList<SaveItem> items;
    for (const auto &album : *m_albumCollection) {
        for (const auto &track : album->tracks()) {
            for (const auto &libraryTrack : track->associatedTracks()) {
                if (m_savedPairings.value(libraryTrack->persistentId()).lock() != track)
                    items.append({libraryTrack, track});
            }
        }
    }
    return items;
}

bool MainViewController::hasUnsavedPairings() const
{
    return !unsavedPairings().isEmpty();
}

void MainViewController::askToSaveBeforeClosing(const std::function<void()> &close)
{
    if (m_closeQuestion)
        return;
    QMessageBox *alert = makeSheetAlert(
        //: Question when the main window is closed while library tracks are paired with store tracks but not saved
        tr("Do you want to save the paired tracks before closing?"),
        //: Informative text for the question whether to save the paired tracks before closing
        tr("Some tracks are paired with the store's tracks but have not been saved. If you don't save them, their pairings are lost."));
    alert->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    alert->setDefaultButton(QMessageBox::Save);
    m_closeQuestion = alert;
    connect(alert, &QMessageBox::buttonClicked, this, [this, alert, close](QAbstractButton *button) {
        const QMessageBox::StandardButton answer = alert->standardButton(button);
        // After the alert has gone, so the progress sheet is not stacked on it.
        QMetaObject::invokeMethod(this, [this, answer, close] {
            if (answer == QMessageBox::Discard) {
                close();
            } else if (answer == QMessageBox::Save) {
                confirmTagSave(unsavedPairings(), [this, close] {
                    // A cancelled save, or covers that could not be written, keep the window.
                    connect(this, &MainViewController::saveFinished, this, [close](bool succeeded) {
                        if (succeeded)
                            close();
                    }, Qt::SingleShotConnection);
                });
            }
        }, Qt::QueuedConnection);
    });
    alert->open();
}
