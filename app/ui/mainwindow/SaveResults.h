#pragma once

#include "saving/SaveEngine.h"
#include "library/LibraryWriteResult.h"
#include "saving/SaveReport.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class MediaLibrary;
class QMessageBox;
class QWidget;

//! What the last save did and how the window tells it: the results of its
//! tag writes and their report (the status bar's line, the alert naming the
//! tracks not written), the covers that could not be saved, and the folder
//! the covers went into, which the alerts offer to open. Main thread only.
class SaveResults final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveResults)

public:
    //! Opens a folder for the user; tests watch it instead.
    using UrlOpener = std::function<bool(const QUrl &)>;

    //! The alerts are sheets on \a widget's window; \a library tells a
    //! media application that quit from one that did not answer.
    SaveResults(std::shared_ptr<MediaLibrary> library, QWidget *widget);

    const QList<LibraryWriteResult> &lastResults() const { return m_lastResults; }
    const std::optional<SaveReport> &report() const { return m_report; }
    const std::optional<QUrl> &coverFolder() const { return m_coverFolder; }
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    //! A new save forgets the last one's report.
    void clearReport() { m_report.reset(); }
    //! The tag writes of a save; \a results in the order written, one per
    //! pair from the first. Reads the library state, hence the main thread.
    void recordTags(const QList<SaveEngine::Pair> &pairs, const QList<LibraryWriteResult> &results, bool cancelled);
    //! The cover step of a save: \a written covers went into \a folder, the
    //! \a failures did not (shown at once).
    void recordCovers(const QList<ErrorPtr> &failures, qsizetype written, const std::optional<QUrl> &folder);
    //! The status bar's line, and the failure alert when a track was not written.
    void present();
    //! Shows the folder of the last save's covers.
    void openCoverFolder();

Q_SIGNALS:
    void statusMessage(const QString &text);
    //! A save wrote at least one cover into \a folder.
    void coversSaved(const QUrl &folder);

private:
    //! Counts the failures and gives their reasons.
    void showArtworkFailureAlert(const QList<ErrorPtr> &failures);
    //! "Open Cover Folder" on a result alert, when the save wrote covers.
    void addOpenCoverFolderButton(QMessageBox *alert);

    const std::shared_ptr<MediaLibrary> m_library;
    QWidget *const m_widget;
    QList<LibraryWriteResult> m_lastResults;
    std::optional<SaveReport> m_report;
    std::optional<QUrl> m_coverFolder;
    UrlOpener m_urlOpener;
};
