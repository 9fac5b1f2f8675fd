#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "CoverFingerprint.h"
#include "ScriptingTypes.h"

//! What one save changes in the library tracks, kept on disk so that the
//! save can be taken back, even after a crash or a new start.
//!
//! Each entry holds a track's values before the save and the values the save
//! sends, of every property it writes, by code, and its covers before and
//! after when the save changes them: their bytes lie beside the journal, one
//! file for each content however many tracks hold it, named by its hash, so
//! that opening a journal reads its values only, and Undo reads a track's
//! covers when it writes that track. Entries are appended in batches, each
//! ended by a line naming it and synced to disk before its tracks' writes
//! are sent; a batch without its end (cut short by a crash, or refused by a
//! full disk) is ignored on reading, and none of its writes were sent. One
//! file per save in folder(), one JSON object a line, its first line giving
//! the journal's sequence number: journals are ordered by it, never by the
//! clock, and the newest KeptJournals are kept. Lines of their own name each
//! cover file the save writes, synced before the file is written (their
//! bytes, and those they replace, beside the journal as the covers' are): a
//! file named may not have been written, and Undo finds it as it was. Others
//! say that the save was undone, and that it was cut short as the program ended,
//! with what it wrote, until a start has told the user. Journals of the first
//! format, without batches or a sequence, are still read, as older than
//! every other.
class SaveJournal final
{
public:
    //! A cover as an entry keeps it, its bytes named by their hash, as a
    //! conditional write of covers names the covers it expects.
    using Cover = CoverFingerprint;
    using CoverList = CoverFingerprintList;

    struct Entry
    {
        quint64 persistentId = 0;
        //! The file's path in the library, to name the track to the user.
        QString location;
        //! By code; an invalid value is no value.
        QVariantMap before;
        QVariantMap after;
        //! Only when the save changes the covers; made by keepCovers().
        std::optional<CoverList> artworksBefore;
        std::optional<CoverList> artworksAfter;
        //! How the file held the written properties before the save and
        //! after it (ScriptingProtocol::StoredFormCode), so that Undo puts
        //! back their frames exactly: empty for a format that keeps nothing
        //! beyond the values, and after until appendStoredAfter().
        QByteArray storedBefore = {};
        QByteArray storedAfter = {};
    };

    //! A save stopped as the program was asked to end, to be told at the next start.
    struct Interruption
    {
        //! Library tracks written, of those the save was to write.
        int written = 0;
        int total = 0;
        //! A start has told the user.
        bool told = false;
    };

    //! A cover file the save writes, named before it is written; its bytes,
    //! and those it replaces, lie beside the journal as the covers' do.
    struct CoverFile
    {
        QString path;
        //! SHA-256 of what the save wrote.
        QByteArray hash;
        //! Of what the file held before, when the save replaced one.
        std::optional<QByteArray> previousHash;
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
    //! The journals in \a folder begun after the one of \a sequence that
    //! hold a batch sent, oldest first; read only.
    static std::vector<std::unique_ptr<SaveJournal>> openAfter(const QString &folder, quint64 sequence);
    //! The sequence of the newest journal in \a folder, written or not; 0
    //! when there is none. A journal created later has a higher one.
    static quint64 newestSequence(const QString &folder);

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

    //! CoverFingerprint::of(), with the bytes kept for the next append() to write.
    CoverList keepCovers(const EmbeddedArtworkList &artworks);
    //! The covers with their bytes, read from beside the journal; nothing
    //! when one of them cannot be read as it was kept.
    std::optional<EmbeddedArtworkList> artworks(const CoverList &covers) const;

    //! Writes the covers kept since the last call, then the entries, and
    //! syncs them to disk; false when that failed.
    bool append(const QList<Entry> &entries);
    //! Notes how the files of the last batch's tracks held what it wrote,
    //! read back once its writes were answered, by track; synced. A save cut
    //! short before has none, and its Undo writes those tracks' values only.
    bool appendStoredAfter(const QHash<quint64, QByteArray> &forms);
    bool setUndone(bool undone);
    const std::optional<Interruption> &interruption() const { return m_interruption; }
    const QList<CoverFile> &coverFiles() const { return m_coverFiles; }
    //! Notes a cover file the save is about to write (\a contents), with what
    //! it replaces, their bytes beside the journal, synced; false when that
    //! failed, and then nothing of it is read back.
    bool appendCoverFile(const QString &path, const QByteArray &contents, const std::optional<QByteArray> &previous);
    //! The bytes kept beside the journal under \a hash; nothing when they
    //! cannot be read as they were kept.
    std::optional<QByteArray> keptBytes(const QByteArray &hash) const;
    static QByteArray hashOf(const QByteArray &data);
    bool setInterrupted(int written, int total);
    bool setInterruptionTold();

private:
    explicit SaveJournal(const QString &path);
    bool writeLines(const QByteArray &lines);
    bool writeKeptCovers();
    void read();
    void setStoredAfter(quint64 persistentId, const QByteArray &form);
    //! Where the covers' bytes lie: beside the journal's file, named after it.
    QString coverFolder() const;

    QFile m_file;
    QList<Entry> m_entries;
    //! Bytes kept by keepCovers() and not written yet, by hash.
    QHash<QByteArray, QByteArray> m_keptCovers;
    //! The bytes of a journal of the first format, which held them in its lines.
    QHash<QByteArray, QByteArray> m_inlineCovers;
    quint64 m_sequence = 0;
    bool m_undone = false;
    std::optional<Interruption> m_interruption;
    QList<CoverFile> m_coverFiles;
};
