// bench-kill: 10,000 writes of tags into files of real size through the
// media library stand-in, killed with SIGKILL at random moments (KillRun);
// after each start every file is checked. `--writes N` and `--seed S` for
// another run; the seed is printed first, so a run that finds a fault can be
// made again with its kill plan and values (the writer's timing differs).
// Prints key=value lines; the last counts the files found not whole.

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "KillRun.h"
#include "PairedLibrary.h"

using BenchSupport::fail;

int benchmark(int argc, char *argv[])
{
    // A session bus of its own, so that the bench never meets a user's media application.
    if (const std::optional<int> exitCode = BenchSupport::runOnPrivateBus(argc, argv, "SORRELBY_BENCH_KILL_BUS"))
        return *exitCode;
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCommandLineParser parser;
    const QCommandLineOption writes(QStringLiteral("writes"), QStringLiteral("Writes in all."), QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The kills' moments and the values."), QStringLiteral("S"));
    parser.addOptions({writes, seed});
    parser.process(application);

    KillRun::Settings settings;
    settings.writes = parser.value(writes).toInt();
    settings.seed = parser.isSet(seed) ? parser.value(seed).toUInt() : QRandomGenerator::global()->generate();
    if (settings.writes <= 0)
        fail(QStringLiteral("--writes takes a number above 0"));
    std::printf("seed=%u\n", settings.seed);
    std::fflush(stdout);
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
    std::printf("files=%d\n", figures.files);
    std::printf("writes=%d\n", figures.writes);
    std::printf("acknowledged=%d\n", figures.acknowledged);
    std::printf("in_place_writes=%d\n", figures.inPlace);
    std::printf("rewritten_writes=%d\n", figures.rewritten);
    std::printf("kills=%d\n", figures.kills);
    std::printf("kills_during_start=%d\n", figures.killsDuringStart);
    std::printf("starts_checked=%d\n", figures.startsChecked);
    std::printf("files_checked=%d\n", figures.filesChecked);
    std::printf("acknowledged_checked=%d\n", figures.acknowledgedChecked);
    std::printf("seconds=%.1f\n", figures.seconds);
    std::printf("write_errors=%d\n", figures.writeErrors);
    std::printf("leftovers=%d\n", figures.leftovers);
    std::printf("acknowledged_lost=%d\n", figures.acknowledgedLost);
    std::printf("files_not_whole=%d\n", figures.filesNotWhole);
    return 0;
}
