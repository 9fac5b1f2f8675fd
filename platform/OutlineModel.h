#pragma once

#include "OutlineItem.h"

#include <QAbstractItemModel>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

class OutlineView;

//! The item model behind an OutlineView: the items its data source gives,
//! asked for lazily (children only of the items that expand) and each answer
//! kept until the next reload. Private to OutlineView.
class OutlineModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    //! One item in the tree, with the data source's and the delegate's
    //! answers about it.
    struct Node
    {
        OutlineItem item;
        Node *parent = nullptr;
        int row = 0; //!< index among the parent's children
        bool childrenLoaded = false;
        std::vector<std::unique_ptr<Node>> children;
        std::optional<bool> expandable;
        std::optional<bool> group;
        std::optional<bool> selectable;
        std::optional<int> height;
    };

    explicit OutlineModel(OutlineView *outlineView);
    ~OutlineModel() override;
    Q_DISABLE_COPY_MOVE(OutlineModel)

    //! Forgets every item; the next questions go to the data source again.
    void reload();

    Node *root() const { return m_root.get(); }
    //! The node of an index; the root for an invalid index.
    Node *node(const QModelIndex &index) const;
    QModelIndex index(const Node *node) const;
    //! The node of an item met so far, or null.
    Node *node(const OutlineItem &item) const;

    const std::vector<std::unique_ptr<Node>> &children(Node *node) const;
    bool isExpandable(Node *node) const;
    bool isGroup(Node *node) const;
    bool isSelectable(Node *node) const;
    int height(Node *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    OutlineView *const m_outlineView;
    std::unique_ptr<Node> m_root;
    //! Every loaded node by its item's identity. Mutable: nodes load as the
    //! view asks, from const accessors.
    mutable QHash<const void *, Node *> m_nodes;
};
