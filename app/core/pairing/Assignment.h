#pragma once

#include <QList>

//! The cheapest assignment of rows to columns where each row may take only
//! some columns, or stay unassigned at a set cost: shortest augmenting
//! paths over the allowed pairs alone (the Hungarian method on a sparse
//! graph). A row's search reaches only the rows its pairs connect it to, so
//! separate groups of rows and columns are solved apart, and the memory is
//! that of the pairs and one entry per row and column.
class Assignment final
{
public:
    struct Pair {
        qsizetype column = -1;
        double cost = 0.0;
    };
    //! \a pairs holds, per row, the columns it may take (each once) and
    //! their costs; \a columns is the number of columns. The answer gives
    //! each row's column, or -1 where staying unassigned at \a leaveCost is
    //! part of the cheapest whole.
    static QList<qsizetype> solve(const QList<QList<Pair>> &pairs, qsizetype columns, double leaveCost);
};
