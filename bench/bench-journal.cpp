// bench-journal: writes a save journal of a given size (1024 MB unless
// "--megabytes N" says otherwise: a cover of 1 MB before the save for each
// track, one cover after it for all) and opens it, as a new start does to
// offer Undo Save. Prints key=value lines; the last is the opening's time.

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Benchmark.h"
#include "saving/SaveJournal.h"

namespace {

constexpr qsizetype CoverSize = 1 << 20;
//! Tracks journaled at once, as a save's batches are.
constexpr int BatchSize = 25;

//! A field of /proc/self/status or /proc/self/io, in its own unit (kB, bytes).
qint64 procField(const char *file, const QByteArray &field)
{
    QFile proc(QString::fromLatin1(file));
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : proc.readAll().split('\n')) {
        // The colon makes the whole name match, not just its beginning. From "VmRSS:   5120 kB"
        // the rest is trimmed and cut at the first space, which gives 5120.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

}

int benchmark(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qsizetype option = arguments.indexOf(QStringLiteral("--megabytes"));
    // Without the option, or with no value after it, 1024 tracks are written. A value that is no
    // number becomes 0 and is refused below.
    const int tracks = option > 0 && option + 1 < arguments.size() ? arguments.at(option + 1).toInt() : 1024;
    if (tracks <= 0)
        BenchSupport::fail(QStringLiteral("--megabytes takes a number above 0"));
    QTemporaryDir folder;
    if (!folder.isValid())
        BenchSupport::fail(QStringLiteral("no temporary folder"));
    QString error;
    qint64 linesSize = 0;
    {
        // The block ends the writing journal's life before the opening is measured, so the reader
        // starts from what is on disk.
        const std::unique_ptr<SaveJournal> journal = SaveJournal::create(folder.path(), &error);
        if (!journal)
            BenchSupport::fail(error);
        const EmbeddedArtworkList ours{{QStringLiteral("image/jpeg"), QString(), 3, QByteArray(CoverSize, '\xff')}};
        for (int first = 0; first < tracks; first += BatchSize) {
            QList<SaveJournal::Entry> entries;
            // The second condition keeps the last batch within the track count: 1024 tracks make
            // 40 batches of 25 and one of 24.
            for (int i = first; i < tracks && i < first + BatchSize; ++i) {
                QByteArray cover(CoverSize, '\0');
                // The track's number makes each cover's bytes differ from the others'; the rest of
                // the megabyte stays zero.
                std::snprintf(cover.data(), size_t(cover.size()), "cover of track %d", i);
                SaveJournal::Entry entry{quint64(i + 1), QStringLiteral("Artist/Album/%1 Song.mp3").arg(i),
                                         {{QStringLiteral("pnam"), QStringLiteral("Song %1").arg(i)}, {QStringLiteral("pYr "), 1999}},
                                         {{QStringLiteral("pnam"), QStringLiteral("Track %1").arg(i)}, {QStringLiteral("pYr "), 2005}},
                                         std::nullopt, std::nullopt};
                entry.artworksBefore = journal->keepCovers({{QStringLiteral("image/jpeg"), QString(), 3, cover}});
                // The same list is passed for each track, so the size printed below counts this
                // cover once.
                entry.artworksAfter = journal->keepCovers(ours);
                entries.append(entry);
            }
            if (!journal->append(entries))
                BenchSupport::fail(QStringLiteral("the journal could not be written"));
        }
        linesSize = QFileInfo(journal->path()).size();
    }

    const qint64 rssBefore = procField("/proc/self/status", "VmRSS");
    // rchar counts the bytes that read calls returned, including those served from the page cache,
    // so a journal just written still shows how much its opening reads.
    const qint64 readBefore = procField("/proc/self/io", "rchar");
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<SaveJournal> opened = SaveJournal::openLatest(folder.path());
    // The time is taken before /proc is read again, which keeps those reads out of the figure.
    const double openMs = timer.nsecsElapsed() / 1e6;
    const qint64 readBytes = procField("/proc/self/io", "rchar") - readBefore;
    const qint64 rssGrowth = procField("/proc/self/status", "VmRSS") - rssBefore;
    // A null result is tested first, and the entry count must equal the tracks written, so figures
    // of a partial opening are never printed.
    if (!opened || opened->entries().size() != tracks)
        BenchSupport::fail(QStringLiteral("the journal did not read back"));
    std::printf("tracks=%d\n", tracks);
    // One cover per track and the shared one are added to the journal file's own size: 1024 tracks
    // give 1025 MB plus the lines.
    std::printf("journal_megabytes=%.1f\n", (linesSize + qint64(tracks + 1) * CoverSize) / 1048576.0);
    std::printf("lines_kilobytes=%.1f\n", linesSize / 1024.0);
    std::printf("open_bytes_read=%lld\n", readBytes);
    // VmRSS is in kB, so dividing by 1024 gives megabytes.
    std::printf("open_rss_growth_megabytes=%.1f\n", rssGrowth / 1024.0);
    std::printf("open_ms=%.1f\n", openMs);
    return 0;
}
