#pragma once

#include <QString>
#include <QStringList>

#include <optional>

//! What sorrelby-cli was asked to do, read from its arguments.
struct CommandLine {
    enum class Command { Match, Save, Rename, Undo };

    Command command = Command::Match;
    QStringList paths;
    std::optional<QString> host;
    std::optional<QString> trust;
    std::optional<QString> country;
    bool json = false;
    //! rename's: nothing for the default format and folder.
    std::optional<QString> format;
    std::optional<QString> targetFolder;
    bool dryRun = false;

    //! The arguments read, or nothing with \a exitCode set and what to print
    //! in \a message: the help or the version (0), or what is wrong with
    //! them followed by the usage (2).
    static std::optional<CommandLine> parse(const QStringList &arguments, int *exitCode, QString *message);
};
