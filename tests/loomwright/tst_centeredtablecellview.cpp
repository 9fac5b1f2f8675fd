/*
 * Checks how a table row cell shows a message, a loading state or an error as bold centred text,
 * with a spinner or a button hanging to its left. A fresh 400 x 39 cell goes into a shown window
 * before each test, which then calls the cell's setup methods and measures the resulting widgets
 * in cell coordinates. Horizontal position is polled, because layout may settle after a setup call
 * returns, while the current accessory is compared at once. Further tests reuse one cell for
 * several states, overfill it with text, or take its accessories away.
 */
#include "loomwright/CenteredTableCellView.h"

#include "platform/Error.h"
#include "platform/ProgressIndicator.h"
#include "platform/TextField.h"

#include <QAbstractButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Loomwright;

namespace {

// mapTo() walks up the parent chain, so a view nested deeper than a direct child still gets cell
// coordinates, where geometry() would be relative to its own parent. The cell must be an ancestor
// of the view.
QRect geometryInCell(const QWidget *view, const QWidget *cell)
{
    return QRect(view->mapTo(cell, QPoint()), view->size());
}

enum class Presentation { Message, Loading, Error };

}

class TestCenteredTableCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup() { m_window.reset(); }

    void presentations_data();
    void presentations();
    void leavingTheLoadingRowStopsTheSpinner();
    void longMessageTruncatesAndKeepsTheAccessoryInside();
    void withoutIndicatorOrButtonNoAccessoryShows();

private:
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the parent link, so it dangles from cleanup() until the next
    // init().
    CenteredTableCellView *m_cell = nullptr;
};

void TestCenteredTableCellView::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 39);
    m_cell = new CenteredTableCellView(m_window.get());
    m_cell->setGeometry(0, 0, 400, 39);
    // isVisible() is true just when the whole parent chain is shown, so the accessory checks need
    // a shown window.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCenteredTableCellView::presentations_data()
{
    QTest::addColumn<Presentation>("presentation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("message") << Presentation::Message << QStringLiteral("No Results") << QStringLiteral("No Results");
    // A null QString, unlike an empty literal, makes presentations() call the overload without a
    // text, which must then supply the default.
    QTest::newRow("loading, default text") << Presentation::Loading << QString() << QStringLiteral("Loading…");
    QTest::newRow("loading") << Presentation::Loading << QStringLiteral("Fetching") << QStringLiteral("Fetching");
    QTest::newRow("error, default text") << Presentation::Error << QString() << QStringLiteral("An error occured");
    QTest::newRow("error") << Presentation::Error << QStringLiteral("Failed to load results")
                           << QStringLiteral("Failed to load results");
}

void TestCenteredTableCellView::presentations()
{
    QFETCH(Presentation, presentation);
    QFETCH(QString, message);
    QFETCH(QString, expectedText);

    const ErrorPtr error = Error::make(ErrorDomain::URL, URLErrorCode::TimedOut);
    switch (presentation) {
    case Presentation::Message:
        m_cell->setupForMessage(message);
        QCOMPARE(m_cell->accessoryView(), nullptr);
        break;
    case Presentation::Loading:
        message.isNull() ? m_cell->setupForLoading() : m_cell->setupForLoading(message);
        QCOMPARE(m_cell->accessoryView(), m_cell->progressIndicator());
        QVERIFY(m_cell->progressIndicator()->isAnimating());
        break;
    case Presentation::Error:
        message.isNull() ? m_cell->setupForError(error) : m_cell->setupForError(error, message);
        QCOMPARE(m_cell->accessoryView(), m_cell->button());
        QVERIFY(!m_cell->button()->icon().isNull());
        break;
    }

    TextField *text = m_cell->textField();
    QCOMPARE(text->text(), expectedText);
    QVERIFY(text->font().bold());
    QVERIFY(!text->isTruncated());
    // Centred in the row, with or without an accessory hanging on its left.
    QTRY_COMPARE(geometryInCell(text, m_cell).center().x(), QRect(0, 0, 400, 39).center().x());
    // The row spans 0 to 399 and 0 to 38, so its centre is x 199, y 19. This line does not poll:
    // it relies on the wait for x above.
    QCOMPARE(geometryInCell(text, m_cell).center().y(), QRect(0, 0, 400, 39).center().y());
    if (QWidget *accessory = m_cell->accessoryView()) {
        QVERIFY(accessory->isVisible());
        // right() is the last pixel inside, hence the + 1 before the gap of 8: an accessory ending
        // at pixel 99 puts the text at 108.
        QCOMPARE(geometryInCell(accessory, m_cell).right() + 1 + 8, geometryInCell(text, m_cell).left());
        // Centred alike, give or take the rounding of odd heights.
        QVERIFY(qAbs(geometryInCell(accessory, m_cell).center().y() - geometryInCell(text, m_cell).center().y()) <= 1);
    }
}

void TestCenteredTableCellView::leavingTheLoadingRowStopsTheSpinner()
{
    m_cell->setupForLoading();
    ProgressIndicator *indicator = m_cell->progressIndicator();
    QVERIFY(indicator->isAnimating());

    m_cell->setupForError(Error::make(ErrorDomain::URL, URLErrorCode::NotConnectedToInternet));
    QVERIFY(!indicator->isAnimating());
    QVERIFY(indicator->isHidden());

    // A reused cell goes back to loading with the same spinner, spinning again.
    m_cell->setupForLoading();
    QCOMPARE(m_cell->accessoryView(), indicator);
    QVERIFY(indicator->isAnimating());
    m_cell->setupForMessage(QStringLiteral("No Results"));
    QVERIFY(!indicator->isAnimating());
    // The idle spinner stays a child of the cell, ready for the next loading state.
    QCOMPARE(indicator->parentWidget(), m_cell);
}

void TestCenteredTableCellView::longMessageTruncatesAndKeepsTheAccessoryInside()
{
    // 200 wide letters in bold cannot fit into 400 pixels, so the text has to be cut and must
    // leave room for the spinner on its left.
    m_cell->setupForLoading(QString(200, QLatin1Char('W')));
    TextField *text = m_cell->textField();
    QTRY_VERIFY(text->isTruncated());
    QVERIFY(text->displayedText().endsWith(QChar(0x2026)));
    QWidget *accessory = m_cell->accessoryView();
    QVERIFY(geometryInCell(accessory, m_cell).left() >= 0);
    QCOMPARE(geometryInCell(text, m_cell).center().x(), QRect(0, 0, 400, 39).center().x());
}

void TestCenteredTableCellView::withoutIndicatorOrButtonNoAccessoryShows()
{
    m_cell->setProgressIndicator(nullptr);
    m_cell->setButton(nullptr);
    // With the spinner and the button taken away, both setups must still work and simply show no
    // accessory, not create a replacement.
    m_cell->setupForLoading();
    QCOMPARE(m_cell->accessoryView(), nullptr);
    m_cell->setupForError(Error::make(ErrorDomain::URL, URLErrorCode::TimedOut));
    QCOMPARE(m_cell->accessoryView(), nullptr);
    QCOMPARE(m_cell->progressIndicator(), nullptr);
}

QTEST_MAIN(TestCenteredTableCellView)

#include "tst_centeredtablecellview.moc"
