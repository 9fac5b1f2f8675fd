#pragma once

#include "platform/PlatformViewsExport.h"
#include "OutlineItem.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class OutlineView;

//! The item model behind an OutlineView: the items its data source gives,
//! asked for lazily (children only of the items that expand) and each answer
//! kept until the next reload. An item's own answers (expandable, group,
//! selectable, height) are asked together when it is met, so that a reload
//! can tell whether anything changed. Private to OutlineView.
class PLATFORM_VIEWS_EXPORT OutlineModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    //! What the data source and the delegate answer about one item.
    struct Answers
    {
        OutlineItem item;
        bool expandable = false; //!< the root is always
        bool group = false;
        bool selectable = true;
        int height = 0;
        friend bool operator==(const Answers &, const Answers &) = default;
    };

    //! One item in the tree, with the answers about it.
    struct Node : Answers
    {
        Node *parent = nullptr;
        int row = 0; //!< index among the parent's children
        bool childrenLoaded = false;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit OutlineModel(OutlineView *outlineView);
    ~OutlineModel() override;
    Q_DISABLE_COPY_MOVE(OutlineModel)

    //! Asks the data source and the delegate again about the root's
    //! children and, depth first, about the children of every expandable
    //! item that `expands`. When every answer is as before the model keeps
    //! its tree, and every index into it, and answers false; otherwise it
    //! resets to the new tree (loaded as far as asked) and answers true.
    bool reload(const std::function<bool(const OutlineItem &)> &expands);

    Node *root() const { return m_root.get(); }
    //! The node of an index; the root for an invalid index.
    Node *node(const QModelIndex &index) const;
    QModelIndex index(const Node *node) const;
    //! The node of an item met so far, or null.
    Node *node(const OutlineItem &item) const;

    const std::vector<std::unique_ptr<Node>> &children(Node *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    using Expands = std::function<bool(const OutlineItem &)>;

    //! An item met by a reload, and how many children were asked for (-1: none).
    struct Met
    {
        Answers answers;
        qsizetype childCount = -1;
        friend bool operator==(const Met &, const Met &) = default;
    };

    Answers ask(const OutlineItem &item) const;
    void askChildren(size_t parent, const Expands &expands);
    bool treeMatches(const Node &node, qsizetype childCount, size_t &next) const;
    void buildChildren(Node *node, qsizetype count, size_t &next);
    Node *addChild(Node *node, const Answers &answers) const;

    OutlineView *const m_outlineView;
    std::unique_ptr<Node> m_root;
    //! Every loaded node by its item's identity. Mutable: nodes load as the
    //! view asks, from const accessors.
    mutable QHash<const void *, Node *> m_nodes;
    //! This reload's answers, depth first.
    std::vector<Met> m_met;
    //! The answers the tree holds, from the last reload. A contiguous copy
    //! is compared far faster than the nodes, which are spread over the heap;
    //! it stops describing the tree when a node loads its children later.
    std::vector<Met> m_treeMet;
    mutable bool m_treeMetValid = false;
};
