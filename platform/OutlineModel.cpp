#include "OutlineModel.h"

#include "OutlineDataSource.h"
#include "OutlineDelegate.h"
#include "OutlineView.h"

#include <QSize>

#include <cmath>

OutlineModel::OutlineModel(OutlineView *outlineView)
    : QAbstractItemModel(outlineView)
    , m_outlineView(outlineView)
    , m_root(std::make_unique<Node>())
{
}

OutlineModel::~OutlineModel() = default;

void OutlineModel::reload()
{
    beginResetModel();
    m_nodes.clear();
    m_root = std::make_unique<Node>();
    endResetModel();
}

OutlineModel::Node *OutlineModel::node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex OutlineModel::index(const Node *node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node *>(node));
}

OutlineModel::Node *OutlineModel::node(const OutlineItem &item) const
{
    return item.isNull() ? nullptr : m_nodes.value(item.identity());
}

const std::vector<std::unique_ptr<OutlineModel::Node>> &OutlineModel::children(Node *node) const
{
    if (node->childrenLoaded)
        return node->children;
    node->childrenLoaded = true;
    OutlineDataSource *dataSource = m_outlineView->dataSource();
    // Only expandable items are asked for children, as the platform's outline does.
    if (!dataSource || (node != m_root.get() && !isExpandable(node)))
        return node->children;
    const QList<OutlineItem> items = dataSource->childrenOfItem(m_outlineView, node->item);
    node->children.reserve(size_t(items.size()));
    for (const OutlineItem &item : items) {
        auto child = std::make_unique<Node>();
        child->item = item;
        child->parent = node;
        child->row = int(node->children.size());
        if (!item.isNull())
            m_nodes.insert(item.identity(), child.get());
        node->children.push_back(std::move(child));
    }
    return node->children;
}

bool OutlineModel::isExpandable(Node *node) const
{
    if (node == m_root.get())
        return true;
    if (!node->expandable) {
        OutlineDataSource *dataSource = m_outlineView->dataSource();
        node->expandable = dataSource && dataSource->isItemExpandable(m_outlineView, node->item);
    }
    return *node->expandable;
}

bool OutlineModel::isGroup(Node *node) const
{
    if (!node->group) {
        OutlineDelegate *delegate = m_outlineView->delegate();
        node->group = delegate && delegate->isGroupItem(m_outlineView, node->item);
    }
    return *node->group;
}

bool OutlineModel::isSelectable(Node *node) const
{
    if (!node->selectable) {
        OutlineDelegate *delegate = m_outlineView->delegate();
        node->selectable = !delegate || delegate->shouldSelectItem(m_outlineView, node->item);
    }
    return *node->selectable;
}

int OutlineModel::height(Node *node) const
{
    if (!node->height) {
        OutlineDelegate *delegate = m_outlineView->delegate();
        const double points = delegate ? delegate->heightOfRowByItem(m_outlineView, node->item)
                                       : OutlineDelegate::defaultRowHeight;
        node->height = std::max(1, int(std::lround(points)));
    }
    return *node->height;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const auto &siblings = children(node(parent));
    if (size_t(row) >= siblings.size())
        return {};
    return createIndex(row, 0, siblings[size_t(row)].get());
}

QModelIndex OutlineModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return index(node(child)->parent);
}

int OutlineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(children(node(parent)).size());
}

int OutlineModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    Node *n = node(parent);
    // An expandable item shows its disclosure before its children are asked for.
    return n == m_root.get() ? !children(n).empty() : isExpandable(n);
}

QVariant OutlineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Rows show their views; the model gives only their heights.
    if (role == Qt::SizeHintRole)
        return QSize(0, height(node(index)));
    return {};
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Node *n = node(index);
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (isSelectable(n))
        flags |= Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!isExpandable(n))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
