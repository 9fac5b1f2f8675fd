/*
 * Puts a table cell through its layout styles and measures where its text fields and accessories
 * end up. Tests that measure geometry make the cell a child of a plain window of fixed size and
 * compare rectangles in the cell's coordinates, with expected positions written as sums of inset,
 * accessory width and gap. Layout may settle only once events run, so the first comparison after a
 * change usually retries. Other tests look at parents, layouts and colours alone and show no
 * window.
 */
#include "loomwright/AdvancedTableCellView.h"

#include "platform/SystemColors.h"
#include "platform/TextField.h"

#include <QLayout>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Loomwright;

namespace {

class FixedSizeWidget : public QWidget
{
public:
    explicit FixedSizeWidget(QSize size, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_size(size)
    {
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

using Style = AdvancedTableCellView::Style;

// The geometry of a child in the cell's coordinates.
QRect geometryInCell(const QWidget *view, const QWidget *cell)
{
    // mapTo() needs cell to be an ancestor of view. view->geometry() would not do: it is relative
    // to the direct parent, which need not be the cell itself.
    return QRect(view->mapTo(cell, QPoint()), view->size());
}

// Finds the nested layout that holds the field directly. The cell's own layout is passed over and
// indexOf() doesn't search sub-layouts, so a field in no nested layout gives null.
QLayout *layoutHolding(const QWidget *cell, const QWidget *field)
{
    const QList<QLayout *> layouts = cell->findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        if (layout != cell->layout() && layout->indexOf(const_cast<QWidget *>(field)) >= 0)
            return layout;
    }
    return nullptr;
}

// A row view as the application writes them: it adds its accessory in its
// own setupView, which runs only because it defers the base's set-up.
class NumberedCellView : public AdvancedTableCellView
{
public:
    // The base must not run its set-up during its own construction: a virtual call there would not
    // reach this class, and number would not exist yet.
    NumberedCellView()
        : AdvancedTableCellView(DeferSetup())
    {
        setupView();
    }
    void setupView() override
    {
        setLeftAccessoryView(number);
        AdvancedTableCellView::setupView();
    }
    // Has to be initialised here or in the constructor's initialiser list, since setupView() uses
    // it from the constructor body.
    TextField *number = new TextField(QStringLiteral("12"), this);
};

} // namespace

class TestAdvancedTableCellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_window = std::make_unique<QWidget>(); }
    void cleanup() { m_window.reset(); }

    void accessorySpacersFollowTheAccessories_data();
    void accessorySpacersFollowTheAccessories();
    void styleSwitchKeepsEachLayout();
    void accessoriesAreNoTallerThanTheRow();
    void subtitleStylesStackTheFields_data();
    void subtitleStylesStackTheFields();
    void secondaryFieldTruncatesFirstInRightDetail();
    void backgroundStyleColoursTheSecondaryText();
    void replacedFieldTakesItsPlace();
    void subclassSetupRunsItsOverride();

private:
    // Shows the cell as an outline shows a row view: a child of a window.
    bool showAsRow(QWidget *cell, QSize size)
    {
        // The window becomes the parent of a cell that lives on the test's stack. The cell is
        // destroyed first, when the test returns, and takes itself out of the window, so cleanup()
        // doesn't delete it a second time.
        cell->setParent(m_window.get());
        cell->setGeometry(QRect(QPoint(), size));
        m_window->resize(size);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    std::unique_ptr<QWidget> m_window;
};

void TestAdvancedTableCellView::accessorySpacersFollowTheAccessories_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<bool>("left");
    QTest::newRow("simple, left") << Style::Simple << true;
    QTest::newRow("simple, right") << Style::Simple << false;
    QTest::newRow("subtitle, left") << Style::Subtitle << true;
    QTest::newRow("right detail, right") << Style::RightDetail << false;
}

void TestAdvancedTableCellView::accessorySpacersFollowTheAccessories()
{
    QFETCH(Style, style);
    QFETCH(bool, left);

    AdvancedTableCellView cell;
    cell.setStyle(style);
    cell.primaryTextField()->setText(QStringLiteral("Name"));
    cell.secondaryTextField()->setText(QStringLiteral("Artist"));
    QVERIFY(showAsRow(&cell, QSize(300, 39)));

    // Without accessories the text runs from inset to inset; in RightDetail
    // the secondary field is the one next to the right accessory.
    TextField *leading = cell.primaryTextField();
    TextField *trailing = style == Style::RightDetail ? cell.secondaryTextField() : cell.primaryTextField();
    QTRY_COMPARE(geometryInCell(leading, &cell).left(), 3);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: 300 - 3 - 1 =
    // 296.
    QCOMPARE(geometryInCell(trailing, &cell).right(), 300 - 3 - 1);

    auto *accessory = new FixedSizeWidget({20, 16});
    if (left)
        cell.setLeftAccessoryView(accessory);
    else
        cell.setRightAccessoryView(accessory);
    QCOMPARE(left ? cell.leftAccessoryView() : cell.rightAccessoryView(), accessory);
    if (left) {
        // Centred vertically, with integer division rounding down: (39 - 16) / 2 = 11. The text
        // follows after a gap of 8, at 3 + 20 + 8 = 31.
        QTRY_COMPARE(geometryInCell(accessory, &cell), QRect(3, (39 - 16) / 2, 20, 16));
        QTRY_COMPARE(geometryInCell(leading, &cell).left(), 3 + 20 + 8);
    } else {
        QTRY_COMPARE(geometryInCell(accessory, &cell), QRect(300 - 3 - 20, (39 - 16) / 2, 20, 16));
        QTRY_COMPARE(geometryInCell(trailing, &cell).right(), 300 - 3 - 20 - 8 - 1);
    }

    // Clearing the accessory must give back its width and the gap as well. The widget is deleted
    // only after the cell has let go of it.
    if (left)
        cell.setLeftAccessoryView(nullptr);
    else
        cell.setRightAccessoryView(nullptr);
    delete accessory;
    QTRY_COMPARE(geometryInCell(leading, &cell).left(), 3);
    QTRY_COMPARE(geometryInCell(trailing, &cell).right(), 300 - 3 - 1);
}

void TestAdvancedTableCellView::styleSwitchKeepsEachLayout()
{
    AdvancedTableCellView cell;
    cell.setStyle(Style::Subtitle);
    TextField *secondary = cell.secondaryTextField();
    QCOMPARE(secondary->parentWidget(), &cell);
    QLayout *subtitleLayout = layoutHolding(&cell, secondary);
    QVERIFY(subtitleLayout);

    cell.setStyle(Style::Simple);
    // Simple takes the secondary field out of the cell altogether, but the field must stay alive,
    // as it is used again below.
    QCOMPARE(secondary->parentWidget(), nullptr);
    QCOMPARE(cell.primaryTextField()->parentWidget(), &cell);
    QVERIFY(!layoutHolding(&cell, secondary));
    // Taken when both styles have been laid out once; an equal count after switching back shows
    // that no layout was built again.
    const qsizetype layoutsAfterSimple = cell.findChildren<QLayout *>().size();

    cell.setStyle(Style::Subtitle);
    QCOMPARE(secondary->parentWidget(), &cell);
    QCOMPARE(layoutHolding(&cell, secondary), subtitleLayout);
    QCOMPARE(layoutHolding(&cell, cell.primaryTextField()), subtitleLayout);
    QCOMPARE(cell.findChildren<QLayout *>().size(), layoutsAfterSimple);

    QVERIFY(showAsRow(&cell, QSize(200, 39)));
    // setParent() hides a widget, so a field put back into the cell has to be shown again.
    QTRY_VERIFY(secondary->isVisible());
    QVERIFY(geometryInCell(secondary, &cell).top() > geometryInCell(cell.primaryTextField(), &cell).top());
}

void TestAdvancedTableCellView::accessoriesAreNoTallerThanTheRow()
{
    AdvancedTableCellView cell;
    cell.setStyle(Style::Subtitle);
    auto *artwork = new FixedSizeWidget({40, 40});
    // The hint asks for 40, but the row is 31 high: the artwork shrinks to 31 × 31 and the text
    // starts at 3 + 31 + 8 = 42.
    cell.setLeftAccessoryView(artwork, {PlaceholderView::SizeConstraint::widthEqualsHeight()});
    auto *tick = new FixedSizeWidget({40, 40});
    // Here the height follows the fixed width: 17 × 17, placed at y = (31 - 17) / 2 = 7.
    cell.setRightAccessoryView(tick, {PlaceholderView::SizeConstraint::widthEqualsHeight(),
                                      PlaceholderView::SizeConstraint::fixedWidth(17)});
    QVERIFY(showAsRow(&cell, QSize(300, 31)));
    QCOMPARE(cell.size(), QSize(300, 31));
    QTRY_COMPARE(geometryInCell(artwork, &cell), QRect(3, 0, 31, 31));
    QTRY_COMPARE(geometryInCell(tick, &cell), QRect(300 - 3 - 17, (31 - 17) / 2, 17, 17));
    QCOMPARE(geometryInCell(cell.primaryTextField(), &cell).left(), 3 + 31 + 8);
}

void TestAdvancedTableCellView::subtitleStylesStackTheFields_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<int>("inset");
    QTest::newRow("subtitle") << Style::Subtitle << 3;
    QTest::newRow("compact subtitle") << Style::CompactSubtitle << 0;
}

void TestAdvancedTableCellView::subtitleStylesStackTheFields()
{
    QFETCH(Style, style);
    QFETCH(int, inset);

    AdvancedTableCellView cell;
    cell.setStyle(style);
    cell.primaryTextField()->setText(QStringLiteral("A long album name"));
    cell.secondaryTextField()->setText(QStringLiteral("Artist"));
    QVERIFY(showAsRow(&cell, QSize(250, 39)));

    const QRect primary = geometryInCell(cell.primaryTextField(), &cell);
    const QRect secondary = geometryInCell(cell.secondaryTextField(), &cell);
    // With inset 3 the primary field starts at row 3 and the secondary ends at row 35; with inset
    // 0 they reach rows 0 and 38.
    QTRY_COMPARE(geometryInCell(cell.primaryTextField(), &cell).top(), inset);
    QCOMPARE(geometryInCell(cell.secondaryTextField(), &cell).bottom(), 39 - inset - 1);
    QCOMPARE(geometryInCell(cell.secondaryTextField(), &cell).top(), geometryInCell(cell.primaryTextField(), &cell).bottom() + 1);
    QCOMPARE(secondary.left(), primary.left());
    QCOMPARE(secondary.right(), primary.right());
}

void TestAdvancedTableCellView::secondaryFieldTruncatesFirstInRightDetail()
{
    AdvancedTableCellView cell;
    cell.setStyle(Style::RightDetail);
    TextField *primary = cell.primaryTextField();
    TextField *secondary = cell.secondaryTextField();
    primary->setText(QStringLiteral("Once in a Lifetime"));
    secondary->setText(QStringLiteral("Talking Heads"));
    // The exact width at which both texts fit: inset, primary, gap, secondary, inset. Size hints
    // make it hold for whatever font is in use.
    const int needed = 3 + primary->sizeHint().width() + 8 + secondary->sizeHint().width() + 3;
    QVERIFY(showAsRow(&cell, QSize(needed, 24)));
    QTRY_COMPARE(primary->width(), primary->sizeHint().width());
    QVERIFY(!primary->isTruncated());
    QVERIFY(!secondary->isTruncated());
    QCOMPARE(primary->y() + primary->height() / 2, secondary->y() + secondary->height() / 2);

    // Short of room, only the secondary field gives way...
    cell.resize(needed - secondary->sizeHint().width() / 2, 24);
    QTRY_VERIFY(secondary->isTruncated());
    QVERIFY(!primary->isTruncated());

    // ...until it has nothing left to give.
    cell.resize(primary->sizeHint().width() / 2, 24);
    QTRY_VERIFY(primary->isTruncated());
    QCOMPARE(secondary->width(), 0);
}

void TestAdvancedTableCellView::backgroundStyleColoursTheSecondaryText()
{
    AdvancedTableCellView cell;
    cell.setStyle(Style::Subtitle);
    TextField *secondary = cell.secondaryTextField();
    const QColor light = SystemColors::secondaryLabel(secondary->palette());
    const QColor dark = SystemColors::secondarySelectedControl(secondary->palette());
    QCOMPARE(secondary->textColor(), light);

    cell.setBackgroundStyle(BackgroundStyle::Dark);
    QCOMPARE(cell.backgroundStyle(), BackgroundStyle::Dark);
    QCOMPARE(secondary->textColor(), dark);
    QCOMPARE(secondary->backgroundStyle(), BackgroundStyle::Dark);
    QCOMPARE(cell.primaryTextField()->backgroundStyle(), BackgroundStyle::Dark);

    // Raised shares the secondary text colour of Dark.
    cell.setBackgroundStyle(BackgroundStyle::Raised);
    QCOMPARE(secondary->textColor(), dark);

    cell.setBackgroundStyle(BackgroundStyle::Light);
    QCOMPARE(secondary->textColor(), light);
    QCOMPARE(cell.primaryTextField()->backgroundStyle(), BackgroundStyle::Light);
}

void TestAdvancedTableCellView::replacedFieldTakesItsPlace()
{
    AdvancedTableCellView cell;
    cell.setStyle(Style::RightDetail);
    // QPointer turns null when the field is destroyed, which shows that the replaced field is
    // disposed of. The retry below allows for a deferred deletion.
    QPointer<TextField> old = cell.primaryTextField();
    auto *replacement = new TextField(QStringLiteral("New"));
    cell.setTextField(replacement);
    QCOMPARE(cell.textField(), replacement);
    QCOMPARE(replacement->parentWidget(), &cell);
    QVERIFY(layoutHolding(&cell, replacement));
    QTRY_VERIFY(!old);

    // Switching styles after a replacement lays out the new field, not the old one.
    cell.setStyle(Style::Simple);
    cell.setStyle(Style::RightDetail);
    QVERIFY(layoutHolding(&cell, replacement));
}

void TestAdvancedTableCellView::subclassSetupRunsItsOverride()
{
    NumberedCellView cell;
    QCOMPARE(cell.leftAccessoryView(), cell.number);
    QVERIFY(showAsRow(&cell, QSize(200, 24)));
    // The text starts after the number and the gap, so the override's accessory did reach the
    // layout.
    QTRY_COMPARE(cell.textField()->x(), 3 + cell.number->sizeHint().width() + 8);
}

QTEST_MAIN(TestAdvancedTableCellView)

#include "tst_advancedtablecellview.moc"
