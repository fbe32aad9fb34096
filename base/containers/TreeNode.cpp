/*
 * Keeps each node's children as a doubly linked sibling chain, with firstChild and lastChild held
 * on the parent. Every move goes through UnlinkFromParent and LinkChild so those chain ends stay
 * consistent. The walks treat the node they are called on as the root of a pre-order traversal
 * that stops rather than climb past it. Destroying a node deletes everything below it before
 * detaching it.
 */
#include "base/containers/TreeNode.h"

namespace Vorn
{

TreeNode::~TreeNode()
{
    // Children are deleted first, while this node is still linked; each child's destructor
    // detaches it from this node.
    DeleteChildren();
    TreeNode::Detach();
}

// Needs a parent; it leaves the node's own links stale, for Detach or LinkChild to overwrite next.
void TreeNode::UnlinkFromParent()
{
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    if (parent->firstChild == this)
        parent->firstChild = next;
    if (parent->lastChild == this)
        parent->lastChild = prev;
}

void TreeNode::Detach()
{
    if (!parent)
        return;
    UnlinkFromParent();
    prev = nullptr;
    next = nullptr;
    parent = nullptr;
}

void TreeNode::AppendChild(TreeNode* child)
{
    InsertChildBefore(child, nullptr);
}

void TreeNode::PrependChild(TreeNode* child)
{
    InsertChildAfter(child, nullptr);
}

void TreeNode::InsertChildBefore(TreeNode* child, TreeNode* before)
{
    if (child->parent)
        child->UnlinkFromParent();
    // The neighbours are read after the unlink, so moving the last child to the end reads the new
    // lastChild (its old predecessor) and relinks the child after it.
    LinkChild(child, before ? before->prev : lastChild, before);
}

void TreeNode::InsertChildAfter(TreeNode* child, TreeNode* after)
{
    if (child->parent)
        child->UnlinkFromParent();
    LinkChild(child, after, after ? after->next : firstChild);
}

// The second argument becomes child's prev and the third its next; a null one makes child the
// first or last child.
void TreeNode::LinkChild(TreeNode* child, TreeNode* before, TreeNode* after)
{
    child->parent = this;
    child->prev = before;
    child->next = after;
    if (before)
        before->next = child;
    else
        firstChild = child;
    if (after)
        after->prev = child;
    else
        lastChild = child;
}

void TreeNode::RemoveChild(TreeNode* child)
{
    child->TreeNode::Detach();
}

void TreeNode::DeleteChildren()
{
    // Post-order without recursion: go down first children to a leaf, delete it (its
    // destructor detaches it), and continue from its parent, which may have become a leaf.
    TreeNode* node = firstChild;
    while (node)
    {
        while (node->firstChild)
            node = node->firstChild;
        TreeNode* up = node->parent;
        delete node;
        // Returning to the parent lets the inner loop descend into its remaining first children,
        // or delete the parent once it has none; at this node, firstChild restarts the walk with
        // the next child.
        node = up == this ? firstChild : up;
    }
}

void TreeNode::RemoveAllChildren()
{
    TreeNode* child = firstChild;
    while (child)
    {
        TreeNode* following = child->next;
        child->prev = nullptr;
        child->next = nullptr;
        child->parent = nullptr;
        child = following;
    }
    firstChild = nullptr;
    lastChild = nullptr;
}

void TreeNode::MoveChildrenTo(TreeNode* target)
{
    // AppendChild unlinks each child from this node, so firstChild advances and the children keep
    // their order at the end of target.
    while (TreeNode* child = firstChild)
        target->AppendChild(child);
}

TreeNode* TreeNode::GetRoot()
{
    TreeNode* node = this;
    while (node->parent)
        node = node->parent;
    return node;
}

TreeNode* TreeNode::GetFirstLeaf()
{
    TreeNode* node = this;
    while (node->firstChild)
        node = node->firstChild;
    return node;
}

TreeNode* TreeNode::GetLastLeaf()
{
    TreeNode* node = this;
    while (node->lastChild)
        node = node->lastChild;
    return node;
}

// Pre-order step within this node's subtree: the first child, otherwise the next sibling found by
// climbing, and null once the climb reaches this node.
TreeNode* TreeNode::NextInSubtree(const TreeNode* node) const
{
    if (node->firstChild)
        return node->firstChild;
    return NextSkippingChildren(node);
}

TreeNode* TreeNode::NextSkippingChildren(const TreeNode* node) const
{
    while (node != this)
    {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

TreeNode* TreeNode::PreviousInSubtree(const TreeNode* node) const
{
    if (node == this)
        return nullptr;
    // The pre-order predecessor is the deepest last descendant of the previous sibling, or the
    // parent when there is no previous sibling.
    if (node->prev)
        return node->prev->GetLastLeaf();
    return node->parent;
}

TreeNode* TreeNode::PreviousSkippingChildren(const TreeNode* node) const
{
    while (node != this)
    {
        if (node->prev)
            return node->prev;
        node = node->parent;
    }
    return nullptr;
}

bool TreeNode::IsAncestorOf(const TreeNode* node) const
{
    // Starts at node's parent, so a node is never its own ancestor.
    for (const TreeNode* up = node->parent; up; up = up->parent)
    {
        if (up == this)
            return true;
    }
    return false;
}

bool TreeNode::IsEarlierSiblingOf(const TreeNode* node) const
{
    for (const TreeNode* sibling = node->prev; sibling; sibling = sibling->prev)
    {
        if (sibling == this)
            return true;
    }
    return false;
}

int64_t TreeNode::CountChildren() const
{
    int64_t count = 0;
    for (const TreeNode* child = firstChild; child; child = child->next)
        ++count;
    return count;
}

int32_t TreeNode::CountDescendants() const
{
    int32_t count = 0;
    // Counts every node below this one, not this node itself.
    for (const TreeNode* node = firstChild; node; node = NextInSubtree(node))
        ++count;
    return count;
}

int64_t TreeNode::GetSiblingIndex() const
{
    int64_t index = 0;
    for (const TreeNode* sibling = prev; sibling; sibling = sibling->prev)
        ++index;
    return index;
}

int64_t TreeNode::GetDepth() const
{
    int64_t depth = 0;
    for (const TreeNode* up = parent; up; up = up->parent)
        ++depth;
    return depth;
}

} // namespace Vorn
