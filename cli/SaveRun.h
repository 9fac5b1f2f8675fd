#pragma once

#include "MatchPrinter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class LibraryMatch;
class Preferences;
class Progress;
class ScriptingConnection;

//! The save of what sorrelby-cli matched: every matched file written
//! through the save engine in one journaled save (so that Undo, in the
//! window or here, takes all of it back), then the album covers saved as
//! the settings say, noted in the same journal as the window's are. Runs on a worker; the caller's thread waits in an
//! event loop, so termination signals still reach cancel().
class SaveRun final
{
public:
    struct Outcome {
        //! By index into the match's files.
        QHash<qsizetype, MatchPrinter::Written> written;
        //! Why nothing was written, when the journal could not be made.
        QString journalError;
        //! The covers that could not be saved, each with why.
        QStringList coverFailures;
        bool cancelled = false;
    };

    static Outcome run(const LibraryMatch &match, ScriptingConnection &connection, const Preferences &preferences,
                       const std::shared_ptr<Progress> &progress);
};
