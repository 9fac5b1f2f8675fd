// What a save will do before it runs, and what it did after.
#include "MainViewController.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "library/LibraryState.h"
#include "library/iTunesApplication.h"
#include "library/iTunesTrack.h"
#include "mainwindow/LibraryTrackLabel.h"
#include "mainwindow/SeveralIntoOneQuestion.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

// Works out what a tag save will write, asks first where that is needed, and reports the result.
// The chosen items are flattened into an ordered list of track and library track pairs, from which
// SeveralIntoOneQuestion decides whether the save begins at once or waits for the user's answer.
// Afterwards the results are matched to the pairs by position, so both lists must keep the same
// order. The report is kept in m_saveReport until it is presented, and m_coverFolder decides
// whether its alert offers to open a folder.
QList<TrackSaving::Pair> MainViewController::savePairs(const QList<SaveItem> &items)
{
    QList<TrackSaving::Pair> pairs;
    auto addTrack = [&pairs](const std::shared_ptr<Track> &track) {
        // Loops over a copy of the list, so a change to the track's own list does not disturb the
        // iteration.
        for (const auto &libraryTrack : QList(track->associatedTracks()))
            pairs.append({track, libraryTrack});
    };
    // An album whose two tracks have 2 and 1 library tracks gives three pairs. A library track
    // without a parent track gives none.
    for (const SaveItem &saveItem : items) {
        if (const auto album = saveItem.item.as<Album>()) {
            for (const auto &track : QList(album->tracks()))
                addTrack(track);
        } else if (const auto track = saveItem.item.as<Track>()) {
            addTrack(track);
        } else if (const auto libraryTrack = saveItem.item.as<iTunesTrack>(); libraryTrack && saveItem.parent) {
            pairs.append({saveItem.parent, libraryTrack});
        }
    }
    return pairs;
}

QList<TrackSaving::Pair> MainViewController::selectedSavePairs() const
{
    return savePairs(saveItems(false));
}

// The starting callback runs right before the save and only if it goes ahead, so a caller can hook
// up to saveFinished there without leaving a connection behind after "Cancel".
void MainViewController::confirmTagSave(const QList<SaveItem> &items, const std::function<void()> &starting)
{
    const std::optional<SeveralIntoOneQuestion> question = SeveralIntoOneQuestion::forPairs(savePairs(items));
    if (!question) {
        if (starting)
            starting();
        beginTagSave(items);
        return;
    }
    QMessageBox *alert = makeSheetAlert(question->message(), question->informativeText());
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
            beginTagSave(items);
        }, Qt::QueuedConnection);
    });
    alert->open();
}

SaveReport MainViewController::makeSaveReport(const QList<TrackSaving::Pair> &pairs, const QList<LibraryWriteResult> &results,
                                              bool cancelled) const
{
    QStringList files;
    // Walks the results, not the pairs, because a stopped save has fewer of them: 5 pairs with 3
    // results give 3 names and a total of 5.
    for (qsizetype i = 0; i < results.size(); ++i)
        files.append(LibraryTrackLabel::of(*pairs.at(i).second));
    return SaveReport(results, files, pairs.size(), library().state().isRunning(), cancelled);
}

void MainViewController::presentSaveReport()
{
    // beginSave clears the report, so a save that wrote only covers ends here without a message.
    if (!m_saveReport)
        return;
    Q_EMIT statusMessage(m_saveReport->statusText());
    // Without failures the status text is all the user gets.
    if (m_saveReport->failedCount() == 0)
        return;
    QMessageBox *alert = makeSheetAlert(m_saveReport->message(), m_saveReport->informativeText());
    alert->setObjectName(QStringLiteral("saveFailureAlert"));
    alert->setDetailedText(m_saveReport->detailedText());
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    addOpenCoverFolderButton(alert);
    alert->open();
}

void MainViewController::addOpenCoverFolderButton(QMessageBox *alert)
{
    if (!m_coverFolder)
        return;
    //: Button of a save's result opening the folder the covers were saved into
    QPushButton *open = alert->addButton(tr("Open Cover Folder"), QMessageBox::ActionRole);
    open->setObjectName(QStringLiteral("openCoverFolderButton"));
    connect(open, &QPushButton::clicked, this, &MainViewController::openCoverFolder);
}

void MainViewController::openCoverFolder()
{
    // Checked again on the click, since a later save that writes no cover clears the folder.
    if (!m_coverFolder)
        return;
    // An opener that has been set takes the place of the desktop's, and a true result from either
    // ends this quietly.
    if (m_urlOpener ? m_urlOpener(*m_coverFolder) : QDesktopServices::openUrl(*m_coverFolder))
        return;
    //: Status bar text when no program could show the cover folder; %1 is its path
    Q_EMIT statusMessage(tr("The folder “%1” could not be opened.").arg(m_coverFolder->toLocalFile()));
}
