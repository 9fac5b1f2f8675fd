#pragma once

#include "LibraryMatch.h"

#include <QHash>
#include <QString>

#include <cstdio>

//! What sorrelby-cli prints of a match: per album, the album found, how
//! sure, the pairs and the files left with why; or with --json one object
//! a line per file.
class MatchPrinter final
{
public:
    //! A save's outcome of one file: written, or why not.
    struct Written {
        bool written = false;
        QString reason;
    };

    MatchPrinter(std::FILE *out, bool json);

    void print(const LibraryMatch &match, const LibraryMatch::Group &group, const QHash<qsizetype, Written> &written = {}) const;
    //! The progress line of an album on standard error.
    static void progress(const LibraryMatch &match, const LibraryMatch::Group &group, int index, int count);

private:
    void printText(const LibraryMatch &match, const LibraryMatch::Group &group, const QHash<qsizetype, Written> &written) const;
    void printJson(const LibraryMatch &match, const LibraryMatch::Group &group, const QHash<qsizetype, Written> &written) const;

    std::FILE *const m_out;
    const bool m_json;
};
