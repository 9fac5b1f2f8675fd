#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

//! The write-ahead journal of one writer's in-place writes in one library
//! folder: a file of its own in the folder's copies folder, locked while its
//! writer lives, holding for every write the bytes it replaces and the
//! bytes it puts there. A write changes a file in place only once its entry
//! is on disk; the file itself may be flushed later, as the journal can
//! always make it whole again. After a crash, recover() writes every entry
//! again whose file still holds, byte for byte, the old or the new bytes (a
//! write cut short holds a mix), so each file ends as it was after its last
//! write that reached the journal, and never as a mix.
class WriteJournal final
{
    Q_DECLARE_TR_FUNCTIONS(WriteJournal)

public:
    struct Patch
    {
        qint64 offset = 0;
        //! What the file held there, as far as it reached.
        QByteArray before;
        QByteArray after;
    };
    struct Entry
    {
        //! From the library folder, '/'-separated, no link on the way.
        QByteArray relativePath;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 lengthBefore = 0;
        qint64 lengthAfter = 0;
        QList<Patch> patches;
    };

    //! A new journal in the copies folder `copiesName` of the library folder
    //! `folder` (a descriptor), made durable with its name; or why none can be made.
    static std::variant<std::unique_ptr<WriteJournal>, QString> create(int folder, const QByteArray &copiesName);
    //! Flushes what is not yet, then removes the journal, unless a file
    //! could not be flushed, and the copies folder if nothing else is in it.
    ~WriteJournal();
    Q_DISABLE_COPY_MOVE(WriteJournal)

    //! Adds the entries and flushes them to disk before it returns; nothing
    //! on success, else why they are not in it.
    std::optional<QString> append(const QList<Entry> &entries);
    //! Remembers that the entry's file holds it now, not yet flushed.
    void noteWritten(const Entry &entry);
    //! Flushes one file noted, and empties the journal once none is left;
    //! false when none was left. A file that cannot be flushed leaves the
    //! journal for the next start to replay.
    bool flushOne();
    bool isFlushed() const { return m_unflushed.isEmpty(); }
    qint64 size() const { return m_size; }

    //! Replays the journals in the copies folder `copies` of the library
    //! folder `folder` (descriptors) that no living writer holds, and
    //! removes them. Gives how many files were made whole again.
    static int recover(int folder, int copies);
    //! Whether a name in a copies folder is a journal's.
    static bool isJournalName(const char *name);

private:
    WriteJournal(int folder, QByteArray copiesName, int copies, int file, QByteArray name);

    int m_folder = -1;
    QByteArray m_copiesName;
    int m_copies = -1;
    int m_file = -1;
    QByteArray m_name;
    qint64 m_size = 0;
    bool m_kept = false;
    //! Files written in place since the journal was last emptied, by device and inode.
    QMap<std::pair<quint64, quint64>, QByteArray> m_unflushed;
};
