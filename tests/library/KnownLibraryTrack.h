#pragma once

#include <memory>

#include "library/LibraryState.h"
#include "library/MediaLibrary.h"
#include "library/LibraryTrack.h"

//! A track of \a application whose properties its library state has read,
//! as the window's state would have by the time its row shows.
inline std::shared_ptr<LibraryTrack> knownLibraryTrack(const MediaLibrary &application, quint64 id)
{
    // Made first: the state keeps what it read of a track only while the
    // window shows it or a LibraryTrack of it lives.
    std::shared_ptr<LibraryTrack> track = application.track(id);
    application.state().watch({id});
    application.state().waitForIdle();
    return track;
}

//! Reads every watched track of \a application again and waits for the answers.
inline void rereadLibraryState(const MediaLibrary &application, const QList<quint64> &ids)
{
    application.state().refresh(ids);
    application.state().waitForIdle();
}
