#pragma once

#include <QDirIterator>
#include <QProcess>
#include <QStringList>

//! The demo library of scripts/make-demo-library, tagged with the stand-in's
//! own tool: for a test that names medialibrary-tag among its PROGRAMS.
namespace DemoLibrary {

//! Makes it in \a folder; its files, sorted, or none when it could not be
//! made (the script's errors are in the test's output).
inline QStringList make(const QString &folder)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(SORRELBY_SOURCE_DIR "/scripts/make-demo-library"),
                 {folder, QStringLiteral("--tagger"), QStringLiteral(SORRELBY_PROGRAM_MEDIALIBRARY_TAG)});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return {};
    QStringList paths;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    return paths;
}

}
