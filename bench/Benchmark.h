#pragma once

#include <stdexcept>

#include <QString>

// Every benchmark is a function benchmark(), run by the one main of
// BenchmarkMain.cpp (sorrelby_add_benchmark in bench/CMakeLists.txt links it).
namespace BenchSupport {

//! What fail() throws: the main catches it once the benchmark has unwound.
class Failure final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

//! Ends the benchmark with "bench-NAME: message" and exit status 1, after the
//! destructors of what it made have run, so its folders and stand-ins go too.
//! Never call it from a slot or a timer's callback: Qt carries no exception
//! through its event loop.
[[noreturn]] void fail(const QString &message);

} // namespace BenchSupport

//! The benchmark's own program: prints its key=value lines and gives the exit status.
int benchmark(int argc, char *argv[]);
