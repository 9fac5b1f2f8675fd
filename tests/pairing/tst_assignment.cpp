/*
 * Checks Assignment::solve(), which gives each row of a cost table its own column at the lowest
 * total. Small cases have answers worked out by hand; random tables are compared with a search
 * through every possible assignment. That search grows with the factorial of the column count, so
 * the tables stay small.
 */
#include "pairing/Assignment.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

double total(const QList<QList<double>> &costs, const QList<qsizetype> &columns)
{
    double sum = 0;
    for (qsizetype row = 0; row < columns.size(); ++row)
        sum += costs[row][columns[row]];
    return sum;
}

//! The cheapest total over every way of giving each row its own column.
double cheapestByTryingAll(const QList<QList<double>> &costs)
{
    const qsizetype columns = costs.first().size();
    QList<qsizetype> order(columns);
    // next_permutation() reaches every order only when it starts from the sorted one.
    std::iota(order.begin(), order.end(), 0);
    double best = std::numeric_limits<double>::infinity();
    do {
        // The first entries are the columns of the rows, the rest go unused. With 3 rows and 6
        // columns, each choice comes up 6 times among the 720 orders. There must be at least as
        // many columns as rows.
        best = std::min(best, total(costs, order.mid(0, costs.size())));
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

}

class tst_Assignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void nothingToAssign() { QVERIFY(Assignment::solve({}).isEmpty()); }

    void takesTheCheaperWholeOverTheCheapestFirstChoice()
    {
        // Row 0 alone would take column 0; together, row 1 needs it more.
        const QList<QList<double>> costs{{1, 2}, {1, 10}};
        // Columns 1 and 0 cost 2 + 1 = 3; giving row 0 its cheapest column would cost 1 + 10 = 11.
        QCOMPARE(Assignment::solve(costs), (QList<qsizetype>{1, 0}));
    }

    void matchesTryingEveryAssignment_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("square") << 5 << 5;
        QTest::newRow("more columns") << 3 << 6;
        QTest::newRow("one row") << 1 << 4;
    }
    void matchesTryingEveryAssignment()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        // A fixed seed per shape, 99 for 3 by 6, makes a failure repeatable.
        QRandomGenerator random(rows * 31 + columns);
        for (int round = 0; round < 50; ++round) {
            QList<QList<double>> costs(rows);
            for (auto &row : costs) {
                // Whole numbers from -20 to 19, so the sums are exact in a double.
                for (int j = 0; j < columns; ++j)
                    row.append(double(random.bounded(-20, 20)));
            }
            const QList<qsizetype> assigned = Assignment::solve(costs);
            QCOMPARE(assigned.size(), rows);
            QList<qsizetype> sorted = assigned;
            std::sort(sorted.begin(), sorted.end());
            QVERIFY(std::adjacent_find(sorted.cbegin(), sorted.cend()) == sorted.cend());
            // Totals are compared, not columns, because several assignments may tie for the
            // cheapest.
            QCOMPARE(total(costs, assigned), cheapestByTryingAll(costs));
        }
    }
};

QTEST_GUILESS_MAIN(tst_Assignment)
#include "tst_assignment.moc"
