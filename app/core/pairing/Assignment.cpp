#include "Assignment.h"

#include <QtGlobal>

#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

// Rows are added one at a time; each finds its cheapest augmenting path by
// Dijkstra's method over reduced costs (row and column potentials keep them
// at 0 or more for the rows already placed). Leaving row r unassigned is a
// column of its own, columns + r, that only row r reaches.
QList<qsizetype> Assignment::solve(const QList<QList<Pair>> &pairs, qsizetype columns, double leaveCost)
{
    const qsizetype rows = pairs.size();
    const qsizetype all = columns + rows;
    constexpr double infinity = std::numeric_limits<double>::infinity();

    std::vector<double> rowPotential(rows, 0.0);
    std::vector<double> columnPotential(all, 0.0);
    std::vector<qsizetype> rowOfColumn(all, -1);
    std::vector<qsizetype> columnOfRow(rows, -1);
    // Per search; only the entries it touched are reset afterwards.
    std::vector<double> distance(all, infinity);
    std::vector<qsizetype> reachedFrom(all, -1);
    std::vector<bool> settled(all, false);
    std::vector<qsizetype> touched;
    std::vector<qsizetype> settledColumns;
    using Entry = std::pair<double, qsizetype>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;

    for (qsizetype root = 0; root < rows; ++root) {
        auto relax = [&](qsizetype row, qsizetype column, double cost, double base) {
            const double reduced = base + cost - rowPotential[row] - columnPotential[column];
            if (settled[column] || reduced >= distance[column])
                return;
            if (distance[column] == infinity)
                touched.push_back(column);
            distance[column] = reduced;
            reachedFrom[column] = row;
            queue.push({reduced, column});
        };
        auto relaxRow = [&](qsizetype row, double base) {
            for (const Pair &pair : pairs[row]) {
                Q_ASSERT_X(pair.column >= 0 && pair.column < columns, "Assignment::solve", "a column out of range");
                relax(row, pair.column, pair.cost, base);
            }
            relax(row, columns + row, leaveCost, base);
        };
        relaxRow(root, 0.0);
        qsizetype end = -1;
        while (!queue.empty()) {
            const auto [reached, column] = queue.top();
            queue.pop();
            if (settled[column] || reached > distance[column])
                continue;
            settled[column] = true;
            settledColumns.push_back(column);
            if (rowOfColumn[column] < 0) {
                end = column;
                break;
            }
            relaxRow(rowOfColumn[column], reached);
        }
        // The root's own leave column is always free, so a path is found.
        Q_ASSERT(end >= 0);
        const double shortest = distance[end];
        rowPotential[root] += shortest;
        for (qsizetype column : settledColumns) {
            const double gain = shortest - distance[column];
            columnPotential[column] -= gain;
            if (rowOfColumn[column] >= 0)
                rowPotential[rowOfColumn[column]] += gain;
        }
        for (qsizetype column = end;;) {
            const qsizetype row = reachedFrom[column];
            const qsizetype before = columnOfRow[row];
            rowOfColumn[column] = row;
            columnOfRow[row] = column;
            if (row == root)
                break;
            column = before;
        }
        for (qsizetype column : touched) {
            distance[column] = infinity;
            settled[column] = false;
        }
        touched.clear();
        settledColumns.clear();
        queue = {};
    }

    QList<qsizetype> answer(rows, -1);
    for (qsizetype row = 0; row < rows; ++row) {
        if (columnOfRow[row] < columns)
            answer[row] = columnOfRow[row];
    }
    return answer;
}
