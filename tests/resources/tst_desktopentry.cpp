/*
 * Compares the desktop entry of the application with what the engine can open. The entry is read
 * as plain text from the path in SORRELBY_DESKTOP_ENTRY, and its MIME types are held against
 * TrackFile and the MIME database of the system.
 */
#include <QMimeDatabase>
#include <QProcess>
#include <QtTest>

#include "TrackFile.h"

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private:
    // Gives the value of the first line that begins with the key, whatever group it stands in, or
    // an empty text if the file cannot be read or lacks the key.
    static QString entryValue(const QString &key)
    {
        QFile entry(QStringLiteral(SORRELBY_DESKTOP_ENTRY));
        if (!entry.open(QIODevice::ReadOnly))
            return {};
        // The "=" belongs to the prefix so that "Name" does not match a line such as "Name[de]=".
        const QString prefix = key + QLatin1Char('=');
        for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return {};
    }

    static QStringList entryMimeTypes()
    {
        // The list may end with a semicolon; skipping empty parts keeps that from adding a
        // nameless type.
        return entryValue(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void validates()
    {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {QStringLiteral(SORRELBY_DESKTOP_ENTRY)});
        // Also false when the program could not be started, so the test needs
        // desktop-file-validate to be installed.
        QVERIFY(validate.waitForFinished());
        QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
        QCOMPARE(validate.readAll(), QByteArray());
    }

    // The file manager hands the files and folders chosen in Open With.
    void opensFilesAndFolders()
    {
        QCOMPARE(entryValue(QStringLiteral("Exec")), QStringLiteral("sorrelby %F"));
        QVERIFY(entryMimeTypes().contains(QStringLiteral("inode/directory")));
        // contains() would not notice a type listed twice.
        QCOMPARE(entryMimeTypes().count(QStringLiteral("inode/directory")), 1);
    }

    // Every format of the engine is offered, by a name the file manager knows.
    void offersTheEngineFormats()
    {
        QStringList audioTypes = entryMimeTypes();
        audioTypes.removeAll(QStringLiteral("inode/directory"));
        // The order counts too: the entry must list the types just as the engine does.
        QCOMPARE(audioTypes, TrackFile::mimeTypes());

        const QMimeDatabase database;
        for (const QString &name : audioTypes) {
            const QMimeType type = database.mimeTypeForName(name);
            QVERIFY2(type.isValid(), qPrintable(name + QStringLiteral(" is not a known MIME type")));
            const QStringList suffixes = type.suffixes();
            // One readable suffix is enough. A type without suffixes fails, since any_of() over
            // nothing is false.
            QVERIFY2(std::any_of(suffixes.cbegin(), suffixes.cend(),
                                 [](const QString &suffix) { return TrackFile::isTrackPath(QStringLiteral("a.") + suffix); }),
                     qPrintable(name + QStringLiteral(" names no file the engine reads")));
        }
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
