#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVariantMap>

#include <optional>

class QFile;

//! One audio file's tags, read and written with TagLib.
//!
//! Writing never changes the file in place: the new contents are built in
//! memory, written to a copy beside the file, flushed to disk and renamed over
//! the original, so a write either happens completely or not at all, and a
//! refused write leaves the file byte for byte as it was.
class TrackFile final
{
    Q_DECLARE_TR_FUNCTIONS(TrackFile)

public:
    enum class Format { Mp3, Mp4, Flac, OggVorbis, Opus };

    struct Contents
    {
        //! Every property code: a QString for texts, an int for numbers;
        //! "" and 0 stand for no value.
        QVariantMap values;
        int coverCount = 0;
        //! In seconds, from the audio stream; 0 when not known.
        double duration = 0;
    };

    struct Cover
    {
        QByteArray data;
        QString mimeType; //!< "image/jpeg" or "image/png"
    };

    struct Edit
    {
        //! Codes to change: a QString or an int; "", 0 and a null QVariant clear.
        QVariantMap values;
        bool removeCovers = false;
        std::optional<Cover> addCover;
    };

    //! By the file name's suffix; nothing for files the library ignores.
    static std::optional<Format> formatForPath(const QString &path);
    //! The temporary copies a write leaves behind when it is killed.
    static bool isLeftoverCopy(const QString &fileName);
    static Contents emptyContents();

    explicit TrackFile(QString path);

    std::optional<Contents> read(QString *errorMessage = nullptr) const;
    //! The refusals of write() that need no reading of the file: missing,
    //! read-only, locked. Nothing when a write may go ahead.
    std::optional<QString> checkWritable() const;
    //! Nothing on success, else why the file was left unchanged. On success
    //! `written`, if given, gets the file's contents as read() would give them.
    std::optional<QString> write(const Edit &edit, Contents *written = nullptr) const;

private:
    //! Opens `original` with our lock held, unless checkWritable() would refuse.
    std::optional<QString> openLocked(QFile &original) const;
    std::optional<QString> replaceContents(int originalFd, const QByteArray &contents) const;

    QString m_path;
};
