/*
 * Checks a text field that shortens its text with an ellipsis when there is too little room for
 * it. A test sizes the field by its own sizeHint(), in full or by half, and then looks at
 * isTruncated(), displayedText() or the tooltip. Because the widths follow the hint, the results
 * don't depend on which font the machine has. The rows come from the slot of the same name ending
 * in _data.
 */
#include "platform/TextField.h"

#include <QHelpEvent>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>

class TestTextField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so that whatever asks QStandardPaths for a place gets a test
    // location instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sizeHintShowsTheWholeText_data();
    void sizeHintShowsTheWholeText();
    void narrowFieldTruncates_data();
    void narrowFieldTruncates();
    void truncatedTextIsTheTooltip_data();
    void truncatedTextIsTheTooltip();
};

void TestTextField::sizeHintShowsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("plain") << QStringLiteral("Once in a Lifetime") << false;
    QTest::newRow("bold") << QStringLiteral("Remain in Light") << true;
    QTest::newRow("narrow glyphs") << QStringLiteral("iiiiiiiiiiiiil") << false;
    QTest::newRow("accents") << QStringLiteral("Björk – Homogénic") << true;
    QTest::newRow("empty") << QString() << false;
}

void TestTextField::sizeHintShowsTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    TextField field(text);
    QFont font = field.font();
    font.setBold(bold);
    // The font has to change before sizeHint() is asked: the bold rows see that the hint follows
    // the current font and not the one the field was made with.
    field.setFont(font);
    field.resize(field.sizeHint());
    QVERIFY2(!field.isTruncated(), qPrintable(field.displayedText()));
    // With a minimum width of 0 a layout may squeeze the field below its text.
    QCOMPARE(field.minimumSizeHint().width(), 0);
}

void TestTextField::narrowFieldTruncates_data()
{
    QTest::addColumn<Qt::TextElideMode>("mode");
    QTest::addColumn<bool>("keepsStart");
    QTest::addColumn<bool>("keepsEnd");
    QTest::newRow("tail") << Qt::ElideRight << true << false;
    QTest::newRow("middle") << Qt::ElideMiddle << true << true;
}

void TestTextField::narrowFieldTruncates()
{
    QFETCH(Qt::TextElideMode, mode);
    QFETCH(bool, keepsStart);
    QFETCH(bool, keepsEnd);
    TextField field(QStringLiteral("Start of a rather long title, End"));
    field.setElideMode(mode);
    field.resize(field.sizeHint().width() / 2, field.sizeHint().height());
    QVERIFY(field.isTruncated());
    const QString shown = field.displayedText();
    // U+2026 is the single ellipsis character, not three dots.
    QVERIFY(shown.contains(QChar(0x2026)));
    QCOMPARE(shown.startsWith(QLatin1String("Start")), keepsStart);
    QCOMPARE(shown.endsWith(QLatin1String("End")), keepsEnd);
}

void TestTextField::truncatedTextIsTheTooltip_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shown");
    const QString text = QStringLiteral("The store is not available right now (503).");
    // The width is a factor of the hint: 0.5 cuts the text, 1.0 leaves it whole. An empty "shown"
    // means that no tooltip may appear.
    QTest::newRow("cut off") << 0.5 << QString() << text;
    QTest::newRow("whole") << 1.0 << QString() << QString();
    QTest::newRow("cut off, tooltip of its own") << 0.5 << QStringLiteral("Own") << QStringLiteral("Own");
}

void TestTextField::truncatedTextIsTheTooltip()
{
    QFETCH(double, width);
    QFETCH(QString, toolTip);
    QFETCH(QString, shown);
    QWidget window;
    auto *field = new TextField(QStringLiteral("The store is not available right now (503)."), &window);
    field->setToolTip(toolTip);
    field->resize(int(field->sizeHint().width() * width), field->sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The tooltip is shared by the whole process and may take a moment to go, so one left by an
    // earlier row must be gone before this row asks.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &help);
    if (shown.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), shown);
    }
    QToolTip::hideText();
}

QTEST_MAIN(TestTextField)

#include "tst_textfield.moc"
