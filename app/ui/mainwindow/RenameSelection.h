#pragma once

#include "renaming/RenamePlan.h"

#include <QList>

#include <memory>

class LibraryTrack;
class OutlineContent;
class Track;
struct SaveSettings;

//! The library tracks that Rename Files… takes from the window's selection:
//! the selected library tracks, and those paired with a selected album or
//! store track, each once. Those that are files (their location a whole
//! path) are renamed; the media application's are counted apart, as it
//! keeps its files itself and the bus contract has no move.
struct RenameSelection
{
    struct File
    {
        std::shared_ptr<LibraryTrack> track;
        //! The store track it is paired with; null when unpaired.
        std::shared_ptr<Track> pairedWith;
    };

    QList<File> files;
    qsizetype applicationTracks = 0;

    static RenameSelection of(const OutlineContent &content);
    //! Whether the selection holds files, and, when it holds none, tracks of
    //! the media application: what the menu needs, without walking a large
    //! selection of files to its end.
    struct Kinds
    {
        bool files = false;
        bool applicationTracks = false;
    };
    static Kinds kindsOf(const OutlineContent &content);
    //! The files with their tags as a save by \a settings leaves them (as
    //! they are for a file not paired); a file not read yet is left out.
    QList<RenamePlan::Track> planTracks(const SaveSettings &settings) const;
};
