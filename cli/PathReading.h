#pragma once

#include "library/FileLibraryConnection.h"

#include <QStringList>

#include <functional>
#include <memory>

class Progress;

//! Reads the audio files of files and folders (folders with their
//! subfolders) into the in-process library and waits for them in an event
//! loop, so that termination signals still arrive and can cancel it.
class PathReading final
{
public:
    //! \a started is given the reading's progress as soon as it begins, for
    //! a cancel to reach it.
    static FileLibraryConnection::AddReport read(FileLibraryConnection &files, const QStringList &paths,
                                                 const std::function<void(const std::shared_ptr<Progress> &)> &started);
};
