/*
 * Links and unlinks AVL nodes and keeps their balance factors. Insertion walks up from the new
 * leaf's parent until a balance returns to 0 or a rotation restores the subtree's earlier height.
 * Removal swaps a two-child node with its in-order successor, so UnlinkWithRebalance only unlinks
 * nodes with at most one child, then walks up until a height stops shrinking. Each rotation sets
 * the balances of the nodes it moves, based on the case the walk hands it.
 */
#include "base/containers/TreeMap.h"

namespace Vorn
{
namespace
{

void ClearLinks(MapLink* element)
{
    element->parent = nullptr;
    element->left = nullptr;
    element->right = nullptr;
    element->owner = nullptr;
}

// Recurses into both children before ClearLinks, because ClearLinks nulls the pointers the
// recursion needs; the recursion depth is the tree's height.
void ClearSubtree(MapLink* node)
{
    if (!node)
        return;
    ClearSubtree(node->left);
    ClearSubtree(node->right);
    ClearLinks(node);
}

void DeleteSubtree(MapLink* node)
{
    if (!node)
        return;
    DeleteSubtree(node->left);
    DeleteSubtree(node->right);
    // Clearing owner first keeps ~MapLink's Detach from calling Remove on a map that is being torn
    // down.
    node->owner = nullptr;
    delete node;
}

MapLink* Leftmost(MapLink* node)
{
    while (node->left)
        node = node->left;
    return node;
}

MapLink* Rightmost(MapLink* node)
{
    while (node->right)
        node = node->right;
    return node;
}

} // namespace

MapLink::~MapLink()
{
    // Not the virtual call: a derived override is already gone at this point.
    MapLink::Detach();
}

void MapLink::Detach()
{
    if (owner)
        owner->Remove(this);
}

// Without a right subtree, climbs while coming from a right child; the first parent reached from
// the left is the successor, and a null parent means this element was the last.
MapLink* MapLink::Next() const
{
    if (right)
        return Leftmost(right);
    const MapLink* node = this;
    while (node->parent && node == node->parent->right)
        node = node->parent;
    return node->parent;
}

MapLink* MapLink::Previous() const
{
    if (left)
        return Rightmost(left);
    const MapLink* node = this;
    while (node->parent && node == node->parent->left)
        node = node->parent;
    return node->parent;
}

void TreeMap::ReplaceInParent(MapLink* from, MapLink* to, MapLink* parent)
{
    if (!parent)
        root = to;
    else if (parent->left == from)
        parent->left = to;
    else
        parent->right = to;
}

// Called only with q at balance +2 and r as its right child, so q's old balance is never read.
// With r at +1 both end at 0; with r at 0, which happens only on removal, r ends at -1 and q at
// +1.
MapLink* TreeMap::RotateLeft(MapLink* q)
{
    MapLink* r = q->right;
    MapLink* parent = q->parent;
    q->right = r->left;
    if (r->left)
        r->left->parent = q;
    r->left = q;
    q->parent = r;
    r->parent = parent;
    ReplaceInParent(q, r, parent);
    r->balance -= 1;
    q->balance = -r->balance;
    return r;
}

// Mirror of RotateLeft for q at -2: r at -1 leaves both at 0, while r at 0 gives r +1 and q -1.
MapLink* TreeMap::RotateRight(MapLink* q)
{
    MapLink* r = q->left;
    MapLink* parent = q->parent;
    q->left = r->right;
    if (r->right)
        r->right->parent = q;
    r->right = q;
    q->parent = r;
    r->parent = parent;
    ReplaceInParent(q, r, parent);
    r->balance += 1;
    q->balance = -r->balance;
    return r;
}

// For q at +2 whose right child leans left, x = r->left becomes the top, and x's old balance a
// decides which side lost height: a = +1 gives q -1 and r 0, while a = -1 gives q 0 and r +1.
MapLink* TreeMap::RotateRightLeft(MapLink* q)
{
    MapLink* r = q->right;
    MapLink* x = r->left;
    MapLink* parent = q->parent;
    int32_t a = x->balance;
    q->right = x->left;
    if (x->left)
        x->left->parent = q;
    r->left = x->right;
    if (x->right)
        x->right->parent = r;
    x->left = q;
    x->right = r;
    q->parent = x;
    r->parent = x;
    x->parent = parent;
    ReplaceInParent(q, x, parent);
    q->balance = a > 0 ? -a : 0;
    r->balance = a < 0 ? -a : 0;
    x->balance = 0;
    return x;
}

// Mirror of RotateRightLeft: with a = -1, q gets +1 and r 0; with a = +1, q gets 0 and r -1.
MapLink* TreeMap::RotateLeftRight(MapLink* q)
{
    MapLink* r = q->left;
    MapLink* x = r->right;
    MapLink* parent = q->parent;
    int32_t a = x->balance;
    q->left = x->right;
    if (x->right)
        x->right->parent = q;
    r->right = x->left;
    if (x->left)
        x->left->parent = r;
    x->right = q;
    x->left = r;
    q->parent = x;
    r->parent = x;
    x->parent = parent;
    ReplaceInParent(q, x, parent);
    q->balance = a < 0 ? -a : 0;
    r->balance = a > 0 ? -a : 0;
    x->balance = 0;
    return x;
}

void TreeMap::InsertRoot(MapLink* element)
{
    if (element->owner)
        element->owner->Remove(element);
    element->owner = this;
    element->balance = 0;
    root = element;
}

void TreeMap::InsertLeft(MapLink* parent, MapLink* element)
{
    Insert(parent, element, -1);
}

void TreeMap::InsertRight(MapLink* parent, MapLink* element)
{
    Insert(parent, element, +1);
}

void TreeMap::Insert(MapLink* parent, MapLink* element, int dir)
{
    if (element->owner)
        element->owner->Remove(element);
    element->owner = this;
    element->balance = 0;
    element->parent = parent;
    if (dir < 0)
        parent->left = element;
    else
        parent->right = element;
    RebalanceAfterInsert(parent, dir);
}

// Example: inserting 1, 2, 3 in that order makes q = 2 lean +1 when 3 arrives; its parent 1 then
// reaches +2 with dir +1, and RotateLeft(1) puts 2 on top with both balances at 0.
void TreeMap::RebalanceAfterInsert(MapLink* q, int dir)
{
    q->balance += dir;
    if (q->balance == 0)
        return; // the other side was the taller one: the height of q is unchanged
    // Inside the loop, q has just grown one level taller and its balance equals dir, so dir
    // separates the straight case (single rotation) from the zigzag case (double rotation).
    for (MapLink* s = q->parent; s; q = s, s = s->parent)
    {
        int c = q == s->left ? -1 : +1;
        s->balance += c;
        // s leaned the other way and is now level, so its height is unchanged and nothing above it
        // moves.
        if (s->balance == 0)
            return;
        if (s->balance == 2 * c)
        {
            if (c < 0)
            {
                if (dir < 0)
                    RotateRight(s);
                else
                    RotateLeftRight(s);
            }
            else
            {
                if (dir > 0)
                    RotateLeft(s);
                else
                    RotateRightLeft(s);
            }
            // Either rotation brings the subtree back to its height before the insertion, so the
            // walk stops.
            return;
        }
        dir = c;
    }
}

void TreeMap::UnlinkWithRebalance(MapLink* node)
{
    // Remove passes only nodes with at most one child, so that child, or null, takes the node's
    // place.
    MapLink* child = node->left ? node->left : node->right;
    MapLink* s = node->parent;
    if (child)
        child->parent = s;
    if (!s)
    {
        root = child;
        return;
    }
    // d: the balance change of s when its side that held `node` got shorter.
    int d;
    if (s->left == node)
    {
        s->left = child;
        d = +1;
    }
    else
    {
        s->right = child;
        d = -1;
    }
    for (;;)
    {
        s->balance += d;
        // s was level before, so its height is unchanged and the walk stops; a balance of 0 falls
        // through as a shrunken subtree.
        if (s->balance == 1 || s->balance == -1)
            return;
        MapLink* top = s;
        if (s->balance == -2)
        {
            MapLink* l = s->left;
            // A left child leaning right needs the double rotation, which shortens the subtree, so
            // the walk goes on.
            if (l->balance > 0)
                top = RotateLeftRight(s);
            else
            {
                // Read before the rotation rewrites l->balance: a level l means the single
                // rotation keeps the subtree's height.
                bool heightKept = l->balance == 0;
                top = RotateRight(s);
                if (heightKept)
                    return;
            }
        }
        else if (s->balance == 2)
        {
            MapLink* r = s->right;
            if (r->balance < 0)
                top = RotateRightLeft(s);
            else
            {
                bool heightKept = r->balance == 0;
                top = RotateLeft(s);
                if (heightKept)
                    return;
            }
        }
        // The subtree under `top` got shorter: carry the change to its parent.
        MapLink* parent = top->parent;
        if (!parent)
            return;
        d = parent->left == top ? +1 : -1;
        s = parent;
    }
}

void TreeMap::Remove(MapLink* element)
{
    if (element->left && element->right)
    {
        // The successor has no left child, so UnlinkWithRebalance can take it out; it then takes
        // element's place with element's children and balance, leaving the in-order sequence
        // unchanged.
        MapLink* successor = Leftmost(element->right);
        UnlinkWithRebalance(successor);
        // Rebalancing may have rotated `element`: read its links only now.
        MapLink* parent = element->parent;
        successor->parent = parent;
        successor->left = element->left;
        successor->right = element->right;
        successor->balance = element->balance;
        ReplaceInParent(element, successor, parent);
        if (successor->left)
            successor->left->parent = successor;
        if (successor->right)
            successor->right->parent = successor;
    }
    else
        UnlinkWithRebalance(element);
    element->parent = nullptr;
    element->left = nullptr;
    element->right = nullptr;
    element->owner = nullptr;
}

void TreeMap::Replace(MapLink* old, MapLink* replacement)
{
    if (old == replacement)
        return;
    // Removing replacement first may rotate nodes around old, so old's links are read only
    // afterwards.
    if (replacement->owner)
        replacement->owner->Remove(replacement);
    MapLink* parent = old->parent;
    replacement->parent = parent;
    replacement->left = old->left;
    replacement->right = old->right;
    replacement->balance = old->balance;
    replacement->owner = this;
    // No rebalance is needed because the shape and the balances stay as they were.
    ReplaceInParent(old, replacement, parent);
    if (replacement->left)
        replacement->left->parent = replacement;
    if (replacement->right)
        replacement->right->parent = replacement;
    ClearLinks(old);
}

void TreeMap::RemoveAll()
{
    ClearSubtree(root);
    root = nullptr;
}

void TreeMap::Purge()
{
    MapLink* top = root;
    root = nullptr;
    DeleteSubtree(top);
}

MapLink* TreeMap::GetFirst() const
{
    return root ? Leftmost(root) : nullptr;
}

MapLink* TreeMap::GetLast() const
{
    return root ? Rightmost(root) : nullptr;
}

int TreeMap::GetCount() const
{
    int count = 0;
    // Walks every element through Next, so the cost grows with the count.
    for (MapLink* node = GetFirst(); node; node = node->Next())
        ++count;
    return count;
}

MapLink* TreeMap::GetElement(int index) const
{
    if (index < 0)
        return nullptr;
    MapLink* node = GetFirst();
    for (; node && index > 0; --index)
        node = node->Next();
    return node;
}

} // namespace Vorn
