#include "SaveResults.h"

#include "catalogue/Track.h"
#include "errors/DescriptiveError.h"
#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"
#include "library/LibraryTrackLabel.h"
#include "mainwindow/SheetAlert.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

SaveResults::SaveResults(std::shared_ptr<MediaLibrary> library, QWidget *widget)
    : QObject(widget)
    , m_library(std::move(library))
    , m_widget(widget)
{
}

void SaveResults::recordTags(const QList<SaveEngine::Pair> &pairs, const QList<LibraryWriteResult> &results, bool cancelled)
{
    m_lastResults = results;
    QStringList files;
    for (qsizetype i = 0; i < results.size(); ++i)
        files.append(LibraryTrackLabel::of(*pairs.at(i).second));
    m_report = SaveReport(results, files, pairs.size(), m_library->state().isRunning(), cancelled);
}

void SaveResults::recordCovers(const QList<ErrorPtr> &failures, qsizetype written, const std::optional<QUrl> &folder)
{
    m_coverFolder = written > 0 ? folder : std::nullopt;
    if (m_coverFolder)
        Q_EMIT coversSaved(*m_coverFolder);
    if (!failures.isEmpty())
        showArtworkFailureAlert(failures);
}

void SaveResults::present()
{
    if (!m_report)
        return;
    Q_EMIT statusMessage(m_report->statusText());
    if (m_report->failedCount() == 0)
        return;
    QMessageBox *alert = SheetAlert::make(m_widget, m_report->message(), m_report->informativeText());
    alert->setObjectName(QStringLiteral("saveFailureAlert"));
    alert->setDetailedText(m_report->detailedText());
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    addOpenCoverFolderButton(alert);
    alert->open();
}

void SaveResults::showArtworkFailureAlert(const QList<ErrorPtr> &failures)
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
    QMessageBox *alert = SheetAlert::make(m_widget,
        //: Error message indicating that n artworks could not be saved.
        tr("%n artworks could not be saved.", nullptr, int(failures.size())), reasons.join(QLatin1Char('\n')));
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    addOpenCoverFolderButton(alert);
    alert->open();
}

void SaveResults::addOpenCoverFolderButton(QMessageBox *alert)
{
    if (!m_coverFolder)
        return;
    //: Button of a save's result opening the folder the covers were saved into
    QPushButton *open = alert->addButton(tr("Open Cover Folder"), QMessageBox::ActionRole);
    open->setObjectName(QStringLiteral("openCoverFolderButton"));
    connect(open, &QPushButton::clicked, this, &SaveResults::openCoverFolder);
}

void SaveResults::openCoverFolder()
{
    if (!m_coverFolder)
        return;
    if (m_urlOpener ? m_urlOpener(*m_coverFolder) : QDesktopServices::openUrl(*m_coverFolder))
        return;
    //: Status bar text when no program could show the cover folder; %1 is its path
    Q_EMIT statusMessage(tr("The folder “%1” could not be opened.").arg(m_coverFolder->toLocalFile()));
}
