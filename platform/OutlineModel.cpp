#include "OutlineModel.h"

#include "OutlineDataSource.h"
#include "OutlineDelegate.h"
#include "OutlineView.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace {

using Node = OutlineModel::Node;

std::unique_ptr<Node> makeRoot()
{
    auto root = std::make_unique<Node>();
    root->expandable = true;
    return root;
}

//! Whether two trees hold the same items with the same answers, loaded as far.
bool sameTree(const Node &a, const Node &b)
{
    if (a.item != b.item || a.expandable != b.expandable || a.group != b.group || a.selectable != b.selectable
        || a.height != b.height || a.childrenLoaded != b.childrenLoaded || a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!sameTree(*a.children[i], *b.children[i]))
            return false;
    }
    return true;
}

void registerSubtree(Node *node, QHash<const void *, Node *> &nodes)
{
    for (const auto &child : node->children) {
        if (!child->item.isNull())
            nodes.insert(child->item.identity(), child.get());
        registerSubtree(child.get(), nodes);
    }
}

} // namespace

OutlineModel::OutlineModel(OutlineView *outlineView)
    : QAbstractItemModel(outlineView)
    , m_outlineView(outlineView)
    , m_root(makeRoot())
{
}

OutlineModel::~OutlineModel() = default;

bool OutlineModel::reload(const std::function<bool(const OutlineItem &)> &expands)
{
    std::unique_ptr<Node> root = makeRoot();
    // Depth first, as far as expansion reaches.
    std::vector<Node *> pending{root.get()};
    while (!pending.empty()) {
        Node *next = pending.back();
        pending.pop_back();
        loadChildren(next);
        for (const auto &child : next->children) {
            if (child->expandable && expands(child->item))
                pending.push_back(child.get());
        }
    }
    // Most reloads follow a change inside rows (values, progress): keeping
    // the tree spares the view a layout of every row.
    if (sameTree(*root, *m_root))
        return false;

    beginResetModel();
    m_root = std::move(root);
    m_nodes.clear();
    registerSubtree(m_root.get(), m_nodes);
    endResetModel();
    return true;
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
    if (!node->childrenLoaded) {
        loadChildren(node);
        registerSubtree(node, m_nodes);
    }
    return node->children;
}

void OutlineModel::loadChildren(Node *node) const
{
    node->childrenLoaded = true;
    OutlineDataSource *dataSource = m_outlineView->dataSource();
    // Only expandable items are asked for children, as the platform's outline does.
    if (!dataSource || !node->expandable)
        return;
    OutlineDelegate *delegate = m_outlineView->delegate();
    const QList<OutlineItem> items = dataSource->childrenOfItem(m_outlineView, node->item);
    node->children.reserve(size_t(items.size()));
    for (const OutlineItem &item : items) {
        auto child = std::make_unique<Node>();
        child->item = item;
        child->parent = node;
        child->row = int(node->children.size());
        child->expandable = dataSource->isItemExpandable(m_outlineView, item);
        child->group = delegate && delegate->isGroupItem(m_outlineView, item);
        child->selectable = !delegate || delegate->shouldSelectItem(m_outlineView, item);
        const double points = delegate ? delegate->heightOfRowByItem(m_outlineView, item)
                                       : OutlineDelegate::defaultRowHeight;
        child->height = std::max(1, int(std::lround(points)));
        node->children.push_back(std::move(child));
    }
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
    return n == m_root.get() ? !children(n).empty() : n->expandable;
}

QVariant OutlineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Rows show their views; the model gives only their heights.
    if (role == Qt::SizeHintRole)
        return QSize(0, node(index)->height);
    return {};
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Node *n = node(index);
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (n->selectable)
        flags |= Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!n->expandable)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
