#pragma once

#include <QMap>
#include <QString>

//! How saving went for one library track.
struct LibraryWriteResult
{
    quint64 persistentId = 0;
    //! False when the application was gone or did not answer in time: then
    //! nothing is known of what reached the file.
    bool answered = false;
    //! The properties that were not written, by property name ("artworks"
    //! for the covers), each with the application's reason.
    QMap<QString, QString> refused;

    bool isWritten() const { return answered && refused.isEmpty(); }
};
