// bench-kill: 10,000 writes of tags into files of real size through the
// media library stand-in, then 10,000 through the program's own engine, each
// writer killed with SIGKILL at random moments (KillRun); after each start
// every file is checked. `--writes N`, `--seed S` and `--writer
// media-library|engine|both` for another run; the seed is printed first, so
// a run that finds a fault can be made again with its kill plan and values
// (the writer's timing differs). Prints key=value lines per writer, then the
// acknowledged writes lost and, last, the files found not whole, of both.

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "KillRun.h"
#include "PairedLibrary.h"

using BenchSupport::fail;

namespace {

//! One writer's run; its figures, each key with \a suffix.
KillRun::Figures runWith(KillRun::Settings settings, const char *suffix)
{
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    KillRun run(settings, work.path());
    const std::variant<KillRun::Figures, QString> result = run.run();
    if (const QString *failed = std::get_if<QString>(&result))
        fail(*failed);
    const KillRun::Figures &figures = std::get<KillRun::Figures>(result);
    for (const QString &problem : figures.problems)
        std::fprintf(stderr, "bench-kill: %s\n", qPrintable(problem));
    const auto print = [suffix](const char *key, double value) { std::printf("%s_%s=%g\n", key, suffix, value); };
    print("files", figures.files);
    print("writes", figures.writes);
    print("acknowledged", figures.acknowledged);
    print("in_place_writes", figures.inPlace);
    print("rewritten_writes", figures.rewritten);
    print("kills", figures.kills);
    print("kills_during_start", figures.killsDuringStart);
    print("starts_checked", figures.startsChecked);
    print("files_checked", figures.filesChecked);
    print("acknowledged_checked", figures.acknowledgedChecked);
    print("under_way_at_kill", figures.underWay);
    print("under_way_found_written", figures.underWayWritten);
    std::printf("seconds_%s=%.1f\n", suffix, figures.seconds);
    print("write_errors", figures.writeErrors);
    print("leftovers", figures.leftovers);
    print("acknowledged_lost", figures.acknowledgedLost);
    print("files_not_whole", figures.filesNotWhole);
    std::fflush(stdout);
    return figures;
}

} // namespace

int benchmark(int argc, char *argv[])
{
    // A session bus of its own, so that the bench never meets a user's media application.
    if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, "SORRELBY_BENCH_KILL_BUS"))
        return *exitCode;
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCommandLineParser parser;
    const QCommandLineOption writes(QStringLiteral("writes"), QStringLiteral("Writes in all, per writer."), QStringLiteral("N"),
                                    QStringLiteral("10000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The kills' moments and the values."), QStringLiteral("S"));
    const QCommandLineOption writer(QStringLiteral("writer"), QStringLiteral("media-library, engine or both."), QStringLiteral("W"),
                                    QStringLiteral("both"));
    parser.addOptions({writes, seed, writer});
    parser.process(application);

    KillRun::Settings settings;
    settings.writes = parser.value(writes).toInt();
    settings.seed = parser.isSet(seed) ? parser.value(seed).toUInt() : QRandomGenerator::global()->generate();
    if (settings.writes <= 0)
        fail(QStringLiteral("--writes takes a number above 0"));
    const QString writers = parser.value(writer);
    if (writers != QLatin1String("media-library") && writers != QLatin1String("engine") && writers != QLatin1String("both"))
        fail(QStringLiteral("--writer takes media-library, engine or both"));
    std::printf("seed=%u\n", settings.seed);
    std::fflush(stdout);
    int notWhole = 0;
    int lost = 0;
    if (writers != QLatin1String("engine")) {
        settings.writer = KillRun::Writer::MediaLibrary;
        const KillRun::Figures figures = runWith(settings, "media_library");
        notWhole += figures.filesNotWhole;
        lost += figures.acknowledgedLost;
    }
    if (writers != QLatin1String("media-library")) {
        settings.writer = KillRun::Writer::Engine;
        const KillRun::Figures figures = runWith(settings, "engine");
        notWhole += figures.filesNotWhole;
        lost += figures.acknowledgedLost;
    }
    std::printf("acknowledged_lost=%d\n", lost);
    std::printf("files_not_whole=%d\n", notWhole);
    return 0;
}
