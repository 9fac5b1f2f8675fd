#pragma once

#include <QString>

#include <cstdio>

//! What sorrelby-cli prints: lines of its answer on standard output, and
//! its messages on standard error, each after the program's name.
namespace Output {

inline void line(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
}

inline void note(const QString &message)
{
    std::fprintf(stderr, "sorrelby-cli: %s\n", message.toUtf8().constData());
}

//! The exit status of a command that could not do its work, after saying why.
inline int fail(const QString &message)
{
    note(message);
    return 1;
}

}
