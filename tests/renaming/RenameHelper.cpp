// Runs one rename or one Undo and nothing else, for the tests that kill it
// partway: rename-helper rename JOURNALS MANIFEST TARGET, or
// rename-helper undo JOURNALS. Prints "ready" when about to begin.
#include "RenameFixture.h"

#include "renaming/RenameEngine.h"
#include "renaming/RenameFormat.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        return 2;
    RenameEngine engine(arguments.at(2));
    if (arguments.at(1) == QLatin1String("undo")) {
        std::puts("ready");
        std::fflush(stdout);
        return engine.undo().succeeded ? 0 : 1;
    }
    if (arguments.size() < 5)
        return 2;
    const QList<RenamePlan::Track> tracks = RenameFixture::tracksOf(RenameFixture::contentsOf(arguments.at(3)));
    std::puts("ready");
    std::fflush(stdout);
    const RenamePlan plan = RenamePlan::make(tracks, RenameFormat(), arguments.at(4));
    return engine.rename(plan).succeeded ? 0 : 1;
}
