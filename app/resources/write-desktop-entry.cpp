// Writes the desktop entry from the translated app/resources/sorrelby.desktop with the MIME
// types of the file engine's format table, so that Open With offers the
// program for every file it reads and the list cannot fall behind the table.

#include <cstdio>

#include <QFile>
#include <QString>
#include <QStringList>

#include "TrackFile.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ENTRY OUTPUT\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray entry = source.readAll();
    if (!entry.endsWith('\n'))
        entry.append('\n');
    // Folders too: the program adds a folder's files.
    const QStringList types = TrackFile::mimeTypes() << QStringLiteral("inode/directory");
    entry.append("MimeType=" + types.join(QLatin1Char(';')).toUtf8() + ";\n");

    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(entry) != entry.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
