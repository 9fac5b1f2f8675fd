// Presenting errors with "Try Again", and deciding which actions are enabled.
#include "MainViewController.h"

#include <QUndoStack>

#include "catalogue/Album.h"
#include "catalogue/AlbumCollection.h"
#include "catalogue/Track.h"
#include "errors/DescriptiveError.h"
#include "library/LibraryState.h"
#include "library/iTunesApplication.h"

#include "platform/OutlineView.h"

#include <QMessageBox>
#include <QPushButton>


// Turns errors into alerts that offer a retry, and answers whether an action can run at the
// moment. The path starts at a clicked view or a known error and ends in presentError, which first
// wraps the error so that it carries two button titles and this controller as the recovery
// attempter. The button pressed comes back as an index into those titles: 0 accepts the error,
// while another index looks for the search or album that keeps the error and starts it again. The
// validation methods only read the selection, the undo stack and the library state.
void MainViewController::showErrorDetails(QObject *sender)
{
    auto *view = qobject_cast<QWidget *>(sender);
    if (!view)
        return;
    const OutlineItem item = m_outlineView->itemAtRow(m_outlineView->rowForView(view));
    if (const auto error = item.as<const Error>())
        showErrorDetails(error);
    else if (const auto album = item.as<Album>())
        showErrorDetails(m_albumCollection->errorForAlbum(album));
}

void MainViewController::showErrorDetails(const ErrorPtr &error)
{
    // An album without a kept error arrives here as null, and then no alert opens.
    if (error)
        presentError(error);
}

ErrorPtr MainViewController::willPresentError(const ErrorPtr &error)
{
    // The order of the titles is a contract with attemptRecoveryFromError, which takes index 0 as
    // "OK" and goes on to retry for "Try Again" at index 1.
    return DescriptiveError::make(error, {
        {ErrorKey::RecoveryAttempter, QVariant::fromValue<QObject *>(this)},
        {ErrorKey::LocalizedRecoveryOptions, QStringList{
            //: Button title
            tr("OK"),
            //: Button title for error alerts offering the user to try again.
            tr("Try Again"),
        }},
    });
}

void MainViewController::presentError(const ErrorPtr &error, const RecoveryHandler &handler)
{
    const ErrorPtr presented = willPresentError(error);
    QMessageBox *alert = makeSheetAlert(presented->localizedDescription(), presented->localizedRecoverySuggestion());
    QList<QAbstractButton *> options;
    const QStringList titles = presented->localizedRecoveryOptions();
    // Buttons are appended in title order, so a button's place in options is also its recovery
    // option index.
    for (qsizetype index = 0; index < titles.size(); ++index)
        options.append(alert->addButton(titles.at(index), index == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    // The lambda keeps its own reference to the wrapped error, because the click arrives long
    // after this method has returned.
    connect(alert, &QMessageBox::buttonClicked, this, [presented, options, handler](QAbstractButton *button) {
        if (auto *attempter = qobject_cast<MainViewController *>(presented->recoveryAttempter()))
            attempter->attemptRecoveryFromError(presented, int(options.indexOf(button)), handler);
    });
    alert->open();
}

// True means the error was accepted or a retry was started, not that the retry worked. False means
// that nothing here keeps this error any more.
bool MainViewController::attemptRecoveryFromError(const ErrorPtr &error, int optionIndex)
{
    if (optionIndex == 0)
        return true;
    // Equal to the kept error, or wrapping that very object.
    auto matches = [&error](const ErrorPtr &kept) { return errorsEqual(error, kept) || error->underlyingError() == kept; };
    if (searchTerm() && searchError() && matches(searchError())) {
        beginSearchForTerm(*searchTerm());
        return true;
    }
    // The first album with a matching error ends the walk, so one click reloads one album even if
    // others keep equal errors.
    for (const auto &album : *m_albumCollection) {
        const ErrorPtr albumError = m_albumCollection->errorForAlbum(album);
        if (albumError && matches(albumError)) {
            m_albumCollection->beginLoadingTracksForAlbum(album);
            return true;
        }
    }
    return false;
}

void MainViewController::attemptRecoveryFromError(const ErrorPtr &error, int optionIndex, const RecoveryHandler &handler)
{
    const bool recovered = attemptRecoveryFromError(error, optionIndex);
    if (handler)
        handler(recovered);
}

bool MainViewController::validateUserInterfaceItem(Action action) const
{
    // One fitting row is enough, and an empty selection gives false.
    auto anySelectedRow = [this](const std::function<bool(int row)> &rule) {
        const QList<int> rows = m_outlineView->selectedRowIndexes();
        return std::any_of(rows.cbegin(), rows.cend(), rule);
    };
    switch (action) {
    case Action::PerformSave:
        return anySelectedRow([this](int row) {
            if (sectionOfRow(row) != Section::Albums)
                return false;
            const auto album = m_outlineView->itemAtRow(row).as<Album>();
            // A row in the albums section that is no album itself is enough to save. An album
            // needs at least one track with library tracks attached.
            if (!album)
                return true;
            const auto &tracks = album->tracks();
            return std::any_of(tracks.cbegin(), tracks.cend(), [](const auto &track) { return !track->associatedTracks().isEmpty(); });
        });
    case Action::SaveArtworks:
        return anySelectedRow([this](int row) {
            const std::optional<Section> section = sectionOfRow(row);
            // The test for a value is needed: an empty optional compares unequal to
            // UnsortedTracks, so a row without a section would otherwise enable the action.
            return section && section != Section::UnsortedTracks;
        });
    case Action::AddITunesSelection:
        return library().state().isRunning() && library().state().hasSelection();
    case Action::RemoveSelectedItems:
        return anySelectedRow([this](int row) {
            const std::optional<Section> section = sectionOfRow(row);
            // No such test is needed here, as an empty optional equals neither section.
            return section == Section::Albums || section == Section::UnsortedTracks;
        });
    case Action::SearchForSelection:
        return !selectedUnsortedTracks().isEmpty();
    // Not while a save or an undo runs: the stack's state is that work's.
    case Action::Undo:
        return !m_saving && m_undoStack->canUndo();
    case Action::Redo:
        return !m_saving && m_undoStack->canRedo();
    case Action::Other:
        break;
    }
    return false;
}

void MainViewController::refreshLibraryState()
{
    library().state().refreshSelection();
}

// Running is checked first, so (false, false) gives the text about the library not running, and
// the selection counts only once it runs. An empty string means there is no reason to show.
QString MainViewController::addSelectionDisabledReason(bool running, bool hasSelection)
{
    if (!running) {
        //: Tooltip and status tip of the disabled "Add Selection" action while the media library is not running
        return tr("The media library is not running.");
    }
    if (!hasSelection) {
        //: Tooltip and status tip of the disabled "Add Selection" action while no tracks are selected in the media library
        return tr("Nothing is selected in the media library.");
    }
    return QString();
}

QString MainViewController::addSelectionDisabledReason() const
{
    // Before the bus has answered nothing is known: no reason rather than a wrong one.
    const LibraryState &state = library().state();
    if (!state.isRunningKnown())
        return QString();
    return addSelectionDisabledReason(state.isRunning(), state.hasSelection());
}
