/*
 * Tests a container that holds one content view at a time, lends it space and hands it back to its
 * former parent when it is replaced. The tests follow a view through being set, moved, set again
 * and deleted, and read the outcome from its parent, the change signal and the container's size
 * hint. Progress indicators start and stop with their stay when the container is told to animate
 * them. Breaking the one-subview rule ends the process, so that case runs in a second copy of this
 * program, which main() recognises by its argument.
 */
#include "loomwright/PlaceholderView.h"

#include "platform/ProgressIndicator.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Loomwright;

namespace {
// Makes the test binary break the placeholder's contract when given this argument.
constexpr char TwoSubviewsArgument[] = "--place-two-subviews";

// Content with a known size hint, since a plain QWidget without a layout has no valid one. The
// size tests compare the placeholder's hint with this number.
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
}

using SizeConstraint = PlaceholderView::SizeConstraint;

class TestPlaceholderView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacingContentGivesTheOldViewBack();
    void contentFillsThePlaceholder();
    void viewMovedBetweenPlaceholdersGoesBackToItsOwner();
    void settingTheSameViewAgainDropsItsConstraints();
    void deletedContentEmptiesThePlaceholder();
    void progressIndicatorsFollowTheirComingAndGoing_data();
    void progressIndicatorsFollowTheirComingAndGoing();
    void sizeFollowsContentAndConstraints_data();
    void sizeFollowsContentAndConstraints();
    void aSecondSubviewEndsTheProgram();
};

void TestPlaceholderView::replacingContentGivesTheOldViewBack()
{
    QWidget owner;
    PlaceholderView placeholder;
    QSignalSpy changes(&placeholder, &PlaceholderView::contentViewChanged);

    // Setting null on an empty placeholder must be harmless.
    placeholder.setContentView(nullptr);
    QCOMPARE(placeholder.contentView(), nullptr);
    QVERIFY(placeholder.subviews().isEmpty());

    auto *first = new QWidget(&owner);
    placeholder.setContentView(first);
    QCOMPARE(placeholder.contentView(), first);
    QCOMPARE(first->parentWidget(), &placeholder);

    // This view has no parent to go back to, so on release its parent must become null again. The
    // unique_ptr owns it throughout.
    auto orphan = std::make_unique<QWidget>();
    placeholder.setContentView(orphan.get());
    QCOMPARE(placeholder.subviews(), QList<QWidget *>{orphan.get()});
    QCOMPARE(first->parentWidget(), &owner);
    // Qt hides a widget when its parent changes, so the returned view does not pop up inside its
    // owner.
    QVERIFY(first->isHidden());

    placeholder.setContentView(nullptr);
    QCOMPARE(placeholder.contentView(), nullptr);
    QCOMPARE(orphan->parentWidget(), nullptr);
    // One signal for each of the four setContentView() calls, counting the opening null on an
    // empty placeholder. The last one carries the null just set.
    QCOMPARE(changes.size(), 4);
    QCOMPARE(changes.last().first().value<QWidget *>(), nullptr);
}

void TestPlaceholderView::viewMovedBetweenPlaceholdersGoesBackToItsOwner()
{
    QWidget owner;
    PlaceholderView first;
    PlaceholderView second;
    auto *view = new QWidget(&owner);
    first.setContentView(view);
    // Taking the view over must empty the first placeholder, and the second must remember the
    // original owner, not the placeholder the view came from.
    second.setContentView(view);
    QCOMPARE(first.contentView(), nullptr);
    QCOMPARE(second.contentView(), view);

    second.setContentView(nullptr);
    QCOMPARE(view->parentWidget(), &owner);
    QCOMPARE(first.contentView(), nullptr);
}

void TestPlaceholderView::contentFillsThePlaceholder()
{
    QWidget window;
    window.resize(50, 50);
    auto *placeholder = new PlaceholderView(&window);
    placeholder->resize(40, 20);
    // Qt delays the resize event of a hidden widget until it is shown. With the window visible,
    // the geometry checks below can follow resize() directly.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *view = new QWidget;
    placeholder->setContentView(view);
    QCOMPARE(view->geometry(), QRect(0, 0, 40, 20));
    placeholder->resize(25, 30);
    QCOMPARE(view->geometry(), QRect(0, 0, 25, 30));
}

void TestPlaceholderView::settingTheSameViewAgainDropsItsConstraints()
{
    PlaceholderView placeholder;
    auto *view = new FixedSizeWidget({30, 12}, &placeholder);
    placeholder.setContentView(view, {SizeConstraint::fixedWidth(17)});
    // The width is fixed at 17 and the height still comes from the content's hint of 12.
    QCOMPARE(placeholder.sizeHint(), QSize(17, 12));
    placeholder.setContentView(view);
    QCOMPARE(placeholder.contentView(), view);
    // The placeholder itself is not shown, so isVisible() would be false. isVisibleTo() asks
    // whether the view would appear along with it, that is, whether setting it again has left it
    // hidden.
    QVERIFY(view->isVisibleTo(&placeholder));
    QCOMPARE(placeholder.sizeHint(), QSize(30, 12));
}

void TestPlaceholderView::deletedContentEmptiesThePlaceholder()
{
    PlaceholderView placeholder;
    auto *view = new FixedSizeWidget({30, 12});
    placeholder.setContentView(view);
    // Created after the content is set, so the one signal counted below comes from the deletion.
    QSignalSpy changes(&placeholder, &PlaceholderView::contentViewChanged);
    delete view;
    QCOMPARE(placeholder.contentView(), nullptr);
    // Back to the hint of an empty placeholder; a stale pointer to the content would be read here.
    QCOMPARE(placeholder.sizeHint(), QSize(0, 0));
    QCOMPARE(changes.size(), 1);
}

void TestPlaceholderView::progressIndicatorsFollowTheirComingAndGoing_data()
{
    QTest::addColumn<bool>("animates");
    QTest::newRow("animating") << true;
    QTest::newRow("not animating") << false;
}

void TestPlaceholderView::progressIndicatorsFollowTheirComingAndGoing()
{
    QFETCH(bool, animates);
    PlaceholderView placeholder;
    placeholder.setAnimatesProgressIndicators(animates);
    QWidget owner;
    auto *indicator = new ProgressIndicator(&owner);

    placeholder.setContentView(indicator);
    // Entering starts the spinner in an animating placeholder and leaves it stopped in the other.
    QCOMPARE(indicator->isAnimating(), animates);

    // A placeholder that does not animate leaves a running indicator running.
    indicator->startAnimation();
    placeholder.setContentView(new QWidget);
    // Leaving stops the spinner when animates is true; when it is false, the start by hand above
    // is still in effect.
    QCOMPARE(indicator->isAnimating(), !animates);

    // Stopped by hand first, so a placeholder that does not animate has a spinner at rest, which
    // coming and going must not start.
    indicator->stopAnimation();
    placeholder.setContentView(indicator);
    placeholder.setContentView(nullptr);
    QVERIFY(!indicator->isAnimating());
}

void TestPlaceholderView::sizeFollowsContentAndConstraints_data()
{
    QTest::addColumn<QSize>("contentHint");
    QTest::addColumn<bool>("expandsVertically");
    QTest::addColumn<int>("maximumHeight");
    QTest::addColumn<PlaceholderView::SizeConstraints>("constraints");
    QTest::addColumn<QSize>("expected");

    // Qt's default maximum for a widget, which means no limit.
    const int unbounded = QWIDGETSIZE_MAX;
    QTest::newRow("content hint") << QSize(30, 12) << false << unbounded << PlaceholderView::SizeConstraints{} << QSize(30, 12);
    QTest::newRow("no taller than allowed") << QSize(30, 50) << false << 39 << PlaceholderView::SizeConstraints{} << QSize(30, 39);
    // An expanding content takes the full allowed height of 39, although its own hint is 0; the
    // width stays at the hint.
    QTest::newRow("expanding takes the height") << QSize(0, 0) << true << 39 << PlaceholderView::SizeConstraints{} << QSize(0, 39);
    // The height settles at 39 first and the width follows it, so the hint of 1500 plays no part
    // in either direction.
    QTest::newRow("square from the height")
        << QSize(1500, 1500) << true << 39 << PlaceholderView::SizeConstraints{SizeConstraint::widthEqualsHeight()} << QSize(39, 39);
    // The fixed width of 17 decides, and the equality carries it over to the height, which would
    // otherwise be 39.
    QTest::newRow("square from a fixed width")
        << QSize(40, 40) << false << 39
        << PlaceholderView::SizeConstraints{SizeConstraint::widthEqualsHeight(), SizeConstraint::fixedWidth(17)} << QSize(17, 17);
    QTest::newRow("fixed height")
        << QSize(40, 20) << false << unbounded << PlaceholderView::SizeConstraints{SizeConstraint::fixedHeight(10)} << QSize(40, 10);
    // The width is the height times 2 plus 4: 20 * 2 + 4 = 44, in place of the hinted 10.
    QTest::newRow("width from height with constant")
        << QSize(10, 20) << false << unbounded << PlaceholderView::SizeConstraints{SizeConstraint::widthEqualsHeight(2, 4)} << QSize(44, 20);
}

void TestPlaceholderView::sizeFollowsContentAndConstraints()
{
    QFETCH(QSize, contentHint);
    QFETCH(bool, expandsVertically);
    QFETCH(int, maximumHeight);
    QFETCH(PlaceholderView::SizeConstraints, constraints);
    QFETCH(QSize, expected);

    PlaceholderView placeholder;
    QCOMPARE(placeholder.sizeHint(), QSize(0, 0));
    placeholder.setMaximumHeight(maximumHeight);
    auto *content = new FixedSizeWidget(contentHint);
    // The vertical policy is what tells the placeholder whether the content wants all the height
    // it may have.
    content->setSizePolicy(QSizePolicy::Preferred, expandsVertically ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    placeholder.setContentView(content, constraints);
    QCOMPARE(placeholder.sizeHint(), expected);
}

void TestPlaceholderView::aSecondSubviewEndsTheProgram()
{
    // The broken contract kills the process it happens in, so it has to be a child process for the
    // test run to go on.
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child needs no display this way.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(TwoSubviewsArgument)});
    QVERIFY(child.waitForFinished(60000));
    // A child that survived would return 0 from main() and report NormalExit instead.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY2(child.readAllStandardError().contains("AccessoryViewContainer can not contain multiple subviews"),
             "the contract's message is missing");
}

// Written out in place of QTEST_MAIN, because the argument has to be looked at before
// QTest::qExec() parses the command line and rejects an option it does not know.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc > 1 && qstrcmp(argv[1], TwoSubviewsArgument) == 0) {
        PlaceholderView placeholder;
        placeholder.setSubviews({new QWidget, new QWidget});
        // Reached just when two subviews were accepted, which the parent process sees as a normal
        // exit.
        return 0;
    }
    TestPlaceholderView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placeholderview.moc"
