#pragma once

#include "library/LibraryWriteResult.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

//! What a save did to its library tracks, in the words the window shows:
//! the status bar's count after a complete save, and for every track whose
//! write failed, its file, the tags and the reason.
class SaveReport final
{
    Q_DECLARE_TR_FUNCTIONS(SaveReport)

public:
    //! A track's tags that were not written for one reason.
    struct Failure
    {
        QString file;
        //! Localized tag names; "covers" for the covers.
        QStringList tags;
        //! In the program's words.
        QString reason;
        //! The media application's own text, in its language; may be empty.
        QString detail;
    };

    SaveReport() = default;
    //! \a results in the order written, \a files naming each result's track;
    //! \a planned: how many tracks the save meant to write (a cancel writes
    //! fewer); \a running: whether the application runs now, which tells a
    //! quit application from a slow one; \a cancelled: the user stopped it.
    SaveReport(const QList<LibraryWriteResult> &results, const QStringList &files, qsizetype planned, bool running,
               bool cancelled);

    qsizetype planned() const { return m_planned; }
    qsizetype savedCount() const { return m_saved; }
    //! Tracks with at least one failure.
    qsizetype failedCount() const { return m_failedTracks; }
    const QList<Failure> &failures() const { return m_failures; }

    //! The failure alert's texts; empty while nothing failed.
    QString message() const;
    QString informativeText() const;
    //! One line per failure: file, tags, reason; the application's own
    //! text, where it gave one, beneath.
    QString detailedText() const;
    //! The status bar's line.
    QString statusText() const;

private:
    qsizetype m_planned = 0;
    qsizetype m_saved = 0;
    qsizetype m_failedTracks = 0;
    bool m_cancelled = false;
    QList<Failure> m_failures;
};
