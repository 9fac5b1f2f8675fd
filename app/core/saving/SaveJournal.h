#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "ScriptingTypes.h"

//! What one save changes in the library tracks, kept on disk so that the
//! save can be taken back, even after a crash or a new start.
//!
//! Each entry holds a track's values before the save and the values the save
//! sends, of every property it writes, by code, and its covers before and
//! after when the save changes them. Entries are appended in batches, each
//! ended by a line naming it and synced to disk before its tracks' writes
//! are sent; a batch without its end (cut short by a crash, or refused by a
//! full disk) is ignored on reading, and none of its writes were sent. One
//! file per save in folder(), one JSON object a line, its first line giving
//! the journal's sequence number: journals are ordered by it, never by the
//! clock, and the newest KeptJournals are kept. Journals of the first
//! format, without batches or a sequence, are still read, as older than
//! every other.
class SaveJournal final
{
public:
    struct Entry
    {
        quint64 persistentId = 0;
        //! The file's path in the library, to name the track to the user.
        QString location;
        //! By code; an invalid value is no value.
        QVariantMap before;
        QVariantMap after;
        //! Only when the save changes the covers.
        std::optional<EmbeddedArtworkList> artworksBefore;
        std::optional<EmbeddedArtworkList> artworksAfter;
    };

    static constexpr int KeptJournals = 20;

    //! $XDG_STATE_HOME/sorrelby (~/.local/state/sorrelby when unset); under
    //! ~/.qttest in test mode, as QStandardPaths does.
    static QString folder();
    //! A new empty journal in \a folder, synced, the oldest beyond the kept
    //! ones deleted; null with \a error set when it cannot be written.
    static std::unique_ptr<SaveJournal> create(const QString &folder, QString *error);
    //! The newest journal in \a folder that holds a batch sent; null when
    //! there is none to read.
    static std::unique_ptr<SaveJournal> openLatest(const QString &folder);

    ~SaveJournal();
    Q_DISABLE_COPY_MOVE(SaveJournal)

    QString path() const { return m_file.fileName(); }
    //! When the save began, from the journal's name; invalid for a name not made by create().
    QDateTime created() const;
    //! Higher for a journal begun later in the same folder.
    quint64 sequence() const { return m_sequence; }
    const QList<Entry> &entries() const { return m_entries; }
    //! Whether the save was taken back last (then Redo puts it again).
    bool isUndone() const { return m_undone; }

    //! Writes the entries and syncs them to disk; false when that failed.
    bool append(const QList<Entry> &entries);
    bool setUndone(bool undone);

private:
    explicit SaveJournal(const QString &path);
    bool writeLines(const QByteArray &lines);
    void read();

    QFile m_file;
    QList<Entry> m_entries;
    quint64 m_sequence = 0;
    bool m_undone = false;
};
