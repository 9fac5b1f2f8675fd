/*
 * Answers size questions by adding up the items' hints or minimums, then turns the rectangle it is
 * given into one width per item and places the items from left to right. Measuring and placing
 * both start from visibleEntries(), so an item that reports itself empty takes neither width nor a
 * gap. The list order is the order on screen, and the layout owns the items until takeAt() hands
 * one out.
 */
#include "PriorityRowLayout_p.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace Loomwright {

PriorityRowLayout::PriorityRowLayout()
{
    // Neither the size sums nor setGeometry() allow for margins, so the style's default ones are
    // cleared.
    setContentsMargins(0, 0, 0, 0);
}

PriorityRowLayout::~PriorityRowLayout()
{
    // Deleting a QWidgetItem leaves its widget alone; that belongs to its parent widget.
    for (const Entry &entry : std::as_const(m_entries))
        delete entry.item;
}

void PriorityRowLayout::addWidget(QWidget *widget, int compressionResistance)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), compressionResistance});
    invalidate();
}

void PriorityRowLayout::addItem(QLayoutItem *item)
{
    m_entries.append({item, DefaultCompressionResistance});
    invalidate();
}

int PriorityRowLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem *PriorityRowLayout::itemAt(int index) const
{
    // Null past the end is what tells QLayout's own loops over the items to stop.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *PriorityRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem *item = m_entries.takeAt(index).item;
    invalidate();
    // The caller owns the item from here on.
    return item;
}

Qt::Orientations PriorityRowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

QList<PriorityRowLayout::Entry> PriorityRowLayout::visibleEntries() const
{
    QList<Entry> visible;
    std::copy_if(m_entries.cbegin(), m_entries.cend(), std::back_inserter(visible),
                 [](const Entry &entry) { return !entry.item->isEmpty(); });
    return visible;
}

int PriorityRowLayout::totalSpacing(int visibleCount) const
{
    // Three items at a spacing of 8 take 16. A negative spacing(), which a style may give, counts
    // as zero, as it does in setGeometry().
    return visibleCount > 1 ? (visibleCount - 1) * qMax(0, spacing()) : 0;
}

QSize PriorityRowLayout::sizeHint() const
{
    const QList<Entry> entries = visibleEntries();
    QSize size(totalSpacing(int(entries.size())), 0);
    for (const Entry &entry : entries) {
        const QSize hint = entry.item->sizeHint();
        size = {size.width() + hint.width(), qMax(size.height(), hint.height())};
    }
    return size;
}

QSize PriorityRowLayout::minimumSize() const
{
    const QList<Entry> entries = visibleEntries();
    QSize size(totalSpacing(int(entries.size())), 0);
    for (const Entry &entry : entries) {
        const QSize minimum = entry.item->minimumSize();
        size = {size.width() + minimum.width(), qMax(size.height(), minimum.height())};
    }
    return size;
}

void PriorityRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<Entry> entries = visibleEntries();
    if (entries.isEmpty())
        return;

    QList<int> widths;
    for (const Entry &entry : entries)
        widths.append(entry.item->sizeHint().width());
    const int wanted = std::accumulate(widths.cbegin(), widths.cend(), 0) + totalSpacing(int(entries.size()));

    if (wanted > rect.width()) {
        // Positions are sorted, not entries, so the items keep their places on screen; the stable
        // sort lets equal resistances give way from left to right. Hints 100, 80, 60 with spacing
        // 10 want 260. In 200 the overdraft is 60: if the second has the lowest resistance and
        // minimum 50 it gives 30, then the first gives the other 30, leaving 70, 50, 60.
        QList<int> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return entries.at(a).compressionResistance < entries.at(b).compressionResistance;
        });
        int overdraft = wanted - rect.width();
        for (int index : order) {
            // Zero or negative when the minimum is no smaller than the hint; such an item is
            // passed over.
            const int give = qMin(overdraft, widths.at(index) - entries.at(index).item->minimumSize().width());
            if (give > 0) {
                widths[index] -= give;
                overdraft -= give;
            }
        }
    } else {
        widths[0] += rect.width() - wanted;
    }

    int x = rect.x();
    for (int i = 0; i < entries.size(); ++i) {
        QLayoutItem *item = entries.at(i).item;
        // The hint is capped at the row height and the rest split evenly: 20 in a row of 30 starts
        // 5 down.
        int height = qMin(item->sizeHint().height(), rect.height());
        if (item->expandingDirections() & Qt::Vertical)
            height = rect.height();
        item->setGeometry(QRect(x, rect.y() + (rect.height() - height) / 2, widths.at(i), height));
        x += widths.at(i) + qMax(0, spacing());
    }
}

}
