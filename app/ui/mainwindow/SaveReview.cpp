#include "SaveReview.h"

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "saving/SaveComparison.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "mainwindow/MainViewController.h"
#include "mainwindow/SeveralIntoOneQuestion.h"
#include "mainwindow/SheetAlert.h"
#include "preferences/Preferences.h"

#include <QMessageBox>
#include <QPushButton>

SaveReview::SaveReview(MainViewController &window, SaveWriter &writer)
    : QObject(&window)
    , m_window(window)
    , m_writer(writer)
{
}

void SaveReview::confirmTagSave(const QList<SaveWriter::Item> &items, const std::function<void()> &starting)
{
    const std::optional<SeveralIntoOneQuestion> question = SeveralIntoOneQuestion::forPairs(SaveWriter::pairs(items));
    if (!question) {
        if (starting)
            starting();
        m_writer.beginTagSave(items);
        return;
    }
    QMessageBox *alert = SheetAlert::make(&m_window, question->message(), question->informativeText());
    alert->setObjectName(QStringLiteral("severalIntoOneQuestion"));
    alert->setDetailedText(question->detailedText());
    //: Button of the question before writing one song into several files: save all the same
    QPushButton *saveAnyway = alert->addButton(tr("Save Anyway"), QMessageBox::AcceptRole);
    //: Button title
    alert->setDefaultButton(alert->addButton(tr("Cancel"), QMessageBox::RejectRole));
    connect(alert, &QMessageBox::buttonClicked, this, [this, items, starting, saveAnyway](QAbstractButton *button) {
        if (button != saveAnyway)
            return;
        // After the question has gone, so the progress sheet is not stacked on it.
        QMetaObject::invokeMethod(this, [this, items, starting] {
            if (starting)
                starting();
            m_writer.beginTagSave(items);
        }, Qt::QueuedConnection);
    });
    alert->open();
}

QList<SaveWriter::Item> SaveReview::unsavedPairings() const
{
    const QHash<quint64, std::weak_ptr<Track>> &saved = m_window.savedPairings();
    const SaveSettings settings = SaveSettings::of(*Preferences::sharedPreferences());
    QList<SaveWriter::Item> items;
    for (const auto &album : *m_window.albumCollection()) {
        for (const auto &track : album->tracks()) {
            // Its files hold the store's values already (its row is green), whatever
            // became of the last write: closing loses nothing a save would keep.
            if (SaveComparison::isSaved(*track, settings))
                continue;
            for (const auto &libraryTrack : track->associatedTracks()) {
                if (saved.value(libraryTrack->persistentId()).lock() != track)
                    items.append({libraryTrack, track});
            }
        }
    }
    return items;
}

void SaveReview::askToSaveBeforeClosing(const std::function<void()> &close)
{
    if (m_closeQuestion)
        return;
    QMessageBox *alert = SheetAlert::make(&m_window,
        //: Question when the main window is closed while library tracks are paired with store tracks but not saved
        tr("Do you want to save the paired tracks before closing?"),
        //: Informative text for the question whether to save the paired tracks before closing
        tr("Some tracks are paired with the store's tracks but have not been saved. If you don't save them, their pairings are lost."));
    alert->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    alert->setDefaultButton(QMessageBox::Save);
    // Save is the default and Cancel has Escape; Discard needs a key of its own.
    //: Button of the question before closing: close without saving the paired tracks; the & marks its access key
    alert->button(QMessageBox::Discard)->setText(tr("&Discard"));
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
                    connect(&m_window, &MainViewController::saveFinished, this, [close](bool succeeded) {
                        if (succeeded)
                            close();
                    }, Qt::SingleShotConnection);
                });
            }
        }, Qt::QueuedConnection);
    });
    alert->open();
}
