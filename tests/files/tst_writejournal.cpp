// A write in place cut short at each of its steps, as a crash leaves it: the
// journal torn or whole, the file untouched, written in part or whole. The
// next start must find every file whole, with the old tags or the new ones.

#include "DemoLibrary.h"
#include "TrackFile.h"
#include "WriteJournal.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_WriteJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void interruptedWriteEndsOldOrNew_data();
    void interruptedWriteEndsOldOrNew();

private:
    QTemporaryDir m_template;
};

void tst_WriteJournal::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(!DemoLibrary::make(m_template.path()).isEmpty());
}

void tst_WriteJournal::interruptedWriteEndsOldOrNew_data()
{
    QTest::addColumn<QString>("suffix");
    //! How much of the journal reached the disk: a fraction, 1 for all of it.
    QTest::addColumn<double>("journalKept");
    //! How much of the new bytes reached the file: a fraction, 1 for all of them.
    QTest::addColumn<double>("fileWritten");
    QTest::addColumn<bool>("changedSince");
    QTest::addColumn<bool>("endsNew");

    for (const char *suffix : {"mp3", "m4a", "flac"}) {
        const auto row = [suffix](const char *step) -> QTestData & {
            return QTest::addRow("%s, %s", suffix, step) << QString::fromLatin1(suffix);
        };
        row("journal not begun") << 0.0 << 0.0 << false << false;
        row("journal torn in its header") << 0.01 << 0.0 << false << false;
        row("journal torn in its entry") << 0.5 << 0.0 << false << false;
        row("journal a byte short") << 0.9999 << 0.0 << false << false;
        row("journal whole, file untouched") << 1.0 << 0.0 << false << true;
        row("file written in part") << 1.0 << 0.5 << false << true;
        row("file written all but its end") << 1.0 << 0.9999 << false << true;
        row("file written whole") << 1.0 << 1.0 << false << true;
        row("file changed by another program since") << 1.0 << 1.0 << true << false;
    }
}

void tst_WriteJournal::interruptedWriteEndsOldOrNew()
{
    QFETCH(QString, suffix);
    QFETCH(double, journalKept);
    QFETCH(double, fileWritten);
    QFETCH(bool, changedSince);
    QFETCH(bool, endsNew);

    QTemporaryDir folder;
    QDirIterator it(m_template.path(), {"*." + suffix}, QDir::Files, QDirIterator::Subdirectories);
    const QString path = folder.filePath("track." + suffix);
    QVERIFY(it.hasNext() && QFile::copy(it.next(), path));
    // Written once first, as TagLib leaves a tiny file's tag the room it
    // keeps (1 KiB of padding), which the next write then fits.
    TrackFile::Edit settle;
    settle.values.insert("pnam", QStringLiteral("Settled"));
    QVERIFY(!TrackFile(path).write(settle));
    const QByteArray before = bytesOf(path);
    const QByteArray copiesName = QFile::encodeName(TrackFile::CopiesFolder);

    // The write's entry reaches a journal as the writer puts it there; what
    // a crash leaves of that journal is then put back in its place.
    TrackFile::Edit edit;
    edit.values.insert("pnam", QStringLiteral("Interrupted"));
    auto prepared = TrackFile(path).prepare(edit);
    QVERIFY(std::holds_alternative<std::unique_ptr<TrackFile::Rewrite>>(prepared));
    std::unique_ptr<TrackFile::Rewrite> rewrite = std::move(std::get<std::unique_ptr<TrackFile::Rewrite>>(prepared));
    QVERIFY2(rewrite->inPlaceEntry(), "the new name fits where the old one was");
    const WriteJournal::Entry entry = *rewrite->inPlaceEntry();
    QByteArray after = before;
    for (const WriteJournal::Patch &patch : entry.patches) {
        if (after.size() < patch.offset + patch.after.size())
            after.resize(patch.offset + patch.after.size());
        after.replace(patch.offset, patch.after.size(), patch.after);
    }
    after.resize(entry.lengthAfter);
    QByteArray journal;
    {
        const std::variant<int, QString> libraryFolder = rewrite->copiesFolderParent();
        QVERIFY(std::holds_alternative<int>(libraryFolder));
        auto made = WriteJournal::create(std::get<int>(libraryFolder), copiesName);
        QVERIFY(std::holds_alternative<std::unique_ptr<WriteJournal>>(made));
        QVERIFY(!std::get<std::unique_ptr<WriteJournal>>(made)->append({entry}));
        const QStringList journals = QDir(folder.filePath(TrackFile::CopiesFolder)).entryList({"*.journal"});
        QCOMPARE(journals.size(), 1);
        journal = bytesOf(folder.filePath(TrackFile::CopiesFolder + "/" + journals.first()));
    }
    rewrite.reset();
    QVERIFY(!journal.isEmpty());
    QVERIFY(QDir(folder.path()).mkpath(TrackFile::CopiesFolder));
    writeBytes(folder.filePath(TrackFile::CopiesFolder + "/left.journal"), journal.left(qsizetype(journal.size() * journalKept)));

    // The new bytes in the order the writer writes them, cut where the crash came.
    QByteArray onDisk = before;
    qsizetype toWrite = 0;
    for (const WriteJournal::Patch &patch : entry.patches)
        toWrite += patch.after.size();
    toWrite = qsizetype(toWrite * fileWritten);
    for (const WriteJournal::Patch &patch : entry.patches) {
        const QByteArray part = patch.after.left(toWrite);
        toWrite -= part.size();
        if (onDisk.size() < patch.offset + part.size())
            onDisk.resize(patch.offset + part.size());
        onDisk.replace(patch.offset, part.size(), part);
    }
    if (fileWritten == 1.0)
        onDisk.resize(entry.lengthAfter);
    if (changedSince) {
        const qsizetype at = entry.patches.first().offset;
        onDisk[at] = char(~(before.at(at) | after.at(at)));
    }
    const QByteArray crashed = onDisk;
    {
        // In place, as the writer had it: the same file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(onDisk), onDisk.size());
    }

    const int made = TrackFile::recoverInterruptedWrites(folder.path());
    const QByteArray recovered = bytesOf(path);
    if (changedSince)
        QCOMPARE(recovered, crashed);
    else
        QCOMPARE(recovered, endsNew ? after : before);
    QCOMPARE(made, endsNew && crashed != after ? 1 : 0);
    QVERIFY(!QFileInfo::exists(folder.filePath(TrackFile::CopiesFolder)));
    if (!changedSince) {
        const std::optional<TrackFile::Contents> contents = TrackFile(path).read();
        QVERIFY(contents);
        QCOMPARE(contents->values.value("pnam").toString() == QLatin1String("Interrupted"), endsNew);
    }
}

QTEST_GUILESS_MAIN(tst_WriteJournal)
#include "tst_writejournal.moc"
