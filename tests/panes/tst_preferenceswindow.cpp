/*
 * Drives the preferences window through its static entry point and checks its identity, placement,
 * closing and resizing. The window and the settings behind it live for the whole run, so the tests
 * depend on their order: the first expects that no window exists yet, and later ones get the same
 * window back from showPreferences, which also shows it again after a close. Teardown destroys the
 * main window and expects the preferences window to go with it.
 */
#include "panes/PreferencesWindow.h"

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "PreferencesFixture.h"
#include "loomwright/PreferencesViewController.h"
#include "panes/GeneralPreferencesViewController.h"
#include "panes/StorePreferencesViewController.h"
#include "panes/TagsPreferencesViewController.h"

class tst_PreferencesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window is made once per process, so one set of settings serves every test.
    void initTestCase()
    {
        // Set before the fixture is made, so that standard paths looked up from then on lie in
        // Qt's test locations and not among the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m_fixture.emplace();
        m_mainWindow.emplace();
        m_mainWindow->setGeometry(120, 90, 560, 420);
        m_mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*m_mainWindow));
    }
    void cleanupTestCase()
    {
        // The preferences window is a child of the main window and is deleted with it. The
        // settings go last, since the panes were built on them.
        m_mainWindow.reset();
        QVERIFY(!PreferencesWindow::existingWindow());
        m_fixture.reset();
    }

    void oneWindowWithThreeTabs()
    {
        // Holds only while no test has asked for the window, so this test has to stay first.
        QVERIFY(!PreferencesWindow::existingWindow());
        PreferencesWindow *window = PreferencesWindow::showPreferences(m_fixture->preferences(), &*m_mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(PreferencesWindow::existingWindow(), window);
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), &*m_mainWindow);

        // Over the main window and whole on its screen, and it stays there as it takes its pane's size.
        QTRY_VERIFY(window->findChildren<QObject *>(QStringLiteral("loomwright_resizeForContentSize")).isEmpty());
        const QRect available = m_mainWindow->screen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                     .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
        QVERIFY(window->frameGeometry().intersects(m_mainWindow->frameGeometry()));
        QVERIFY(window->pos() != QPoint(0, 0));
        // Going to the third tab may change the size but not the outer corner, which pos() gives
        // with the frame included.
        const QPoint placed = window->pos();
        QTabWidget *tabs = window->tabViewController();
        tabs->setCurrentIndex(2);
        QTRY_VERIFY(window->findChildren<QObject *>(QStringLiteral("loomwright_resizeForContentSize")).isEmpty());
        QCOMPARE(window->pos(), placed);
        tabs->setCurrentIndex(0);
        QTRY_VERIFY(window->findChildren<QObject *>(QStringLiteral("loomwright_resizeForContentSize")).isEmpty());
        QCOMPARE(tabs->count(), 3);
        const QList<std::pair<QString, QWidget *>> expected{
            {QStringLiteral("General"), window->generalPane()},
            {QStringLiteral("Store"), window->storePane()},
            {QStringLiteral("Tags"), window->tagsPane()},
        };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tabs->tabText(i), expected[i].first);
            QCOMPARE(tabs->widget(i), expected[i].second);
        }

        // Closing hides; the next request shows the same window with the settings as stored now.
        window->close();
        QVERIFY(!window->isVisible());
        // Written straight to the store while the window is hidden, past the Preferences setters;
        // the check box must show it after reopening.
        m_fixture->store().setBool(Preferences::Keys::UseCensoredNames, true);
        QCOMPARE(PreferencesWindow::showPreferences(m_fixture->preferences(), &*m_mainWindow), window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->generalPane()->useCensoredNamesButton()->isChecked());
    }

    void escapeClosesTheWindow()
    {
        PreferencesWindow *window = PreferencesWindow::showPreferences(m_fixture->preferences(), &*m_mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The key goes to the focused control if there is one, so Escape must also work when it
        // has to travel up from a pane to the window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(PreferencesWindow::existingWindow(), window);
    }

    void optionsThatNeedOneHaveATip()
    {
        PreferencesWindow *window = PreferencesWindow::showPreferences(m_fixture->preferences(), &*m_mainWindow);
        const GeneralPreferencesViewController *general = window->generalPane();
        for (const QCheckBox *option : {general->overwriteExistingFilesButton(), general->clearArtworksButton(),
                                        general->useLowResolutionArtworkButton(), general->keepSearchResultsButton(),
                                        general->removeSavedItemsButton(), general->useCensoredNamesButton(),
                                        general->caseSensitiveButton()}) {
            QVERIFY2(!option->toolTip().isEmpty(), qPrintable(option->text()));
            // A tip that only repeats the label explains nothing, so it fails too.
            QVERIFY(option->toolTip() != option->text());
        }
        window->close();
    }

    void windowTakesEachPanesSize()
    {
        PreferencesWindow *window = PreferencesWindow::showPreferences(m_fixture->preferences(), &*m_mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTabWidget *tabs = window->tabViewController();
        // geometry() leaves out the frame, so this is the corner of the contents.
        const QPoint topLeft = window->geometry().topLeft();
        // Tags is the tallest pane and Store the smallest: the window must shrink as well as grow.
        for (int tab : {PreferencesWindow::TagsTab, PreferencesWindow::StoreTab, PreferencesWindow::GeneralTab,
                        PreferencesWindow::StoreTab}) {
            // Store comes after Tags and again after General, so shrinking is checked from both.
            tabs->setCurrentIndex(tab);
            auto *pane = qobject_cast<Loomwright::PreferenceView *>(tabs->widget(tab));
            const QSize preferred(qRound(pane->preferredWidth()), qRound(pane->preferredHeight()));
            // isEmpty is true if either side is zero or less, so a pane without a preferred size
            // fails here.
            QVERIFY(!preferred.isEmpty());
            // Retried, because the new size may arrive only once the event loop has run.
            QTRY_COMPARE(pane->size(), preferred);
            QCOMPARE(window->geometry().topLeft(), topLeft);
        }
    }

private:
    // Declared before the main window, so that it is destroyed after it even without
    // cleanupTestCase.
    std::optional<PreferencesFixture> m_fixture;
    std::optional<QWidget> m_mainWindow;
};

QTEST_MAIN(tst_PreferencesWindow)
#include "tst_preferenceswindow.moc"
