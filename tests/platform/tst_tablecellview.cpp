/*
 * Checks a table cell that refers to a text field and an image view and passes its background
 * style on to the text field. The tests set the style on the cell and read the outcome from the
 * field, as the colour it would really use. They also cover views deleted before their cell and
 * the signal for a changed style.
 */
#include "platform/TableCellView.h"

#include "platform/ImageView.h"
#include "platform/TextField.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

class TestTableCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void outletsFollowTheirViews();
    void backgroundStyleReachesTheTextField_data();
    void backgroundStyleReachesTheTextField();
    void backgroundStyleAnnouncesChangesOnly();
};

void TestTableCellView::outletsFollowTheirViews()
{
    TableCellView cell;
    QCOMPARE(cell.textField(), nullptr);
    QCOMPARE(cell.imageView(), nullptr);
    cell.setIdentifier(QStringLiteral("SimpleTableCellViewIdentifier"));
    QCOMPARE(cell.identifier(), QStringLiteral("SimpleTableCellViewIdentifier"));

    // Both views are children of the cell, which would delete them at the end; here they go first,
    // to see what the cell is left with.
    auto *field = new TextField(&cell);
    auto *image = new ImageView(&cell);
    cell.setTextField(field);
    cell.setImageView(image);
    QCOMPARE(cell.textField(), field);
    QCOMPARE(cell.imageView(), image);

    // The outlets do not keep their views alive, nor dangle after them.
    delete field;
    delete image;
    QCOMPARE(cell.textField(), nullptr);
    QCOMPARE(cell.imageView(), nullptr);
    // With both views gone the style has nowhere to go, and the call must not reach the deleted
    // field.
    cell.setBackgroundStyle(BackgroundStyle::Dark);
}

void TestTableCellView::backgroundStyleReachesTheTextField_data()
{
    QTest::addColumn<BackgroundStyle>("style");
    QTest::addColumn<bool>("customColor");
    QTest::addColumn<QPalette::ColorRole>("expectedRole");

    QTest::newRow("light") << BackgroundStyle::Light << false << QPalette::Text;
    QTest::newRow("dark") << BackgroundStyle::Dark << false << QPalette::HighlightedText;
    // NoRole is this table's mark for the custom colour: the test then expects red instead of a
    // palette entry.
    QTest::newRow("dark keeps a custom colour") << BackgroundStyle::Dark << true << QPalette::NoRole;
    QTest::newRow("raised") << BackgroundStyle::Raised << false << QPalette::Text;
}

void TestTableCellView::backgroundStyleReachesTheTextField()
{
    QFETCH(BackgroundStyle, style);
    QFETCH(bool, customColor);
    QFETCH(QPalette::ColorRole, expectedRole);

    TableCellView cell;
    auto *field = new TextField(QStringLiteral("Name"), &cell);
    cell.setTextField(field);
    // Fixed and clearly different colours keep the result independent of the platform's theme.
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    field->setPalette(palette);
    if (customColor)
        field->setTextColor(Qt::red);

    // The style comes after the custom colour, so the dark row proves that a later style does not
    // override it.
    cell.setBackgroundStyle(style);
    QCOMPARE(field->backgroundStyle(), style);
    const QColor expected = expectedRole == QPalette::NoRole ? QColor(Qt::red) : palette.color(expectedRole);
    QCOMPARE(field->effectiveTextColor(), expected);
}

void TestTableCellView::backgroundStyleAnnouncesChangesOnly()
{
    TableCellView cell;
    QSignalSpy changes(&cell, &TableCellView::backgroundStyleChanged);
    // A new cell is already Light, so this is no change and sends no signal.
    cell.setBackgroundStyle(BackgroundStyle::Light);
    QCOMPARE(changes.size(), 0);
    cell.setBackgroundStyle(BackgroundStyle::Dark);
    cell.setBackgroundStyle(BackgroundStyle::Dark);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().value<BackgroundStyle>(), BackgroundStyle::Dark);
    QCOMPARE(cell.backgroundStyle(), BackgroundStyle::Dark);
}

QTEST_MAIN(TestTableCellView)

#include "tst_tablecellview.moc"
