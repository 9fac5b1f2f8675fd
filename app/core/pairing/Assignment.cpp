/*
 * Adds the rows one at a time, each along the cheapest chain of reassignments that ends in a free
 * column, so the rows added so far are always assigned at the least total cost. The potentials
 * keep the reduced costs of those rows from falling below zero and hold assigned pairs at zero.
 * Rows and columns count from 1 in the working arrays, but from 0 in the costs and the answer.
 */
#include "Assignment.h"

#include <QtGlobal>

#include <limits>

// Shortest augmenting paths with row and column potentials; index 0 of the
// working arrays stands for "no row" so that the loops need no special case.
QList<qsizetype> Assignment::solve(const QList<QList<double>> &costs)
{
    const qsizetype rows = costs.size();
    if (rows == 0)
        return {};
    const qsizetype columns = costs.first().size();
    Q_ASSERT_X(columns >= rows, "Assignment::solve", "fewer columns than rows");
    constexpr double infinity = std::numeric_limits<double>::infinity();

    QList<double> rowPotential(rows + 1, 0.0);
    QList<double> columnPotential(columns + 1, 0.0);
    QList<qsizetype> rowOfColumn(columns + 1, 0);
    QList<qsizetype> previous(columns + 1, 0);
    for (qsizetype row = 1; row <= rows; ++row) {
        rowOfColumn[0] = row;
        qsizetype column = 0;
        QList<double> slack(columns + 1, infinity);
        QList<bool> used(columns + 1, false);
        do {
            used[column] = true;
            const qsizetype current = rowOfColumn[column];
            double delta = infinity;
            qsizetype next = 0;
            for (qsizetype j = 1; j <= columns; ++j) {
                if (used[j])
                    continue;
                const double reduced = costs[current - 1][j - 1] - rowPotential[current] - columnPotential[j];
                if (reduced < slack[j]) {
                    slack[j] = reduced;
                    previous[j] = column;
                }
                if (slack[j] < delta) {
                    delta = slack[j];
                    next = j;
                }
            }
            // Moving the potentials by delta brings the step to the next column down to zero and
            // leaves the pairs already reached at zero.
            for (qsizetype j = 0; j <= columns; ++j) {
                if (used[j]) {
                    rowPotential[rowOfColumn[j]] += delta;
                    columnPotential[j] -= delta;
                } else {
                    slack[j] -= delta;
                }
            }
            column = next;
        } while (rowOfColumn[column] != 0);
        // Walks the path back, each column taking the row of the one before it. With costs {{1,
        // 2}, {1, 5}}, row 2 takes column 1 and row 1 moves to column 2, for 3 in total instead of
        // 6.
        do {
            const qsizetype before = previous[column];
            rowOfColumn[column] = rowOfColumn[before];
            column = before;
        } while (column != 0);
    }

    QList<qsizetype> columnOfRow(rows, -1);
    for (qsizetype j = 1; j <= columns; ++j) {
        if (rowOfColumn[j] != 0)
            columnOfRow[rowOfColumn[j] - 1] = j - 1;
    }
    return columnOfRow;
}
