// bench-undo: saves 500 tracks into the media library stand-in with the
// undo journal, as the window does, then undoes that save through the
// journal, in several takes. Prints key=value lines; the last is the undo's
// time over the save's, the median of the takes'.

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PairedLibrary.h"
#include "SavingLibrary.h"
#include "catalogue/Album.h"
#include "platform/Progress.h"
#include "saving/SaveEngine.h"
#include "saving/SaveJournal.h"
#include "saving/SaveReversal.h"
#include "saving/SaveSettings.h"
#include "catalogue/Track.h"
#include "library/DBusScriptingConnection.h"
#include "library/LibraryTrack.h"

namespace {

constexpr int TrackCount = 500;
constexpr int Takes = 3;

}

int benchmark(int argc, char *argv[])
{
    // A session bus of its own, so that the bench never meets a user's media application.
    if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, "SORRELBY_BENCH_UNDO_BUS"))
        return *exitCode;
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir work;
    if (!work.isValid())
        BenchSupport::fail(QStringLiteral("no temporary folder"));
    BenchSupport::SavingLibrary library(work, TrackCount);
    DBusScriptingConnection &transport = library.transport();
    const auto &selection = library.selection();
    const QStringList probe{QStringLiteral("name"), QStringLiteral("composer")};
    const QVariantMap before = selection.first()->values(probe);

    // The disk's flush times drift by several times within seconds: each
    // take's undo is compared with the save just before it.
    QList<double> saveRates;
    QList<double> undoRates;
    QList<double> ratios;
    for (int take = 0; take < Takes; ++take) {
        const std::shared_ptr<Album> album = BenchSupport::longPlayer(TrackCount, take);
        QList<SaveEngine::Pair> pairs;
        for (int i = 0; i < TrackCount; ++i)
            pairs.append({album->tracks().at(i), selection.at(i)});
        QString journalError;
        const std::unique_ptr<SaveJournal> journal =
            SaveJournal::create(work.filePath(QStringLiteral("journals/%1").arg(take)), &journalError);
        if (!journal)
            BenchSupport::fail(journalError);
        QElapsedTimer timer;
        timer.start();
        const std::shared_ptr<Progress> progress = Progress::progressWithTotalUnitCount(pairs.size());
        const SaveEngine::Outcome saved =
            SaveEngine::save(pairs, SaveSettings::of(*Preferences::sharedPreferences()), transport, journal.get(), {}, *progress);
        const qint64 saveTime = timer.nsecsElapsed();
        if (saved.results.size() != TrackCount
            || std::any_of(saved.results.cbegin(), saved.results.cend(), [](const LibraryWriteResult &r) { return !r.isWritten(); }))
            BenchSupport::fail(QStringLiteral("a track was not saved"));

        timer.restart();
        const std::shared_ptr<Progress> undoProgress = Progress::progressWithTotalUnitCount(SaveReversal::trackCount(*journal));
        const SaveReversal::Outcome undone = SaveReversal::run(*journal, SaveReversal::Direction::Undo, transport, *undoProgress);
        const qint64 undoTime = timer.nsecsElapsed();
        if (undone.written.size() != TrackCount || !undone.isComplete())
            BenchSupport::fail(QStringLiteral("%1 tracks were undone").arg(undone.written.size()));
        if (selection.first()->values(probe) != before)
            BenchSupport::fail(QStringLiteral("the undone track does not carry its earlier values"));
        saveRates.append(TrackCount / (saveTime / 1e9));
        undoRates.append(TrackCount / (undoTime / 1e9));
        ratios.append(double(undoTime) / double(saveTime));
    }

    std::printf("takes=%d\n", Takes);
    std::printf("save_tracks_per_second=%.1f\n", BenchSupport::median(saveRates));
    std::printf("undo_tracks_per_second=%.1f\n", BenchSupport::median(undoRates));
    QStringList takeRatios;
    for (const double ratio : std::as_const(ratios))
        takeRatios.append(QString::number(ratio, 'f', 3));
    std::printf("ratios_undo_to_save=%s\n", qPrintable(takeRatios.join(u',')));
    std::printf("ratio_undo_to_save=%.3f\n", BenchSupport::median(ratios));
    return 0;
}
