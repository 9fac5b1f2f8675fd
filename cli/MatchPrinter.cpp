/*
 * Prints one group at a time to m_out, as text or as JSON lines, looking up each file through the
 * group's indices into match.files(). Text gives the album once as a heading with its files
 * indented below, while JSON repeats the album id for each file so that a line can be read alone.
 * The map of written outcomes is empty for a plain match and adds a save's result to the files it
 * holds. Progress goes to standard error, apart from the results.
 */
#include "MatchPrinter.h"

#include "catalogue/Album.h"
#include "catalogue/Track.h"
#include "errors/DescriptiveError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

void printLine(std::FILE *out, const QString &line)
{
    std::fprintf(out, "%s\n", line.toUtf8().constData());
}

QString songLabel(const Track &song)
{
    // Disc 1, track 3, "Intro" gives "1-03 Intro"; the padding keeps tracks below 100 aligned. The
    // name goes in last, so that a "%1" within it is not taken for a placeholder.
    return QStringLiteral("%1-%2 %3").arg(song.discNumber()).arg(song.trackNumber(), 2, 10, QLatin1Char('0')).arg(song.name());
}

}

MatchPrinter::MatchPrinter(std::FILE *out, bool json)
    : m_out(out)
    , m_json(json)
{
}

void MatchPrinter::print(const LibraryMatch &match, const LibraryMatch::Group &group, const QHash<qsizetype, Written> &written) const
{
    if (m_json)
        printJson(match, group, written);
    else
        printText(match, group, written);
    // Output to a pipe or file is buffered in blocks; flushing lets a reader see each album as
    // soon as it is done.
    std::fflush(m_out);
}

void MatchPrinter::printText(const LibraryMatch &match, const LibraryMatch::Group &group, const QHash<qsizetype, Written> &written) const
{
    const auto &album = group.proposal.album;
    if (!album) {
        const qsizetype count = group.files.size();
        // The store's own words say why it could not be asked.
        const QString reason = group.proposal.error
            ? group.proposal.reason + u' ' + DescriptiveError::make(group.proposal.error)->localizedDescription()
            : group.proposal.reason;
        // The two strings go in with one arg() call, so that a percent sign and digit in the first
        // is not replaced by the second.
        printLine(m_out, QStringLiteral("No album for %1 %2: %3")
                             .arg(count)
                             .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"), reason));
        for (qsizetype index : group.files)
            printLine(m_out, QStringLiteral("  %1").arg(match.files()[index].path));
        return;
    }
    // The percent sign before "sure" has no digit after it, so arg() leaves it as it is. A
    // certainty of 0.876 is shown as 88.
    printLine(m_out, QStringLiteral("%1 — %2 (%3), store id %4, %5 % sure")
                         .arg(album->name(), album->artistName())
                         .arg(album->releaseDate().date().year())
                         .arg(album->id())
                         .arg(std::lround(group.proposal.certainty * 100)));
    for (qsizetype index : group.files) {
        const LibraryMatch::File &file = match.files()[index];
        QString line = file.song ? QStringLiteral("  %1  ← %2").arg(songLabel(*file.song), file.path)
                                 : QStringLiteral("  left: %1: %2").arg(file.path, file.reason);
        // No entry means that no save was tried for this file, as for one left without a song, and
        // the line stays as it is.
        if (const auto outcome = written.constFind(index); outcome != written.constEnd())
            line += outcome->written ? QStringLiteral("  (written)") : QStringLiteral("  (not written: %1)").arg(outcome->reason);
        printLine(m_out, line);
    }
}

void MatchPrinter::printJson(const LibraryMatch &match, const LibraryMatch::Group &group, const QHash<qsizetype, Written> &written) const
{
    for (qsizetype index : group.files) {
        const LibraryMatch::File &file = match.files()[index];
        QJsonObject object{{QStringLiteral("file"), file.path}};
        // LibraryMatch sets album and song together, so a song means that the album can be read
        // too.
        if (file.song) {
            object.insert(QStringLiteral("album"), qint64(file.album->id()));
            object.insert(QStringLiteral("disc"), file.song->discNumber());
            object.insert(QStringLiteral("track"), file.song->trackNumber());
        } else {
            // Null rather than absent, so that these keys are there for unmatched files as well.
            object.insert(QStringLiteral("album"), QJsonValue::Null);
            object.insert(QStringLiteral("disc"), QJsonValue::Null);
            object.insert(QStringLiteral("track"), QJsonValue::Null);
        }
        // These two keys appear only after a save; the reason is null when the file was written.
        if (const auto outcome = written.constFind(index); outcome != written.constEnd()) {
            object.insert(QStringLiteral("written"), outcome->written);
            object.insert(QStringLiteral("reason"), outcome->written ? QJsonValue::Null : QJsonValue(outcome->reason));
        }
        std::fprintf(m_out, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    }
}

void MatchPrinter::progress(const LibraryMatch &match, const LibraryMatch::Group &group, int index, int count)
{
    const auto &album = group.proposal.album;
    // Names the album by its first file, so the group must not be empty. The index counts from
    // zero: index 0 of 12 prints as [1/12].
    const QString first = match.files()[group.files.first()].path;
    const QString what = album ? QStringLiteral("“%1” by %2").arg(album->name(), album->artistName()) : QStringLiteral("no album");
    std::fprintf(stderr, "sorrelby-cli: [%d/%d] %s: %s\n", index + 1, count, qPrintable(first), qPrintable(what));
}
