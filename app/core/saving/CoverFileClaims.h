#pragma once

#include "platform/Error.h"

#include <QHash>
#include <QString>

class Album;

//! The cover file names that the albums of one save have taken. Two
//! different albums of the same name would share one file (the first saved
//! wins, or with overwriting the last): the second is named in the save's
//! result instead of being skipped or written over without a word.
class CoverFileClaims final
{
public:
    //! Takes the album's file name; an error naming both albums when another
    //! album of this save has it already. The same album may claim it again.
    ErrorPtr claim(const Album &album);

private:
    struct Claim
    {
        quint64 albumId = 0;
        QString albumName;
        QString artistName;
    };
    QHash<QString, Claim> m_claims;
};
