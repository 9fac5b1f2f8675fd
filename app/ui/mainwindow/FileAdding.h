#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class LibraryTrack;
class MediaLibrary;
class Progress;
class SaveJob;
class TrackEdits;
class UndoHistory;
class QWidget;

//! Adds the user's files and folders to the window. The library over files
//! reads them on its workers; their tracks join the unsorted tracks as they
//! come in, every ShowIntervalMs, as one step on the undo stack while the
//! adding lasts, and what could not be added is named in words once it is
//! over. Main thread only.
class FileAdding final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileAdding)

public:
    //! Its dialogs and alerts are window-modal on \a window, which owns it.
    FileAdding(std::shared_ptr<MediaLibrary> library, TrackEdits &edits, UndoHistory &history, SaveJob &saveJob,
               QWidget &window);
    ~FileAdding() override;

    //! Whether the window's library holds files at all.
    bool canAdd() const;
    //! Adds files and folders (with their subfolders); files of no audio format are left out.
    void addPaths(const QStringList &paths);
    //! File ▸ Add Files… and Add Folder…: the dialog, starting in the user's music folder.
    void chooseFiles();
    void chooseFolder();

    bool isAdding() const { return !m_addings.isEmpty(); }
    //! Of every adding under way: the files read, and those to read (-1
    //! while a folder is still being listed).
    qint64 filesRead() const;
    qint64 filesToRead() const;
    //! Stops every adding under way; the tracks read so far stay.
    void cancel();

    //! How often tracks that came in are shown: each time reloads the
    //! outline, which a large folder must not do for every few files.
    static constexpr int ShowIntervalMs = 200;

Q_SIGNALS:
    //! An adding began or ended, or files were read.
    void progressChanged();
    void statusMessage(const QString &text);

private:
    void showArrivedTracks();
    void choose(bool folder);
    static QString startFolder();

    const std::shared_ptr<MediaLibrary> m_library;
    TrackEdits &m_edits;
    UndoHistory &m_history;
    SaveJob &m_saveJob;
    QWidget &m_window;
    QList<std::shared_ptr<Progress>> m_addings;
    //! Read, not shown yet; held, so that the library does not forget them meanwhile.
    QList<std::shared_ptr<LibraryTrack>> m_arrived;
    QTimer m_showTimer;
    //! The undo step of the addings under way: one per stretch of adding.
    int m_mergeId = 0;
};
