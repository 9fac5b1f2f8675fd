#pragma once

#include "pairing/LibraryTrackDescription.h"

#include <QFlags>
#include <QList>

class Album;
class Progress;

//! Pairs library tracks with the songs of a store album, one library track
//! per song at most; a wrong pair is worse than none.
//!
//! A library track whose disc and track number find a song pairs with it
//! when its title or its length agrees (and the other does not contradict
//! it). The others are paired by the cheapest assignment over the evidence
//! of title, length (within 3 s is strong), numbering (also continuous
//! across discs, or with the disc missing or 1 on every disc) and artist;
//! a pair needs enough evidence, and one that another song would explain
//! about as well is not made. What is left still pairs by its numbers, as
//! long as its title and its length do not both contradict the song and
//! its title does not name another song.
//! Pure: reads nothing but its arguments. Costs time in proportion to
//! tracks times songs, and keeps only the pairs with some evidence, so it
//! may run on a worker over tens of thousands of tracks.
class TrackPairing final
{
public:
    enum class Reason {
        //! The song has the track's track number, and its disc number or
        //! the track has none: the way a drop always paired.
        Numbers,
        //! Other evidence placed it.
        Evidence,
    };
    //! What agreed between the library track and its song.
    enum class EvidenceKind {
        Title = 0x1,
        Duration = 0x2,
        //! The disc and track number, or the track number where the disc is unknown.
        Numbers = 0x4,
        //! The track number counts on across the discs.
        ContinuousNumbering = 0x8,
        Artist = 0x10,
    };
    Q_DECLARE_FLAGS(Evidence, EvidenceKind)

    struct Pair {
        //! Index into the library tracks.
        qsizetype libraryTrack = -1;
        //! Index into the album's tracks.
        qsizetype albumTrack = -1;
        Reason reason = Reason::Numbers;
        Evidence evidence;
        //! 0 to 1; one half where the evidence is just enough.
        double confidence = 0.0;
    };
    //! Why a library track was left unpaired.
    enum class LeftReason {
        //! No song has its title, and its numbers name none that fits.
        NoSuchTitle,
        //! The song with its title is longer or shorter than the tolerance allows.
        LengthDiffers,
        //! Its title or its numbers name a song that another track fits better.
        SongTaken,
        //! Its title fits a song, but other songs about as well.
        Ambiguous,
        //! It has neither a title nor numbers to go by.
        NothingToGoBy,
    };
    struct Left {
        LeftReason reason = LeftReason::NoSuchTitle;
        //! Index into the album's tracks of the song that reason names, or -1.
        qsizetype albumTrack = -1;
        //! For LengthDiffers: the track's length less the song's, in seconds.
        double lengthDifference = 0.0;
    };
    struct Result {
        //! In the order of the library tracks.
        QList<Pair> pairs;
        //! Indices of the library tracks left unpaired, in order.
        QList<qsizetype> unpaired;
        //! Why each of them was left, in the same order.
        QList<Left> left;
    };
    //! The tolerance of a length that agrees, in seconds.
    static double lengthTolerance();

    //! With \a progress, counts a unit a library track (its total is the
    //! caller's) and stops early, with nothing paired, once it is cancelled.
    static Result pair(const QList<LibraryTrackDescription> &libraryTracks, const Album &album, Progress *progress = nullptr);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TrackPairing::Evidence)
