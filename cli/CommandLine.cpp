/*
 * Turns the argument list into a CommandLine in stages: the parser separates options from
 * positional words, help and version end the call early, the command word is checked against the
 * paths and options it may have, and last the option values are taken over. An early end returns
 * nothing but sets the exit code and message, so the caller can print and exit without knowing
 * which check ended it. Nothing is printed here.
 */
#include "CommandLine.h"

#include "renaming/RenameFormat.h"

#include <QCommandLineParser>
#include <QCoreApplication>

std::optional<CommandLine> CommandLine::parse(const QStringList &arguments, int *exitCode, QString *message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Finds the store album of each album among the files, pairs the files with its songs, and shows the proposal "
        "(match), writes the store's tags into the files (save), renames and moves the files by their tags (rename), "
        "or takes the last save or rename back (undo)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Store host, with an optional :port."), QStringLiteral("HOST"));
    const QCommandLineOption trust(QStringLiteral("trust"), QStringLiteral("PEM file of certificates to trust for the store."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption country(QStringLiteral("country"), QStringLiteral("Store country code."), QStringLiteral("CC"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object a line for each file."));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("rename: where each file goes, from its tags."),
                                    QStringLiteral("F"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("rename: the folder the format starts from."), QStringLiteral("DIR"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("rename: show where each file would go, move nothing."));
    parser.addOptions({host, trust, country, json, format, to, dryRun});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("match PATH… | save PATH… | rename PATH… | undo"));

    // The shared way out for wrong arguments. It reads the help text from the parser when called,
    // so the options must be registered by then.
    auto usage = [&](const QString &problem) -> std::optional<CommandLine> {
        *exitCode = 2;
        *message = QStringLiteral("sorrelby-cli: %1\n\n%2").arg(problem, parser.helpText());
        return std::nullopt;
    };
    // parse() and not process(), which would print and end the program by itself on an error,
    // --help or --version.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    // Asked before the command is looked for, so that --help works alone. The option that
    // addHelpOption() returns does not cover --help-all, which has to be asked for by name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        *exitCode = 0;
        *message = parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        *exitCode = 0;
        *message = QStringLiteral("sorrelby-cli %1\n").arg(QCoreApplication::applicationVersion());
        return std::nullopt;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage(QStringLiteral("a command is needed"));
    CommandLine line;
    // Taking the command out leaves only the paths in the list.
    const QString command = positional.takeFirst();
    if (command == QLatin1String("match"))
        line.command = Command::Match;
    else if (command == QLatin1String("save"))
        line.command = Command::Save;
    else if (command == QLatin1String("rename"))
        line.command = Command::Rename;
    else if (command == QLatin1String("undo"))
        line.command = Command::Undo;
    else
        return usage(QStringLiteral("unknown command “%1”").arg(command));
    if (line.command == Command::Undo && !positional.isEmpty())
        return usage(QStringLiteral("undo takes no paths"));
    if (line.command != Command::Undo && positional.isEmpty())
        return usage(QStringLiteral("%1 needs files or folders").arg(command));
    if (line.command != Command::Rename) {
        // These would otherwise be ignored without a word: "match --dry-run a.mp3" ends with
        // "--dry-run is for rename only".
        for (const QCommandLineOption &renameOption : {format, to, dryRun}) {
            if (parser.isSet(renameOption))
                return usage(QStringLiteral("--%1 is for rename only").arg(renameOption.names().constFirst()));
        }
    }
    line.paths = positional;
    if (parser.isSet(format)) {
        line.format = parser.value(format);
        // Parsed only to report a bad format before any file is read; the text is what is kept,
        // and RenameRun parses it again.
        if (const RenameFormat parsed(*line.format); !parsed.isValid())
            return usage(QStringLiteral("the format “%1” cannot be used: %2").arg(*line.format, parsed.errorString()));
    }
    if (parser.isSet(to)) {
        // "--to=" counts as set but has an empty value, which RenameRun would resolve to the
        // current directory.
        if (parser.value(to).isEmpty())
            return usage(QStringLiteral("--to needs a folder"));
        line.targetFolder = parser.value(to);
    }
    line.dryRun = parser.isSet(dryRun);
    // Host, trust and country stay unset unless given, so that CliSettings leaves the user's own
    // values in force.
    if (parser.isSet(host))
        line.host = parser.value(host);
    if (parser.isSet(trust))
        line.trust = parser.value(trust);
    if (parser.isSet(country))
        line.country = parser.value(country);
    line.json = parser.isSet(json);
    return line;
}
