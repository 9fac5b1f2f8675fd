/*
 * Tests a modal sheet that shows the state of a Progress object and ends when the work is done,
 * cancelled or dismissed by hand. Present() opens a sheet on a window and records each response,
 * while runOnWorker() changes the progress from a second thread as the main thread keeps serving
 * events. The tests then compare the recorded responses with whether the sheet is still visible.
 * The last ones measure the layout for various sets of options and follow the controls as the
 * progress changes.
 */
#include "loomwright/ProgressAlert.h"

#include "platform/Progress.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <thread>

using namespace Loomwright;

class TestProgressAlert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void completionFromAWorker_data();
    void completionFromAWorker();
    void keepsItselfAliveUntilDismissed();
    void progressExtensionShowsTheDefaultSheet();

    void cancelDismisses_data();
    void cancelDismisses();
    void cancelKeepsTheSheetWhenAsked();

    void dismissWithResponse_data();
    void dismissWithResponse();
    void dismissBeforePresentingDoesNothing();

    void layout_data();
    void layout();
    void controlsFollowTheProgress();

private:
    std::shared_ptr<ProgressAlert> present(const std::shared_ptr<Progress> &progress,
                                           ProgressAlert::DisplayOptions options = ProgressAlert::Default);
    // The shown sheet, or null once it has ended.
    QDialog *sheet() const;
    // Runs work on another thread while this one serves events, as a save's
    // worker does; false if it did not return.
    bool runOnWorker(const std::function<void()> &work);

    std::unique_ptr<QWidget> m_window;
    QList<int> m_responses;
    // Atomic because dismissWithResponse() reads it from the worker thread.
    std::atomic<int> m_handlerCalls = 0;
};

void TestProgressAlert::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // One test object serves all test functions, so what an earlier one recorded has to be
    // cleared.
    m_responses.clear();
    m_handlerCalls = 0;
}

void TestProgressAlert::cleanup()
{
    // Deleting the window also deletes a sheet that a test left open, since the sheet is its
    // child.
    m_window.reset();
}

std::shared_ptr<ProgressAlert> TestProgressAlert::present(const std::shared_ptr<Progress> &progress, ProgressAlert::DisplayOptions options)
{
    auto alert = ProgressAlert::create(progress, options);
    // The handler appends on every call, so a response delivered twice shows up as a second entry
    // in the list.
    alert->beginSheetModalForWindow(m_window.get(), [this](int response) {
        m_responses.append(response);
        ++m_handlerCalls;
    });
    return alert;
}

QDialog *TestProgressAlert::sheet() const
{
    auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("progressSheet"));
    // An ended sheet stays a child of the window until its deletion is processed, so being found
    // is not enough; it must also be visible.
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

bool TestProgressAlert::runOnWorker(const std::function<void()> &work)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    // Waits by processing events rather than by joining straight away. Work that has to wait for
    // the main thread, such as dismissing a sheet, could not finish if this thread were blocked in
    // join().
    if (!QTest::qWaitFor([&] { return done.load(); })) {
        worker.detach();
        return false;
    }
    worker.join();
    QCoreApplication::processEvents(); // what the worker queued for the controls
    return true;
}

void TestProgressAlert::completionFromAWorker_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("completed");
    QTest::addColumn<bool>("dismissesWhenDone");
    QTest::addColumn<QList<int>>("responses");

    QTest::newRow("99 of 100 stays") << qint64(100) << qint64(99) << true << QList<int>{};
    QTest::newRow("100 of 100 ends") << qint64(100) << qint64(100) << true << QList<int>{1};
    // Without a known total there is no count to reach, so a first completed unit is taken as the
    // end.
    QTest::newRow("indeterminate ends at its first change") << qint64(-1) << qint64(1) << true << QList<int>{1};
    QTest::newRow("done but told to stay") << qint64(100) << qint64(100) << false << QList<int>{};
}

void TestProgressAlert::completionFromAWorker()
{
    QFETCH(qint64, total);
    QFETCH(qint64, completed);
    QFETCH(bool, dismissesWhenDone);
    QFETCH(QList<int>, responses);
    const auto progress = Progress::progressWithTotalUnitCount(total);
    const auto alert = present(progress);
    // Set after the sheet is up, so the option has to be read at completion and not just when
    // presenting.
    alert->setDismissesWhenDone(dismissesWhenDone);
    QVERIFY(sheet());

    QVERIFY(runOnWorker([&] { progress->setCompletedUnitCount(completed); }));

    QCOMPARE(m_responses, responses);
    // The sheet is gone exactly when a response was delivered: still there for 99 of 100, ended
    // for 100 of 100.
    QCOMPARE(sheet() != nullptr, responses.isEmpty());
}

void TestProgressAlert::keepsItselfAliveUntilDismissed()
{
    const auto progress = Progress::progressWithTotalUnitCount(10);
    std::weak_ptr<ProgressAlert> held;
    // The returned shared_ptr is a temporary that dies at the end of this statement. If the weak
    // pointer is still valid afterwards, the shown alert is being kept alive by something other
    // than the caller.
    held = present(progress);
    QVERIFY(!held.expired());

    progress->setCompletedUnitCount(10);

    // No events are processed in between: completing on the main thread must end the sheet and
    // release the alert before setCompletedUnitCount() returns.
    QVERIFY(held.expired());
    QCOMPARE(m_responses, QList<int>{1});
    QTRY_VERIFY(!m_window->findChild<QDialog *>()); // the ended sheet goes too
    // The progress outlives the alert, so a later change must neither reach the released object
    // nor call the handler again.
    progress->setCompletedUnitCount(11);
    QCOMPARE(m_responses, QList<int>{1});
}

void TestProgressAlert::progressExtensionShowsTheDefaultSheet()
{
    const auto progress = Progress::progressWithTotalUnitCount(2);
    // Differs from both 0 and 1, the responses for cancelled and done, so a handler that was not
    // called is noticed.
    int response = -1;

    // Returns no alert to hold on to; the sheet has to last on its own until the work is done.
    beginProgressSheetModalForWindow(progress, m_window.get(), [&](int r) { response = r; });

    QVERIFY(sheet());
    QVERIFY(sheet()->findChild<QPushButton *>(QStringLiteral("cancelButton")));
    QVERIFY(!sheet()->findChild<QToolButton *>(QStringLiteral("pauseButton")));
    QVERIFY(runOnWorker([&] { progress->setCompletedUnitCount(2); }));
    QCOMPARE(response, 1);
}

void TestProgressAlert::cancelDismisses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "click";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("cancelled by the work on a worker") << "worker";
}

void TestProgressAlert::cancelDismisses()
{
    QFETCH(QString, how);
    const auto progress = Progress::progressWithTotalUnitCount(100);
    const auto alert = present(progress);
    QDialog *shown = sheet();
    // Key and mouse events are sent to the sheet next, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    // The first two end the sheet on the main thread itself, which must not wait for itself.
    if (how == QLatin1String("click"))
        QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(shown, Qt::Key_Escape);
    else
        QVERIFY(runOnWorker([&] { progress->cancel(); }));

    // The button and the Escape key must cancel the work itself and not merely close the sheet.
    QVERIFY(progress->isCancelled());
    // Cancelling gives 0, where completion gives 1.
    QCOMPARE(m_responses, QList<int>{0});
    QVERIFY(!sheet());
}

void TestProgressAlert::cancelKeepsTheSheetWhenAsked()
{
    const auto progress = Progress::progressWithTotalUnitCount(100);
    const auto alert = present(progress);
    // From here on cancelling leaves the sheet open, so that the work can wind down while it is
    // still shown.
    alert->setDismissesWhenCancelled(false);
    auto *cancel = sheet()->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    QVERIFY(cancel->isEnabled());

    QTest::mouseClick(cancel, Qt::LeftButton);

    QVERIFY(progress->isCancelled());
    // The request has been made, so the button must not offer it a second time.
    QVERIFY(!cancel->isEnabled());
    // QDialog would normally close on Escape, so the sheet has to hold that back as well.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    QVERIFY(sheet());
    QVERIFY(m_responses.isEmpty());

    // The worker notices and ends the sheet itself.
    QVERIFY(runOnWorker([&] { alert->dismissWithResponse(ProgressAlert::ModalResponseAbort); }));
    // The value behind ModalResponseAbort, passed on to the handler unchanged.
    QCOMPARE(m_responses, QList<int>{-1001});
    QVERIFY(!sheet());
}

void TestProgressAlert::dismissWithResponse_data()
{
    QTest::addColumn<bool>("fromWorker");
    QTest::newRow("main thread") << false;
    QTest::newRow("worker") << true;
}

void TestProgressAlert::dismissWithResponse()
{
    QFETCH(bool, fromWorker);
    const auto progress = Progress::progressWithTotalUnitCount(100);
    const auto alert = present(progress);
    int callsWhenReturned = -1;
    const auto dismiss = [&] {
        // The count is read directly after this call. A value of 1 means the handler had already
        // run when the call returned, on the worker as well as on the main thread.
        alert->dismissWithResponse(7);
        callsWhenReturned = m_handlerCalls;
        // The sheet has ended by now, so 8 must be dropped and 7 stay the one response.
        alert->dismissWithResponse(8);
    };

    if (fromWorker)
        QVERIFY(runOnWorker(dismiss));
    else
        dismiss();

    QCOMPARE(callsWhenReturned, 1); // returned only after the sheet had ended
    QCOMPARE(m_responses, QList<int>{7});
    QVERIFY(!sheet());
    // Reaching the total would normally end the sheet with 1, but it has ended already.
    progress->setCompletedUnitCount(100);
    QCOMPARE(m_responses, QList<int>{7});
}

void TestProgressAlert::dismissBeforePresentingDoesNothing()
{
    const auto progress = Progress::progressWithTotalUnitCount(1);
    const auto alert = ProgressAlert::create(progress);

    alert->dismissWithResponse(1);
    // With no sheet to end, the call must also return on a worker and not wait for one.
    QVERIFY(runOnWorker([&] { alert->dismissWithResponse(1); }));

    // The dismissals above must not be remembered: the sheet opens as usual and ends with the
    // completion of its single unit.
    alert->beginSheetModalForWindow(m_window.get(), [this](int response) { m_responses.append(response); });
    QVERIFY(sheet());
    progress->setCompletedUnitCount(1);
    QCOMPARE(m_responses, QList<int>{1});
}

void TestProgressAlert::layout_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("shown");

    const QString description = QStringLiteral("descriptionField");
    const QString bar = QStringLiteral("progressBar");
    const QString pause = QStringLiteral("pauseButton");
    const QString additional = QStringLiteral("additionalDescriptionField");
    const QString cancel = QStringLiteral("cancelButton");
    // The default set has everything but the pause button.
    QTest::newRow("Default") << int(ProgressAlert::Default) << QStringList{description, bar, additional, cancel};
    // The bar does not depend on an option, so it is expected even when none is set.
    QTest::newRow("none") << 0 << QStringList{bar};
    // 15 has the four lowest bits set, and the row expects all four optional controls next to the
    // bar.
    QTest::newRow("all") << 15 << QStringList{description, bar, pause, additional, cancel};
    QTest::newRow("pause") << int(ProgressAlert::DisplaysPauseButton) << QStringList{bar, pause};
    QTest::newRow("description and cancel") << int(ProgressAlert::DisplaysDescription | ProgressAlert::DisplaysCancelButton)
                                            << QStringList{description, bar, cancel};
    QTest::newRow("additional description") << int(ProgressAlert::DisplaysAdditionalDescription) << QStringList{bar, additional};
}

void TestProgressAlert::layout()
{
    QFETCH(int, options);
    QFETCH(QStringList, shown);
    const auto progress = Progress::progressWithTotalUnitCount(10);
    const auto alert = present(progress, ProgressAlert::DisplayOptions(options));
    QDialog *dialog = sheet();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const auto control = [&](const QString &name) { return dialog->findChild<QWidget *>(name); };
    // A control that was not created and one that is hidden both count as not shown.
    for (const QString name : {"descriptionField", "progressBar", "pauseButton", "additionalDescriptionField", "cancelButton"})
        QVERIFY2((control(name) && control(name)->isVisible()) == shown.contains(name), qPrintable(name));

    constexpr int edge = 20;
    constexpr int spacing = 8;
    QCOMPARE(dialog->width(), 450);
    const QRect bar = control(QStringLiteral("progressBar"))->geometry();
    QCOMPARE(bar.left(), edge);
    if (QWidget *pause = control(QStringLiteral("pauseButton"))) {
        // The button starts at 450 - 20 - 16 = 414 and is as tall as the bar. With the gap of 8
        // the bar then ends at pixel 405.
        QCOMPARE(pause->geometry(), QRect(450 - edge - 16, bar.top(), 16, bar.height()));
        QCOMPARE(bar.right() + 1 + spacing, pause->x());
    } else {
        // Without a pause button the bar runs up to the margin, its last pixel being 450 - 20 - 1
        // = 429.
        QCOMPARE(bar.right(), 450 - edge - 1);
    }

    // Top to bottom, with the space above each; the count line hugs the bar.
    QList<std::pair<QRect, int>> column;
    if (QWidget *description = control(QStringLiteral("descriptionField")))
        column.append({description->geometry(), edge});
    // When there is no description the bar comes first and gets the edge margin of 20 in place of
    // the spacing of 8.
    column.append({bar, column.isEmpty() ? edge : spacing});
    if (QWidget *additional = control(QStringLiteral("additionalDescriptionField"))) {
        QCOMPARE(additional->x(), edge);
        QCOMPARE(additional->width(), 450 - 2 * edge);
        column.append({additional->geometry(), 0});
    }
    if (auto *cancel = qobject_cast<QPushButton *>(control(QStringLiteral("cancelButton")))) {
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(cancel->geometry().right(), 450 - edge - 1);
        // The button keeps its natural width at the right margin and is not stretched over the
        // row.
        QCOMPARE(cancel->width(), cancel->sizeHint().width());
        column.append({cancel->geometry(), spacing});
    }
    // bottom is the last pixel row in use, and -1 stands for the row above the dialog, so the
    // first control must start at -1 + 1 + 20 = 20.
    int bottom = -1;
    for (const auto &[rect, space] : column) {
        QCOMPARE(rect.top(), bottom + 1 + space);
        bottom = rect.bottom();
    }
    // The last control is followed by one more margin. With a bar alone, 20 pixels high, rows 20
    // to 39 are used and the dialog is 39 + 1 + 20 = 60 high.
    QCOMPARE(dialog->height(), bottom + 1 + edge);
}

void TestProgressAlert::controlsFollowTheProgress()
{
    const auto progress = Progress::progressWithTotalUnitCount(10);
    const auto alert = present(progress, ProgressAlert::DisplayOptions(15));
    QDialog *dialog = sheet();
    auto *description = dialog->findChild<QLabel *>(QStringLiteral("descriptionField"));
    auto *additional = dialog->findChild<QLabel *>(QStringLiteral("additionalDescriptionField"));
    auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    auto *pause = dialog->findChild<QToolButton *>(QStringLiteral("pauseButton"));
    auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    QCOMPARE(additional->text(), QStringLiteral("0 of 10"));
    // The progress has not been marked pausable yet; the worker does that below.
    QVERIFY(!pause->isEnabled());
    QVERIFY(!pause->icon().isNull());
    // Serves as the baseline for both height checks that follow.
    const int oneLineHeight = dialog->height();

    QVERIFY(runOnWorker([&] {
        progress->setLocalizedDescription(QStringLiteral("Saving tracks…"));
        progress->setCompletedUnitCount(3);
        progress->setPausable(true);
    }));
    // The worker's changes are visible here because runOnWorker() processes queued events before
    // it returns.
    QCOMPARE(description->text(), QStringLiteral("Saving tracks…"));
    QCOMPARE(additional->text(), QStringLiteral("3 of 10"));
    // Compares the ratio, 3 of 10, so the test does not depend on the scale the bar uses
    // internally.
    QCOMPARE(double(bar->value()) / bar->maximum(), 0.3);
    QVERIFY(pause->isEnabled());
    // A description that fits on one line must not make the dialog grow.
    QCOMPARE(dialog->height(), oneLineHeight);

    QVERIFY(runOnWorker([&] {
        progress->setLocalizedDescription(QStringLiteral("Saving a great many tracks with rather long names, so that this line has to wrap at least once"));
        // The total becomes unknown while the completed count stays at 3. That alone must not end
        // the sheet, as the check further down confirms.
        progress->setTotalUnitCount(-1);
        progress->setCancellable(false);
    }));
    // The width is fixed at 450, so a wrapped description can only add height.
    QVERIFY(dialog->height() > oneLineHeight);
    QCOMPARE(dialog->width(), 450);
    QCOMPARE(bar->maximum(), 0); // busy
    // Enabled exactly while the progress is not cancelled, cancellable or not.
    QVERIFY(cancel->isEnabled());
    QVERIFY(sheet());
    // Cancelling here disables the button before the sheet goes away.
    const QPointer<QPushButton> button(cancel);
    // Called on the main thread with no event processing before the next checks. The sheet's
    // deletion is therefore still pending, and the button must exist and already be disabled.
    progress->cancel();
    QVERIFY(button);
    QVERIFY(!button->isEnabled());
}

QTEST_MAIN(TestProgressAlert)
#include "tst_progressalert.moc"
