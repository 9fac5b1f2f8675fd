// The kill test of the write path, shorter than bench-kill's run of the same
// code: writes of tags into files of real size, the writer killed with
// SIGKILL at random moments and started again, every file checked after each
// start (KillRun). The seed is printed; SORRELBY_KILL_SEED runs one again.

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "KillRun.h"

class tst_KilledWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void everyFileWholeAfterEveryKill_data();
    void everyFileWholeAfterEveryKill();
};

void tst_KilledWrites::everyFileWholeAfterEveryKill_data()
{
    QTest::addColumn<KillRun::Writer>("writer");
    QTest::newRow("media library stand-in") << KillRun::Writer::MediaLibrary;
    QTest::newRow("the program's engine") << KillRun::Writer::Engine;
}

void tst_KilledWrites::everyFileWholeAfterEveryKill()
{
    QFETCH(KillRun::Writer, writer);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    KillRun::Settings settings;
    settings.writer = writer;
    settings.writes = 400;
    settings.filesPerFormat = 2;
    settings.meanWritesPerKill = 20;
    settings.seed = qEnvironmentVariableIsSet("SORRELBY_KILL_SEED") ? qEnvironmentVariable("SORRELBY_KILL_SEED").toUInt()
                                                                     : QRandomGenerator::global()->generate();
    qInfo("seed %u", settings.seed);
    KillRun run(settings, work.path());
    const std::variant<KillRun::Figures, QString> result = run.run();
    if (const QString *failed = std::get_if<QString>(&result))
        QFAIL(qPrintable(*failed));
    const KillRun::Figures &figures = std::get<KillRun::Figures>(result);
    qInfo("%d writes, %d acknowledged (%d in place, %d rewritten), %d kills (%d while starting), %d files checked, "
          "%d of the %d writes under way at a kill found written",
          figures.writes, figures.acknowledged, figures.inPlace, figures.rewritten, figures.kills, figures.killsDuringStart,
          figures.filesChecked, figures.underWayWritten, figures.underWay);
    QVERIFY2(figures.problems.isEmpty(), qPrintable(figures.problems.join(u'\n')));
    QCOMPARE(figures.writes, settings.writes);
    // The kills landed among writes of both kinds, and the checks saw their outcome.
    QVERIFY(figures.kills >= 5);
    QVERIFY(figures.inPlace > 0);
    QVERIFY(figures.rewritten > 0);
    QVERIFY(figures.acknowledgedChecked > 0);
    QVERIFY(figures.underWay > 0);
    QCOMPARE(figures.filesChecked, figures.startsChecked * figures.files);
}

QTEST_GUILESS_MAIN(tst_KilledWrites)
#include "tst_killedwrites.moc"
