/*
 * Exercises a tree of progress objects in which a parent hands out its units in terms. A term
 * opens with becomeCurrentWithPendingUnitCount(), the first progress then created on that thread
 * becomes the child that stands for those units, and resignCurrent() closes it. The tests move the
 * children and read the effect back from the parent's counts, fraction, signals and cancelled
 * flag. Resigning out of turn ends the process, so main() also serves as the program of a child
 * process that does so on purpose. The last test has a worker update a parent while the main
 * thread reads it.
 */
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// Run as a child process: resigns a progress that is not current.
static constexpr char ResignWithoutTermArgument[] = "--resign-without-term";

// Each test builds its own objects, but the current progress belongs to the thread they share.
// Every term opened here must be closed again, or a progress made by a later test could end up as
// a child.
class tst_Progress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate test directories, away from the user's own
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void units_data();
    void units();
    void signalsOnlyForWhatChanged();
    void descriptionsOnceSetStay();

    void childrenCountIntoTheirParent();
    void termsWithoutWorkCreditTheirUnits();
    void onlyTheFirstProgressOfATermIsAChild();
    void completionClimbsSeveralLevels();
    void currentProgressIsPerThread();
    void resigningWithoutATermEndsTheProgram();

    void cancellationPassesDown();
    void cancellingAChildLeavesItsParent();

    void workerCompletesWhileTheMainThreadReads();
};

void tst_Progress::units_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("completed");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("indeterminate");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("additionalDescription");

    QTest::newRow("3 of 10") << qint64(10) << qint64(3) << 0.3 << false << "30% completed" << "3 of 10";
    // In doubles 0.29 * 100 is 28.999999999999996, so a percentage cut down to a whole number
    // would read 28%.
    QTest::newRow("29 of 100 stays at 29%") << qint64(100) << qint64(29) << 0.29 << false << "29% completed" << "29 of 100";
    QTest::newRow("done") << qint64(8) << qint64(8) << 1.0 << false << "100% completed" << "8 of 8";
    // A total of zero is a definite state: the fraction is 0.0 rather than the result of a
    // division by zero, and both texts are still produced.
    QTest::newRow("nothing to do") << qint64(0) << qint64(0) << 0.0 << false << "0% completed" << "0 of 0";
    QTest::newRow("more than the total") << qint64(4) << qint64(5) << 1.25 << false << "125% completed" << "5 of 4";
    // A negative value on either side makes the progress indeterminate, with a fraction of 0.0 and
    // empty texts, though both counts still read back as they were set.
    QTest::newRow("negative total") << qint64(-1) << qint64(3) << 0.0 << true << "" << "";
    QTest::newRow("negative completed") << qint64(10) << qint64(-1) << 0.0 << true << "" << "";
}

void tst_Progress::units()
{
    QFETCH(qint64, total);
    QFETCH(qint64, completed);
    QFETCH(double, fraction);
    QFETCH(bool, indeterminate);
    QFETCH(QString, description);
    QFETCH(QString, additionalDescription);
    const auto progress = Progress::progressWithTotalUnitCount(total);

    progress->setCompletedUnitCount(completed);

    QCOMPARE(progress->totalUnitCount(), total);
    QCOMPARE(progress->completedUnitCount(), completed);
    // QCOMPARE allows doubles a small relative error, so 3 / 10 need not match 0.3 bit for bit.
    QCOMPARE(progress->fractionCompleted(), fraction);
    QCOMPARE(progress->isIndeterminate(), indeterminate);
    QCOMPARE(progress->localizedDescription(), description);
    QCOMPARE(progress->localizedAdditionalDescription(), additionalDescription);
}

void tst_Progress::signalsOnlyForWhatChanged()
{
    const auto progress = Progress::progressWithTotalUnitCount(10);
    QSignalSpy completed(progress.get(), &Progress::completedUnitCountChanged);
    QSignalSpy fraction(progress.get(), &Progress::fractionCompletedChanged);
    QSignalSpy additional(progress.get(), &Progress::localizedAdditionalDescriptionChanged);
    QSignalSpy indeterminate(progress.get(), &Progress::indeterminateChanged);
    QSignalSpy cancelled(progress.get(), &Progress::cancelledChanged);

    // Going from 0 to 4 of 10 sends the count 4, the fraction 0.4 and the text "4 of 10". Setting
    // 4 again changes nothing and so sends nothing.
    progress->setCompletedUnitCount(4);
    progress->setCompletedUnitCount(4);
    // The negative total makes the progress indeterminate: the fraction drops to 0.0 and the
    // additional text changes a second time, while the completed count stays at 4 and keeps quiet.
    progress->setTotalUnitCount(-1);
    progress->cancel();
    progress->cancel();

    QCOMPARE(completed.count(), 1);
    QCOMPARE(completed.at(0).at(0).toLongLong(), 4);
    QCOMPARE(fraction.count(), 2);
    QCOMPARE(fraction.at(0).at(0).toDouble(), 0.4);
    QCOMPARE(fraction.at(1).at(0).toDouble(), 0.0);
    QCOMPARE(additional.count(), 2);
    QCOMPARE(additional.at(0).at(0).toString(), QStringLiteral("4 of 10"));
    QCOMPARE(indeterminate.count(), 1);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(progress->isCancelled());
    // A hint only: cancel() works on a progress that says it cannot be cancelled.
    const auto fixed = Progress::progressWithTotalUnitCount(1);
    fixed->setCancellable(false);
    fixed->cancel();
    QVERIFY(fixed->isCancelled());
}

void tst_Progress::descriptionsOnceSetStay()
{
    const auto progress = Progress::progressWithTotalUnitCount(10);
    QSignalSpy description(progress.get(), &Progress::localizedDescriptionChanged);
    progress->setLocalizedDescription(QStringLiteral("Saving tracks…"));
    progress->setLocalizedAdditionalDescription(QStringLiteral("one of many"));

    // Generated texts would now read "50% completed" and "5 of 10". The ones set by hand must win,
    // and as the visible description does not change, its signal count stays at the one from the
    // setter.
    progress->setCompletedUnitCount(5);

    QCOMPARE(progress->localizedDescription(), QStringLiteral("Saving tracks…"));
    QCOMPARE(progress->localizedAdditionalDescription(), QStringLiteral("one of many"));
    QCOMPARE(description.count(), 1);
    QCOMPARE(description.at(0).at(0).toString(), QStringLiteral("Saving tracks…"));
}

// A save: tags for 90 units in 12 steps, artworks for the last 10.
void tst_Progress::childrenCountIntoTheirParent()
{
    const auto parent = Progress::progressWithTotalUnitCount(100);
    QSignalSpy parentCompleted(parent.get(), &Progress::completedUnitCountChanged);

    // The next progress made on this thread will stand for 90 of the 100 units, however many steps
    // it counts for itself.
    parent->becomeCurrentWithPendingUnitCount(90);
    QCOMPARE(Progress::currentProgress(), parent);
    const auto tags = Progress::progressWithTotalUnitCount(12);
    for (int track = 1; track <= 6; ++track)
        tags->setCompletedUnitCount(track);
    // Half of the child's 12 steps is worth 45 of the 90 pending units, hence 0.45. The parent's
    // own count stays at 0, because pending units are credited in one go when the child is
    // finished.
    QCOMPARE(parent->fractionCompleted(), 0.45);
    QCOMPARE(parent->completedUnitCount(), 0);
    for (int track = 7; track <= 12; ++track)
        tags->setCompletedUnitCount(track);
    parent->resignCurrent();
    QCOMPARE(parent->completedUnitCount(), 90);
    QCOMPARE(parent->fractionCompleted(), 0.9);
    QVERIFY(!Progress::currentProgress());

    parent->becomeCurrentWithPendingUnitCount(10);
    const auto artworks = Progress::progressWithTotalUnitCount(1);
    artworks->setCompletedUnitCount(1);
    parent->resignCurrent();

    QCOMPARE(parent->completedUnitCount(), 100);
    QCOMPARE(parent->fractionCompleted(), 1.0);
    // The twelve steps of the first child moved only the fraction; the count changed just twice,
    // once for each finished child.
    QCOMPARE(parentCompleted.count(), 2);
    QCOMPARE(parentCompleted.at(0).at(0).toLongLong(), 90);
    QCOMPARE(parentCompleted.at(1).at(0).toLongLong(), 100);
    // A finished child is let go: later changes leave the parent alone.
    tags->setCompletedUnitCount(0);
    QCOMPARE(parent->completedUnitCount(), 100);
}

void tst_Progress::termsWithoutWorkCreditTheirUnits()
{
    const auto parent = Progress::progressWithTotalUnitCount(100);

    parent->becomeCurrentWithPendingUnitCount(30); // no child at all
    // No progress was created in this term, so resigning is what credits the 30 units.
    parent->resignCurrent();
    QCOMPARE(parent->completedUnitCount(), 30);

    parent->becomeCurrentWithPendingUnitCount(20); // a child with nothing to do
    const auto empty = Progress::progressWithTotalUnitCount(0);
    // A child with a total of 0 does not count as finished while the term is open; its 20 units
    // arrive with resignCurrent().
    QCOMPARE(parent->completedUnitCount(), 30);
    parent->resignCurrent();
    QCOMPARE(parent->completedUnitCount(), 50);

    parent->becomeCurrentWithPendingUnitCount(50); // a child still running at the end of the term
    const auto running = Progress::progressWithTotalUnitCount(2);
    parent->resignCurrent();
    // Resigning does not credit a child that still has work. Its 50 units stay pending and follow
    // it: 1 of 2 steps gives 50 + 25 = 75 of 100, and the last step brings the count to 100.
    QCOMPARE(parent->completedUnitCount(), 50);
    running->setCompletedUnitCount(1);
    QCOMPARE(parent->fractionCompleted(), 0.75);
    running->setCompletedUnitCount(2);
    QCOMPARE(parent->completedUnitCount(), 100);
}

void tst_Progress::onlyTheFirstProgressOfATermIsAChild()
{
    const auto parent = Progress::progressWithTotalUnitCount(10);
    parent->becomeCurrentWithPendingUnitCount(10);
    const auto child = Progress::progressWithTotalUnitCount(4);
    // The term was used up by the child above, so this one gets no parent and finishing it leaves
    // the parent at 0.0.
    const auto stray = Progress::progressWithTotalUnitCount(4);
    parent->resignCurrent();

    stray->setCompletedUnitCount(4);
    QCOMPARE(parent->fractionCompleted(), 0.0);
    // One of 4 steps is worth 2.5 of the 10 pending units, which shows in the fraction as 0.25.
    child->setCompletedUnitCount(1);
    QCOMPARE(parent->fractionCompleted(), 0.25);
}

void tst_Progress::completionClimbsSeveralLevels()
{
    const auto root = Progress::progressWithTotalUnitCount(10);
    root->becomeCurrentWithPendingUnitCount(10);
    const auto middle = Progress::progressWithTotalUnitCount(4);
    // Terms nest. The middle progress, itself a child of the root, takes over as the current one,
    // and its resignation must bring back the root instead of leaving the thread without any.
    middle->becomeCurrentWithPendingUnitCount(4);
    QCOMPARE(Progress::currentProgress(), middle);
    const auto leaf = Progress::progressWithTotalUnitCount(2);
    middle->resignCurrent();
    QCOMPARE(Progress::currentProgress(), root);
    root->resignCurrent();

    // Half of the leaf is 2 of the middle's 4 units, and half of the middle is 5 of the root's 10.
    // Finishing the leaf finishes the middle, which in turn finishes the root.
    leaf->setCompletedUnitCount(1);
    QCOMPARE(root->fractionCompleted(), 0.5);
    leaf->setCompletedUnitCount(2);

    QCOMPARE(middle->completedUnitCount(), 4);
    QCOMPARE(root->completedUnitCount(), 10);
}

void tst_Progress::currentProgressIsPerThread()
{
    const auto parent = Progress::progressWithTotalUnitCount(10);
    parent->becomeCurrentWithPendingUnitCount(10);
    std::shared_ptr<Progress> seenThere;
    std::shared_ptr<Progress> madeThere;
    std::thread worker([&] {
        seenThere = Progress::currentProgress();
        // This thread has no current progress, so the new one stands alone even though the main
        // thread has a term open.
        madeThere = Progress::progressWithTotalUnitCount(1);
        madeThere->setCompletedUnitCount(1);
    });
    // Joining first makes it safe to read the two pointers that the worker wrote.
    worker.join();
    parent->resignCurrent();

    QVERIFY(!seenThere);
    QCOMPARE(parent->completedUnitCount(), 10); // credited as a term without a child
}

void tst_Progress::resigningWithoutATermEndsTheProgram()
{
    QProcess child;
    // Starts this same test program again; the argument sends main() into the branch that misuses
    // the class.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ResignWithoutTermArgument)});
    QVERIFY(child.waitForFinished(60000));
    // An ordinary return from main() would be a NormalExit, so this tells an abort apart from a
    // resignation that went unnoticed.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(child.readAllStandardError().contains("the progress is not the current one of this thread"));
}

void tst_Progress::cancellationPassesDown()
{
    const auto parent = Progress::progressWithTotalUnitCount(100);
    parent->becomeCurrentWithPendingUnitCount(50);
    const auto running = Progress::progressWithTotalUnitCount(5);
    parent->resignCurrent();
    QSignalSpy runningCancelled(running.get(), &Progress::cancelledChanged);

    parent->cancel();

    QVERIFY(running->isCancelled());
    QCOMPARE(runningCancelled.count(), 1);
    // Cancellation also reaches children made afterwards: a progress created in a term of a
    // cancelled parent starts out cancelled.
    parent->becomeCurrentWithPendingUnitCount(50);
    const auto later = Progress::progressWithTotalUnitCount(5);
    parent->resignCurrent();
    QVERIFY(later->isCancelled());
}

void tst_Progress::cancellingAChildLeavesItsParent()
{
    const auto parent = Progress::progressWithTotalUnitCount(10);
    parent->becomeCurrentWithPendingUnitCount(10);
    const auto child = Progress::progressWithTotalUnitCount(5);
    parent->resignCurrent();

    // Cancellation travels from parent to child only, so other work under the same parent could go
    // on.
    child->cancel();

    QVERIFY(child->isCancelled());
    QVERIFY(!parent->isCancelled());
}

void tst_Progress::workerCompletesWhileTheMainThreadReads()
{
    constexpr int units = 20000;
    const auto parent = Progress::progressWithTotalUnitCount(100);
    std::atomic<int> signalsOffTheWorker = 0;
    std::atomic<bool> done = false;
    // The worker stores its id before its first update, and the lambda below reads it on the
    // thread that sends the signal.
    Qt::HANDLE workerThread = nullptr;
    // The direct connection runs the lambda on whichever thread emits. An automatic one would
    // queue it for the main thread, where the parent lives, and the comparison would say nothing
    // about the sender.
    connect(parent.get(), &Progress::fractionCompletedChanged, parent.get(), [&](double) {
        if (QThread::currentThreadId() != workerThread)
            ++signalsOffTheWorker;
    }, Qt::DirectConnection);

    std::thread worker([&] {
        workerThread = QThread::currentThreadId();
        parent->becomeCurrentWithPendingUnitCount(100);
        const auto child = Progress::progressWithTotalUnitCount(units);
        for (int unit = 1; unit <= units; ++unit) {
            child->setCompletedUnitCount(unit);
            parent->setLocalizedAdditionalDescription(child->localizedAdditionalDescription());
        }
        parent->resignCurrent();
        // Set after the term has ended, so the reading loop covers the crediting of the units as
        // well.
        done = true;
    });

    double last = 0;
    int reads = 0;
    while (!done) {
        const double fraction = parent->fractionCompleted();
        // Seen from the other thread the fraction may only climb and never pass 1.0, also at the
        // moment when the pending share turns into completed units.
        QVERIFY2(fraction >= last && fraction <= 1.0, qPrintable(QString::number(fraction)));
        last = fraction;
        (void)parent->localizedAdditionalDescription();
        ++reads;
    }
    worker.join();

    // A worker that finished before the first read would have left the loop unused and the test
    // without meaning.
    QVERIFY(reads > 0);
    QCOMPARE(signalsOffTheWorker.load(), 0);
    QCOMPARE(parent->completedUnitCount(), 100);
    QCOMPARE(parent->fractionCompleted(), 1.0);
    // The text was copied from the child at its last step, and resigning must not replace it. The
    // number is formatted for the locale, such as "20,000 of 20,000" in English.
    QCOMPARE(parent->localizedAdditionalDescription(), QStringLiteral("%1 of %1").arg(QLocale().toString(units)));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Has to come before qExec(), which would reject the unknown option.
    if (argc > 1 && qstrcmp(argv[1], ResignWithoutTermArgument) == 0) {
        const auto current = Progress::progressWithTotalUnitCount(1);
        const auto other = Progress::progressWithTotalUnitCount(1);
        current->becomeCurrentWithPendingUnitCount(1);
        // The term belongs to the other object, so this call is expected to end the process.
        // Reaching the return would give a normal exit, which the waiting test reports as a
        // failure.
        other->resignCurrent();
        return 0;
    }
    tst_Progress test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_progress.moc"
