#include "pairing/Assignment.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <limits>

namespace {

using Pairs = QList<QList<Assignment::Pair>>;

//! The cost of \a assigned, or infinity when it gives a row a column it may
//! not take, or one column to two rows.
double total(const Pairs &pairs, qsizetype columns, double leaveCost, const QList<qsizetype> &assigned)
{
    QList<bool> taken(columns, false);
    double sum = 0;
    for (qsizetype row = 0; row < pairs.size(); ++row) {
        const qsizetype column = assigned[row];
        if (column < 0) {
            sum += leaveCost;
            continue;
        }
        if (taken[column])
            return std::numeric_limits<double>::infinity();
        taken[column] = true;
        const auto pair = std::find_if(pairs[row].cbegin(), pairs[row].cend(), [&](const Assignment::Pair &p) { return p.column == column; });
        if (pair == pairs[row].cend())
            return std::numeric_limits<double>::infinity();
        sum += pair->cost;
    }
    return sum;
}

//! The cheapest total over every way of giving each row one of its columns or none.
double cheapestByTryingAll(const Pairs &pairs, qsizetype columns, double leaveCost, QList<qsizetype> &assigned, qsizetype row = 0)
{
    if (row == pairs.size())
        return total(pairs, columns, leaveCost, assigned);
    double best = std::numeric_limits<double>::infinity();
    assigned[row] = -1;
    best = std::min(best, cheapestByTryingAll(pairs, columns, leaveCost, assigned, row + 1));
    for (const Assignment::Pair &pair : pairs[row]) {
        assigned[row] = pair.column;
        best = std::min(best, cheapestByTryingAll(pairs, columns, leaveCost, assigned, row + 1));
    }
    return best;
}

}

class tst_Assignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void nothingToAssign() { QVERIFY(Assignment::solve({}, 3, 0.0).isEmpty()); }

    void takesTheCheaperWholeOverTheCheapestFirstChoice()
    {
        // Row 0 alone would take column 0; together, row 1 needs it more.
        const Pairs pairs{{{0, -10}, {1, -9}}, {{0, -10}, {1, -1}}};
        QCOMPARE(Assignment::solve(pairs, 2, 0.0), (QList<qsizetype>{1, 0}));
    }

    void leavesARowWhenThatIsCheaper()
    {
        // Row 1 would only push row 0 off its column for less than it costs.
        const Pairs pairs{{{0, -10}}, {{0, -3}}, {}};
        QCOMPARE(Assignment::solve(pairs, 1, -4.0), (QList<qsizetype>{0, -1, -1}));
    }

    void matchesTryingEveryAssignment_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        //! Out of 100, how many of the pairs a row may take.
        QTest::addColumn<int>("density");
        QTest::newRow("square, every pair") << 5 << 5 << 100;
        QTest::newRow("square, some pairs") << 6 << 6 << 40;
        QTest::newRow("more columns") << 3 << 6 << 70;
        QTest::newRow("more rows") << 7 << 3 << 60;
        QTest::newRow("one row") << 1 << 4 << 100;
        QTest::newRow("few pairs: groups apart") << 8 << 8 << 15;
    }
    void matchesTryingEveryAssignment()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, density);
        QRandomGenerator random(rows * 31 + columns + density);
        for (int round = 0; round < 50; ++round) {
            Pairs pairs(rows);
            for (auto &row : pairs) {
                for (int j = 0; j < columns; ++j) {
                    if (int(random.bounded(100)) < density)
                        row.append({j, double(random.bounded(-20, 5))});
                }
            }
            const double leaveCost = -double(random.bounded(0, 10));
            const QList<qsizetype> assigned = Assignment::solve(pairs, columns, leaveCost);
            QCOMPARE(assigned.size(), qsizetype(rows));
            QList<qsizetype> tried(rows, -1);
            QCOMPARE(total(pairs, columns, leaveCost, assigned), cheapestByTryingAll(pairs, columns, leaveCost, tried));
        }
    }
};

QTEST_GUILESS_MAIN(tst_Assignment)
#include "tst_assignment.moc"
