// medialibrary-tag MANIFEST.json: writes tags and covers into audio files with
// the same code as the media library, for scripts/make-demo-library. The
// manifest is an array of {"file": path, "values": {code: text or number},
// "cover": image path (optional)}; relative paths are taken from the
// manifest's folder.

#include "TrackFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: medialibrary-tag MANIFEST.json\n");
        return 2;
    }
    QFile manifestFile(arguments.at(1));
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "medialibrary-tag: %s\n", qPrintable(manifestFile.errorString()));
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument manifest = QJsonDocument::fromJson(manifestFile.readAll(), &parseError);
    if (!manifest.isArray()) {
        std::fprintf(stderr, "medialibrary-tag: the manifest is not a JSON array: %s\n",
                     qPrintable(parseError.errorString()));
        return 1;
    }
    const QDir base = QFileInfo(manifestFile).absoluteDir();
    QHash<QString, QByteArray> covers;
    QSet<QString> folders; // whose copies folders go at the end
    int failures = 0;
    for (const QJsonValue &entry : manifest.array()) {
        const QJsonObject object = entry.toObject();
        TrackFile::Edit edit;
        const QJsonObject values = object.value(QLatin1String("values")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            edit.values.insert(it.key(), it->isDouble() ? QVariant(it->toInt()) : QVariant(it->toString()));
        const QString coverPath = object.value(QLatin1String("cover")).toString();
        if (!coverPath.isEmpty()) {
            if (!covers.contains(coverPath)) {
                QFile image(base.absoluteFilePath(coverPath));
                covers.insert(coverPath, image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray());
            }
            const bool isPng = coverPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
            edit.addCovers = {EmbeddedArtwork{isPng ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"), QString(), 3,
                                              covers.value(coverPath)}};
        }
        const QString file = base.absoluteFilePath(object.value(QLatin1String("file")).toString());
        folders.insert(QFileInfo(file).absolutePath());
        if (const std::optional<ScriptingFailure> failure = TrackFile(file).write(edit)) {
            std::fprintf(stderr, "medialibrary-tag: %s\n", qPrintable(failure->message));
            ++failures;
        }
    }
    for (const QString &folder : std::as_const(folders))
        TrackFile::recoverInterruptedWrites(folder);
    return failures == 0 ? 0 : 1;
}
