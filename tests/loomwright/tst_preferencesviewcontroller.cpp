/*
 * Checks that a window with preference tabs takes on the preferred size of the pane being
 * selected. Each test starts with a tab controller above a plain widget in a window, with a first
 * pane of 420 x 260 already added, and waits until that pane has its size. A second page is then
 * added and selected, and pane size, window position and running animations are examined. Pages
 * that are not preference panes must leave the window as it is.
 */
#include "loomwright/PreferenceView.h"
#include "loomwright/PreferencesViewController.h"

#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace Loomwright;

class TestPreferencesViewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void opensAtTheFirstPanesSize();
    void selectingAPane_data();
    void selectingAPane();
    void plainPageLeavesTheWindowAlone();

private:
    // The window as an application builds one: the tabs and a button row.
    std::unique_ptr<QWidget> m_window;
    // Both are owned by widgets inside m_window and go away with it in cleanup().
    PreferencesViewController *m_tabs = nullptr;
    PreferenceView *m_first = nullptr;
};

void TestPreferencesViewController::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_tabs = new PreferencesViewController;
    layout->addWidget(m_tabs);
    // Takes a share of the window's height, so the window has to be larger than the pane and a
    // resize cannot just copy the pane's size.
    layout->addWidget(new QWidget);
    m_first = new PreferenceView;
    m_first->setPreferredWidth(420);
    m_first->setPreferredHeight(260);
    m_tabs->addTab(m_first, QStringLiteral("First"));
    // Deliberately not the size the first pane asks for, so that showing the window has to trigger
    // a resize.
    m_window->setGeometry(120, 90, 700, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPreferencesViewController::cleanup()
{
    m_window.reset();
}

void TestPreferencesViewController::opensAtTheFirstPanesSize()
{
    QTRY_COMPARE(m_first->size(), QSize(420, 260));
    QCOMPARE(m_window->geometry().topLeft(), QPoint(120, 90));
}

void TestPreferencesViewController::selectingAPane_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QSize>("expected");

    // The first pane leaves the page area at 420 x 260.
    QTest::newRow("both 0: the current size") << 0.0 << 0.0 << QSize(420, 260);
    QTest::newRow("width only") << 400.0 << 0.0 << QSize(400, 260);
    QTest::newRow("height only") << 0.0 << 310.0 << QSize(420, 310);
    // 500.5 becomes 501: a fractional size ends up as the next whole pixel.
    QTest::newRow("both") << 500.5 << 330.0 << QSize(501, 330);
    // An unusable value falls back to the current size in its own direction.
    QTest::newRow("negative and NaN count as 0") << -5.0 << std::numeric_limits<qreal>::quiet_NaN() << QSize(420, 260);
}

void TestPreferencesViewController::selectingAPane()
{
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QFETCH(QSize, expected);
    // A preferred size of 0 keeps the current one, so the first resize must be over before the
    // second pane is selected.
    QTRY_COMPARE(m_first->size(), QSize(420, 260));
    auto *pane = new PreferenceView;
    pane->setPreferredWidth(width);
    pane->setPreferredHeight(height);
    m_tabs->addTab(pane, QStringLiteral("Second"));

    m_tabs->setCurrentWidget(pane);

    QTRY_COMPARE(pane->size(), expected);
    // Until the animation (named by resizeForContentSize) has ended.
    QTRY_VERIFY(m_window->findChildren<QObject *>(QStringLiteral("loomwright_resizeForContentSize")).isEmpty());
    // The poll above can succeed while the animation is still running, so the size has to hold
    // after its end too.
    QCOMPARE(pane->size(), expected);
    QCOMPARE(m_window->geometry().topLeft(), QPoint(120, 90));

    // And back to the first pane's own size.
    m_tabs->setCurrentIndex(0);
    QTRY_COMPARE(m_first->size(), QSize(420, 260));
}

void TestPreferencesViewController::plainPageLeavesTheWindowAlone()
{
    QTRY_COMPARE(m_first->size(), QSize(420, 260));
    const QRect geometry = m_window->geometry();
    auto *plain = new QWidget;
    // A size well below the page area, which would visibly shrink the window if it were taken for
    // a preferred size.
    plain->resize(50, 40);
    m_tabs->addTab(plain, QStringLiteral("Plain"));

    m_tabs->setCurrentWidget(plain);
    // Gives a resize queued by the tab change the chance to start; otherwise the check below could
    // pass too early.
    QCoreApplication::processEvents();
    // The animation's name is the one resizeForContentSize gives it.
    QVERIFY(m_window->findChildren<QObject *>(QStringLiteral("loomwright_resizeForContentSize")).isEmpty());
    QCOMPARE(m_window->geometry(), geometry);
    QCOMPARE(m_tabs->currentWidget(), plain);
}

QTEST_MAIN(TestPreferencesViewController)
#include "tst_preferencesviewcontroller.moc"
