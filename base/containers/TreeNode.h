#pragma once
// TreeNode: intrusive tree element. The links live in the nodes; a node without a parent is the
// root of its own tree, and a node owns its children (heap objects made with plain new), so
// destroying a node destroys its whole subtree. Every operation is iterative: trees of any depth
// are linked, walked, counted and destroyed without stack growth.
#include <cstdint>

namespace Vorn
{

class TreeNode
{
public:
    TreeNode* prev = nullptr;       // previous sibling; null for a first child and a root
    TreeNode* next = nullptr;       // next sibling; null for a last child and a root
    TreeNode* parent = nullptr;     // null for a root or a detached node
    TreeNode* firstChild = nullptr; // null when there are no children
    TreeNode* lastChild = nullptr;  // null when there are no children

    TreeNode() = default;
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Deletes the subtree, then detaches this node from its parent.
    virtual ~TreeNode();
    // Unlinks this node from its parent and siblings; a node without parent is left unchanged.
    virtual void Detach();

    // Each insert first unlinks the child from its current parent (this node included).
    // child must not be this node or one of its ancestors.
    void AppendChild(TreeNode* child);
    void PrependChild(TreeNode* child);
    // Before (a child of this node) or null to append.
    void InsertChildBefore(TreeNode* child, TreeNode* before);
    // After (a child of this node) or null to prepend.
    void InsertChildAfter(TreeNode* child, TreeNode* after);
    // Unlinks a child of this node without deleting it.
    void RemoveChild(TreeNode* child);
    // Deletes every child with its subtree, first child first, through the virtual destructors.
    // Within a subtree the nodes go bottom-up, each one deleted once it has no children left, so
    // no destructor ever deletes more than a leaf's worth of nodes and no depth recurses.
    void DeleteChildren();
    // Unlinks every child without deleting any.
    void RemoveAllChildren();
    // Moves every child, in order, behind target's children. target is not in this subtree.
    void MoveChildrenTo(TreeNode* target);

    TreeNode* GetRoot();
    TreeNode* GetFirstLeaf();
    // The last node of this subtree in pre-order.
    TreeNode* GetLastLeaf();

    // Pre-order walks bounded by this node (node lies in this subtree); null at the end.
    TreeNode* NextInSubtree(const TreeNode* node) const;
    TreeNode* NextSkippingChildren(const TreeNode* node) const;
    TreeNode* PreviousInSubtree(const TreeNode* node) const;
    TreeNode* PreviousSkippingChildren(const TreeNode* node) const;

    // False for the node itself.
    bool IsAncestorOf(const TreeNode* node) const;
    bool IsEarlierSiblingOf(const TreeNode* node) const;

    int64_t CountChildren() const;
    // Nodes below this one on all levels.
    int32_t CountDescendants() const;
    // Number of previous siblings.
    int64_t GetSiblingIndex() const;
    // Number of ancestors.
    int64_t GetDepth() const;

private:
    // Joins the node's neighbours and fixes its parent's first and last child; leaves the
    // node's own links as they are.
    void UnlinkFromParent();
    // Links a free child between two neighbouring children (null: the list's ends).
    void LinkChild(TreeNode* child, TreeNode* before, TreeNode* after);
};

} // namespace Vorn
