#pragma once
// Intrusive AVL-balanced tree. The map knows no keys: the caller walks from the root in its own
// key order, finds the leaf slot for a new element and inserts it there; the map links it and
// restores the balance. Elements leave their map by themselves when destroyed.
#include <cstdint>

namespace Vorn
{

class TreeMap;

class MapLink
{
public:
    MapLink* parent = nullptr;
    MapLink* left = nullptr;
    MapLink* right = nullptr;
    TreeMap* owner = nullptr; // null when in no map
    int32_t balance = 0;      // height(right subtree) - height(left subtree): -1, 0 or +1

    MapLink() = default;
    // A copy is a free element: map membership is never copied.
    MapLink(const MapLink&) {}
    MapLink& operator=(const MapLink&) { return *this; }
    virtual ~MapLink();

    // Removes the element from its map, when it is in one.
    virtual void Detach();

    // In-order successor and predecessor; null at the ends.
    MapLink* Next() const;
    MapLink* Previous() const;
};

class TreeMap
{
public:
    MapLink* root = nullptr;

    TreeMap() = default;
    TreeMap(const TreeMap&) = delete;
    TreeMap& operator=(const TreeMap&) = delete;
    // Frees the elements still in the map without deleting them.
    ~TreeMap() { RemoveAll(); }

    // Each insertion first removes the element from any map it is in. InsertRoot needs an empty
    // map; InsertLeft/InsertRight need `parent` in this map with that child slot empty.
    void InsertRoot(MapLink* element);
    void InsertLeft(MapLink* parent, MapLink* element);
    void InsertRight(MapLink* parent, MapLink* element);
    // Takes the element out, rebalancing, and clears its links.
    void Remove(MapLink* element);
    // Puts `replacement` (first removed from any map) in old's place with old's children and
    // balance; old becomes free.
    void Replace(MapLink* old, MapLink* replacement);
    // Frees every element without deleting it.
    void RemoveAll();
    // Deletes every element through its virtual destructor.
    void Purge();

    // The first and last elements in order, null when empty.
    MapLink* GetFirst() const;
    MapLink* GetLast() const;
    // Counting and indexing walk the tree in order.
    int GetCount() const;
    // Null when the index is not below the count.
    MapLink* GetElement(int index) const;

private:
    void Insert(MapLink* parent, MapLink* element, int dir);
    void RebalanceAfterInsert(MapLink* q, int dir);
    // Unlinks a node with at most one child, which takes its place, and rebalances upward.
    void UnlinkWithRebalance(MapLink* node);
    // Points whatever referred to `from` (its parent's child pointer or the root) at `to`.
    void ReplaceInParent(MapLink* from, MapLink* to, MapLink* parent);
    MapLink* RotateLeft(MapLink* q);
    MapLink* RotateRight(MapLink* q);
    MapLink* RotateRightLeft(MapLink* q);
    MapLink* RotateLeftRight(MapLink* q);
};

} // namespace Vorn
