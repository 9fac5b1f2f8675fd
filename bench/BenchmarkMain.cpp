#include "Benchmark.h"

#include <cstdio>

#include <QFileInfo>

namespace BenchSupport {

void fail(const QString &message)
{
    throw Failure(message.toStdString());
}

} // namespace BenchSupport

int main(int argc, char *argv[])
{
    // Caught here, not left to std::terminate, so that the stack unwinds.
    try {
        return benchmark(argc, argv);
    } catch (const BenchSupport::Failure &failure) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()), failure.what());
        return 1;
    }
}
