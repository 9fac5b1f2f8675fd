#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class RenameFormat;

//! Where every file of a rename goes, and why any of them cannot: computed
//! before anything moves, shown as the preview and run by RenameEngine.
//!
//! The tracks' cover files go with them (see coverFileNames()). A plan
//! with a problem is refused whole; nothing of it is moved. Reads the file
//! system (what is there), so make it on a worker for many files.
class RenamePlan final
{
public:
    //! A file to rename, with its tags by name as the library gives them
    //! ("albumArtist", "trackNumber", ...): the values after saving, or as
    //! they are for a file not paired.
    struct Track
    {
        //! Absolute.
        QString path;
        QVariantMap values;
    };

    struct Move
    {
        QString from;
        //! Equal to from when the file already has its new name.
        QString to;
        bool isCover = false;
        //! Why this file cannot move there ("already exists", "is also the
        //! new name of ..."); empty when it can.
        QString problem;
    };

    //! The plan for \a tracks under \a format into \a targetFolder (absolute;
    //! empty: the common root of the tracks' folders).
    static RenamePlan make(const QList<Track> &tracks, const RenameFormat &format, const QString &targetFolder = {});

    //! The deepest folder that holds every one of \a filePaths.
    static QString commonRoot(const QStringList &filePaths);

    //! Whether \a fileName names a cover file that moves with the tracks
    //! beside it: cover, folder, front or albumart (any case) with an image
    //! extension, or the name the program gives an album's cover file
    //! (one of \a albumNames).
    static bool isCoverFileName(const QString &fileName, const QStringList &albumNames);

    //! Why nothing of the plan can be made (an invalid format, no files);
    //! empty otherwise.
    const QString &error() const { return m_error; }
    const QString &targetFolder() const { return m_targetFolder; }
    //! Every file, the tracks in the given order, then the covers.
    const QList<Move> &moves() const { return m_moves; }
    //! Without an error and without a problem: the plan can run.
    bool isRunnable() const;
    //! The moves whose file changes place.
    qsizetype changedCount() const;

private:
    void findCollisions();

    QString m_error;
    QString m_targetFolder;
    QList<Move> m_moves;
};
