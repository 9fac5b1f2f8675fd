#pragma once

#include <QList>

//! The cheapest assignment of rows to columns of a cost matrix (the
//! Hungarian method, O(rows² · columns)): every row gets a column of its
//! own, so there must be at least as many columns as rows.
class Assignment final
{
public:
    //! \a costs holds one list per row, all of the same length.
    //! The answer gives each row's column.
    static QList<qsizetype> solve(const QList<QList<double>> &costs);
};
