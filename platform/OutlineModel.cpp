/*
 * Turns the answers of a data source and a delegate into a one-column Qt item tree. A reload first
 * records the answers in a flat list, depth first, compares that list with what the tree holds,
 * and rebuilds the nodes only when something differs. Between reloads, children() loads a node's
 * children when an index or a row count first needs them, which is why const methods change the
 * node map and the validity flag. Indexes carry raw Node pointers, so they hold only until the
 * next model reset.
 */
#include "OutlineModel.h"

#include "OutlineDataSource.h"
#include "OutlineDelegate.h"
#include "OutlineView.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<OutlineModel::Node> makeRoot()
{
    // The root stands for the null item. It has to be expandable, because children() does not ask
    // the data source about a node that is not.
    auto root = std::make_unique<OutlineModel::Node>();
    root->expandable = true;
    return root;
}

} // namespace

OutlineModel::OutlineModel(OutlineView *outlineView)
    : QAbstractItemModel(outlineView)
    , m_outlineView(outlineView)
    , m_root(makeRoot())
{
}

OutlineModel::~OutlineModel() = default;

bool OutlineModel::reload(const Expands &expands)
{
    m_met.clear();
    // Entry 0 is the root, so a change in the number of top-level items shows up in its childCount
    // like a change at any other level.
    m_met.push_back({Answers{OutlineItem(), true}});
    askChildren(0, expands);
    // Most reloads follow a change inside rows (values, progress): keeping
    // the tree spares the view a layout of every row.
    size_t compared = 1;
    // The flat lists can be compared only while no node has loaded children since the last reload.
    // Otherwise the nodes are walked, starting at entry 1 because entry 0 is the root itself.
    const bool same = m_treeMetValid ? m_met == m_treeMet : treeMatches(*m_root, m_met.front().childCount, compared);
    if (!same) {
        beginResetModel();
        // The map points into the old tree, so it is emptied before the assignment to m_root
        // destroys those nodes.
        m_nodes.clear();
        m_root = makeRoot();
        size_t next = 1;
        buildChildren(m_root.get(), m_met.front().childCount, next);
        endResetModel();
    }
    // Kept for their capacity too.
    std::swap(m_met, m_treeMet);
    // True on both paths: the tree was either found equal to these answers or has just been built
    // from them.
    m_treeMetValid = true;
    return !same;
}

OutlineModel::Answers OutlineModel::ask(const OutlineItem &item) const
{
    OutlineDataSource *dataSource = m_outlineView->dataSource();
    OutlineDelegate *delegate = m_outlineView->delegate();
    Answers answers;
    answers.item = item;
    answers.expandable = dataSource && dataSource->isItemExpandable(m_outlineView, item);
    answers.group = delegate && delegate->isGroupItem(m_outlineView, item);
    answers.selectable = !delegate || delegate->shouldSelectItem(m_outlineView, item);
    const double points = delegate ? delegate->heightOfRowByItem(m_outlineView, item) : OutlineDelegate::defaultRowHeight;
    // Rounded to whole pixels and never below 1: 21.5 gives 22, and 0.3 rounds to 0 and becomes 1.
    answers.height = std::max(1, int(std::lround(points)));
    return answers;
}

// Appends the children of entry `parent`, each followed at once by its own subtree. With A
// expanding to A1, and B after it, the order is A, A1, B; treeMatches() and buildChildren() read
// the list in that same order.
void OutlineModel::askChildren(size_t parent, const Expands &expands)
{
    OutlineDataSource *dataSource = m_outlineView->dataSource();
    const QList<OutlineItem> items = dataSource ? dataSource->childrenOfItem(m_outlineView, m_met[parent].answers.item)
                                                : QList<OutlineItem>();
    // Entries are reached by position, never by a kept reference, because the push_back below can
    // move the whole vector. An item asked and found empty gets 0, which differs from -1 for one
    // not asked.
    m_met[parent].childCount = items.size();
    for (const OutlineItem &item : items) {
        const size_t met = m_met.size();
        m_met.push_back({ask(item)});
        if (m_met[met].answers.expandable && expands(item))
            askChildren(met, expands);
    }
}

//! Whether the children of `node` are what m_met holds from `next` on: as
//! many, with the same answers, loaded exactly as far as asked.
bool OutlineModel::treeMatches(const Node &node, qsizetype childCount, size_t &next) const
{
    if (childCount < 0)
        return !node.childrenLoaded;
    if (!node.childrenLoaded || node.children.size() != size_t(childCount))
        return false;
    for (const auto &child : node.children) {
        const Met &met = m_met[next++];
        if (static_cast<const Answers &>(*child) != met.answers || !treeMatches(*child, met.childCount, next))
            return false;
    }
    return true;
}

// `next` is shared by the whole recursion: each call uses up `count` children with their subtrees
// and leaves it at the entry after them.
void OutlineModel::buildChildren(Node *node, qsizetype count, size_t &next)
{
    node->childrenLoaded = true;
    node->children.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const Met &met = m_met[next++];
        Node *child = addChild(node, met.answers);
        if (met.childCount >= 0)
            buildChildren(child, met.childCount, next);
    }
}

OutlineModel::Node *OutlineModel::addChild(Node *node, const Answers &answers) const
{
    auto child = std::make_unique<Node>();
    static_cast<Answers &>(*child) = answers;
    child->parent = node;
    child->row = int(node->children.size());
    // Null items stay out of the map. When one object appears twice, both nodes exist but the map
    // finds the one added last.
    if (!answers.item.isNull())
        m_nodes.insert(answers.item.identity(), child.get());
    node->children.push_back(std::move(child));
    return node->children.back().get();
}

OutlineModel::Node *OutlineModel::node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex OutlineModel::index(const Node *node) const
{
    // The root is what Qt calls the invalid index, so it never gets an index of its own.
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
    OutlineDataSource *dataSource = m_outlineView->dataSource();
    // Only expandable items are asked for children, as the platform's outline does.
    if (node->childrenLoaded || !node->expandable || !dataSource)
        return node->children;
    // Set before the data source is asked, so a nested call for the same node returns what is
    // there instead of asking again.
    node->childrenLoaded = true;
    m_treeMetValid = false;
    const QList<OutlineItem> items = dataSource->childrenOfItem(m_outlineView, node->item);
    node->children.reserve(size_t(items.size()));
    for (const OutlineItem &item : items)
        addChild(node, ask(item));
    return node->children;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // May call the data source, when the parent's children have not been loaded yet.
    const auto &siblings = children(node(parent));
    if (size_t(row) >= siblings.size())
        return {};
    return createIndex(row, 0, siblings[size_t(row)].get());
}

QModelIndex OutlineModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // For a top-level row the parent is the root, which comes out as the invalid index.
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
