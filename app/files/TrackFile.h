#pragma once

#include "ScriptingFailure.h"
#include "EmbeddedArtwork.h"
#include "StoredForm.h"
#include "WriteJournal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <variant>

class OverlayStream;

//! One audio file's tags, read and written with TagLib.
//!
//! TagLib saves into an overlay of the file (OverlayStream) that is read
//! back and checked before anything on disk changes. When the tags fit the
//! room they had, the writer (TrackFileWriter) changes only the bytes that
//! differ, in place, each write's old and new bytes first made durable in a
//! write-ahead journal (WriteJournal); otherwise, and for write(), the new
//! contents go to a copy in the library folder's copies folder, flushed to
//! disk and renamed over the original. Either way a write happens completely
//! or not at all, and a refused write leaves the file byte for byte as it
//! was. The file's path is resolved against the
//! library folder at each write: a symbolic link is written through to its
//! target inside the folder, and nothing outside the folder is opened for
//! writing.
class TrackFile final
{
    Q_DECLARE_TR_FUNCTIONS(TrackFile)

public:
    //! What differs between formats, one entry per format (see TrackFile.cpp).
    struct Format;

    struct Contents
    {
        //! Every property code: a QString for texts, an int for numbers;
        //! "" and 0 stand for no value.
        QVariantMap values;
        int coverCount = 0;
        double durationSeconds = 0;
        //! How an ID3v2 tag holds the properties; nothing for other formats.
        std::optional<StoredForm> stored;

        bool operator==(const Contents &other) const = default;
    };

    struct Edit
    {
        //! Codes to change: a QString or an int; "", 0 and a null QVariant
        //! clear. PropertyCodes::Stored with a stored form's bytes then puts
        //! back the frames of its keys exactly.
        QVariantMap values;
        bool removeCovers = false;
        //! Added after any removal, in this order.
        EmbeddedArtworkList addCovers;
    };

    //! By the file name's suffix: false for files the library ignores.
    static bool isTrackPath(const QString &path);
    //! The MIME types of the files the library reads, each once.
    static QStringList mimeTypes();
    //! The name suffixes of the files the library reads, lower case, each once.
    static QStringList suffixes();
    static Contents emptyContents();
    //! The stored form of the properties of \a codes (of all seventeen when
    //! it names none) as PropertyCodes::Stored carries it; empty for a
    //! format that keeps none.
    static QByteArray storedFormOf(const Contents &contents, const QStringList &codes);
    //! PropertyCodes::differing(), and the stored form of \a expected,
    //! if any, compared with \a held's of the same keys.
    static QVariantMap differing(const QVariantMap &expected, const Contents &held);
    //! A stable identity for a file by its name (a path): 48 bits, odd,
    //! exact in a double and in any client's 64-bit integer, the same in
    //! every run. Collisions are unlikely for libraries of millions of files.
    static qint64 identityOf(const QString &name);
    //! Why these covers cannot be written whatever the file (BadValue).
    static std::optional<ScriptingFailure> checkCovers(const EmbeddedArtworkList &covers);
    //! The most covers a file takes: ffmpeg reads each as a stream, and a
    //! file of more than 1,000 streams not at all. Measured with MP3, FLAC,
    //! MP4 and Ogg Vorbis: 999 covers read back with ffmpeg and TagLib, 1,000
    //! fail ffmpeg ("Number of streams exceeds max_streams"). The formats'
    //! own limits on a cover's size are their tags' (ID3v2 256 MiB, a FLAC
    //! block 16 MiB, an APE tag 16 MiB; MP4 and Ogg covers of 60 MB read back).
    static constexpr int MaxCovers = 999;

    //! Where writes keep their copies, in the library folder; everything in
    //! it is the stand-in's own. Made by the first write and kept, as making
    //! it for every write doubled a rewrite's cost.
    static inline const QString CopiesFolder = QStringLiteral(".medialibrary-copies");
    //! Makes whole again what an in-place write that was cut short left in
    //! `folder` (see WriteJournal::recover()), then removes the copies
    //! folder with the copies a killed write left in it. Gives how many
    //! files were made whole again.
    static int recoverInterruptedWrites(const QString &folder);

    //! `folder`: the library folder, which the file must lie in to be
    //! written; by default the folder the file is in.
    explicit TrackFile(QString path, QString folder = {});

    std::optional<Contents> read(QString *errorMessage = nullptr) const;
    //! The embedded covers exactly as stored, in the file's order.
    std::optional<EmbeddedArtworkList> readCovers(QString *errorMessage = nullptr) const;
    //! The refusals of write() that need no reading of the file: missing,
    //! read-only, locked. Nothing when a write may go ahead.
    std::optional<QString> checkWritable() const;
    //! Nothing on success, else why the file was left unchanged: BadValue
    //! for values the format cannot hold, else WriteFailed. On success
    //! `written`, if given, gets the file's contents as read() would give them.
    std::optional<ScriptingFailure> write(const Edit &edit, Contents *written = nullptr) const;

private:
    class Target;

public:
    //! A write in two halves, so that the disk's half may run on another
    //! thread while the next file is read: prepare() builds and checks the
    //! new contents in an overlay of the file, with the file locked against
    //! other writers until they are on disk (or the rewrite is dropped).
    class Rewrite final
    {
    public:
        ~Rewrite();
        Q_DISABLE_COPY_MOVE(Rewrite)

        //! Once, from any thread, through a copy renamed over the file:
        //! nothing on success, else why the file is as it was (WriteFailed).
        std::optional<ScriptingFailure> commit();
        //! The file's contents after the commit, as read() would give them.
        const Contents &contents() const { return m_contents; }
        //! What the file held when prepare() read it, under the lock: a
        //! conditional write checks it and drops the rewrite if it differs.
        const Contents &original() const { return m_original; }
        //! Of an edit that removes the covers: those the file held when
        //! prepare() read it, under the lock, as stored. A conditional write
        //! of covers checks them.
        const std::optional<EmbeddedArtworkList> &originalCovers() const { return m_originalCovers; }
        //! The bytes that differ, when the tags fit where they were.
        const std::optional<WriteJournal::Entry> &inPlaceEntry() const { return m_inPlace; }
        //! The library folder (a descriptor), whose copies folder it makes if needed.
        std::variant<int, QString> copiesFolderParent() const;
        //! Instead of commit(), once `entry` (inPlaceEntry() or undoEntry())
        //! is in a journal on disk: writes it into the file, unflushed, and
        //! reads it back. Nothing on success, else why the file could not be
        //! written; inPlaceEntry() then goes back with undoEntry().
        std::optional<QString> writeInPlace(const WriteJournal::Entry &entry);
        //! The entry that takes inPlaceEntry() back.
        WriteJournal::Entry undoEntry() const;
        //! Lets go of the file's lock.
        void release();

    private:
        friend class TrackFile;
        Rewrite(const TrackFile &file, std::unique_ptr<Target> target, std::unique_ptr<OverlayStream> stream,
                Contents original, Contents contents, std::optional<WriteJournal::Entry> inPlace);

        //! The file's path and library folder.
        const QString m_path;
        const QString m_folder;
        std::unique_ptr<Target> m_target;
        std::unique_ptr<OverlayStream> m_stream;
        const Contents m_original;
        std::optional<EmbeddedArtworkList> m_originalCovers;
        const Contents m_contents;
        const std::optional<WriteJournal::Entry> m_inPlace;
    };
    //! write()'s refusals, or the rewrite to commit.
    std::variant<std::unique_ptr<Rewrite>, ScriptingFailure> prepare(const Edit &edit) const;

private:

    //! Opens the file for reading and gives what \a read makes of it.
    template<typename Result, typename Read>
    std::optional<Result> readWith(QString *errorMessage, const Read &read) const;

    //! Resolves the file inside the folder and opens it with our lock held,
    //! unless checkWritable() would refuse.
    std::optional<QString> openLocked(Target &target) const;
    std::optional<QString> replaceContents(const Target &target, const OverlayStream &contents) const;

    QString m_path;
    QString m_folder;
};
