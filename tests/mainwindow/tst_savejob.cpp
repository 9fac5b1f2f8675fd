#include "mainwindow/SaveJob.h"

#include "loomwright/ProgressAlert.h"
#include "platform/Progress.h"

#include <QApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <atomic>

// A save ends only once its sheet has closed and its worker has handed over,
// in whichever order the two happen.
class tst_SaveJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_job = new SaveJob(m_window.get());
    }
    void cleanup()
    {
        // A failed check leaves a worker waiting; none may outlive the job it reports to.
        m_release.release(1000);
        QThreadPool::globalInstance()->waitForDone();
        m_release.acquire(m_release.available());
        m_window.reset();
    }

    void endsWhenTheWorkerHandsOverAfterTheSheetClosed_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("succeeded") << true;
        QTest::newRow("failed") << false;
    }
    void endsWhenTheWorkerHandsOverAfterTheSheetClosed()
    {
        QFETCH(bool, result);
        QSignalSpy started(m_job, &SaveJob::started);
        QSignalSpy sheetClosed(m_job, &SaveJob::sheetClosed);
        QSignalSpy finished(m_job, &SaveJob::finished);
        m_job->start([this, result](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &) {
            // Completing the progress closes the sheet while the worker still has work.
            progress->setCompletedUnitCount(100);
            m_release.acquire();
            return result;
        });
        QCOMPARE(started.size(), 1);
        QVERIFY(m_job->isRunning());
        QTRY_COMPARE(sheetClosed.size(), 1);
        // The worker is held, so all that could end the job early is queued already.
        QCoreApplication::processEvents();
        QVERIFY(finished.isEmpty());
        QVERIFY(m_job->isRunning());

        m_release.release();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), result);
        QVERIFY(!m_job->isRunning());
    }

    void workThatStopsEarlyClosesTheSheet_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("refused") << false;
        QTest::newRow("said done") << true;
    }

    void workThatStopsEarlyClosesTheSheet()
    {
        // A save refused before its first track returns with its progress short of the end.
        QFETCH(bool, result);
        QSignalSpy sheetClosed(m_job, &SaveJob::sheetClosed);
        QSignalSpy finished(m_job, &SaveJob::finished);
        m_job->start([result](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &) {
            progress->setCompletedUnitCount(30);
            return result;
        });
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(sheetClosed.size(), 1);
        QCOMPARE(finished.first().first().toBool(), result);
        QVERIFY(!m_job->isRunning());
        // Nothing modal is left in front of the window.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void cancelLeavesTheSheetToTheWork()
    {
        QSignalSpy sheetClosed(m_job, &SaveJob::sheetClosed);
        QSignalSpy finished(m_job, &SaveJob::finished);
        std::shared_ptr<Loomwright::ProgressAlert> sheet;
        m_job->start([this, &sheet](const std::shared_ptr<Progress> &progress, const std::shared_ptr<Loomwright::ProgressAlert> &alert) {
            sheet = alert;
            m_release.acquire();
            if (!progress->isCancelled())
                return true;
            alert->dismissWithResponse(Loomwright::ProgressAlert::ModalResponseAbort);
            return false;
        });
        QTRY_VERIFY(sheet);
        // The sheet stays after Cancel until the work has stopped.
        sheet->performCancel();
        QCoreApplication::processEvents();
        QVERIFY(sheetClosed.isEmpty());
        m_release.release();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(sheetClosed.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
    }

    void handsOverToTheMainThread()
    {
        // At once on the main thread: waiting there for itself would never end.
        bool ran = false;
        m_job->runOnMainThreadAndWait([&ran] { ran = true; });
        QVERIFY(ran);

        QThread *handedTo = nullptr;
        QThread *worker = QThread::create([this, &handedTo] {
            m_job->runOnMainThreadAndWait([&handedTo] { handedTo = QThread::currentThread(); });
        });
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(handedTo, QThread::currentThread());
        delete worker;
    }

private:
    std::unique_ptr<QWidget> m_window;
    SaveJob *m_job = nullptr;
    //! What a worker waits for before it goes on.
    QSemaphore m_release;
};

QTEST_MAIN(tst_SaveJob)
#include "tst_savejob.moc"
