#include "SaveReview.h"

#include "saving/SaveComparison.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/LibraryTrack.h"
#include "mainwindow/SaveJob.h"
#include "mainwindow/SheetAlert.h"
#include "saving/SeveralIntoOneQuestion.h"
#include "workspace/Workspace.h"

#include <QMessageBox>
#include <QPushButton>

SaveReview::SaveReview(const Workspace &workspace, SaveWriter &writer, SaveJob &job, const Preferences &preferences, QWidget &window)
    : QObject(&window)
    , m_workspace(workspace)
    , m_writer(writer)
    , m_job(job)
    , m_preferences(preferences)
    , m_window(window)
{
}

void SaveReview::confirmTagSave(const QList<SaveWriter::Item> &items, const std::function<void()> &starting)
{
    const std::optional<SeveralIntoOneQuestion> question = SeveralIntoOneQuestion::forPairs(SaveWriter::pairs(items), SaveSettings::of(m_preferences));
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
    const SaveSettings settings = SaveSettings::of(m_preferences);
    QList<SaveWriter::Item> items;
    for (const auto &[track, libraryTrack] : m_workspace.unsavedPairs()) {
        // Its files hold the store's values already (its row is green), whatever
        // became of the last write: closing loses nothing a save would keep.
        if (!SaveComparison::isSaved(*track, settings))
            items.append({libraryTrack, track});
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
                    connect(&m_job, &SaveJob::finished, this, [close](bool succeeded) {
                        if (succeeded)
                            close();
                    }, Qt::SingleShotConnection);
                });
            }
        }, Qt::QueuedConnection);
    });
    alert->open();
}
