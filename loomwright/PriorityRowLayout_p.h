#pragma once

#include <QLayout>
#include <QList>

namespace Loomwright {

//! Lays its items out in one row, each centred vertically. When the row is
//! too narrow for every item's size hint, the items with the lowest
//! compression resistance give way first, each down to its minimum size;
//! room to spare goes to the first item.
class PriorityRowLayout final : public QLayout
{
public:
    //! The resistance items get from addItem.
    static constexpr int DefaultCompressionResistance = 750;

    PriorityRowLayout();
    ~PriorityRowLayout() override;
    Q_DISABLE_COPY_MOVE(PriorityRowLayout)

    void addWidget(QWidget *widget, int compressionResistance);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item = nullptr;
        int compressionResistance = DefaultCompressionResistance;
    };

    int totalSpacing(int visibleCount) const;
    QList<Entry> visibleEntries() const;

    QList<Entry> m_entries;
};

}
