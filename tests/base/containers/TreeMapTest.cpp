/*
 * Exercises the intrusive AVL tree map, whose elements derive from MapLink with parent, left,
 * right, owner and balance fields. The caller picks each insertion spot through InsertRoot,
 * InsertLeft and InsertRight, and the map rebalances. InsertByKey supplies the search in key
 * order, CheckSubtree recomputes heights to check every stored balance, and ExpectValidMap
 * compares forward, backward and indexed walks with a std::multiset of the same keys. Hand-built
 * trees check particular rotations, and a randomized test mixes inserts, removals, detaches,
 * deletions and replacements over two maps.
 */
#include "base/containers/TreeMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace Vorn
{
namespace
{

struct Keyed : MapLink
{
    // live counts elements alive and destroyed counts every destructor run, so a test can see how
    // many elements a call deleted.
    static inline int live = 0;
    static inline int destroyed = 0;
    int key;
    explicit Keyed(int k) : key(k) { ++live; }
    ~Keyed() override
    {
        --live;
        ++destroyed;
    }
};

int KeyOf(const MapLink* link)
{
    return static_cast<const Keyed*>(link)->key;
}

// Inserts at the leaf where a search in key order ends (equal keys go right).
void InsertByKey(TreeMap& map, Keyed* element)
{
    // An empty map takes the element as its root; otherwise the loop descends until the chosen
    // side of a node is empty.
    if (!map.root)
    {
        map.InsertRoot(element);
        return;
    }
    MapLink* node = map.root;
    for (;;)
    {
        // Only a strictly smaller key goes left, so if keys 5 and 5 are inserted in that order,
        // the second lands to the right of the first and after it in order.
        if (element->key < KeyOf(node))
        {
            if (!node->left)
            {
                map.InsertLeft(node, element);
                return;
            }
            node = node->left;
        }
        else
        {
            if (!node->right)
            {
                map.InsertRight(node, element);
                return;
            }
            node = node->right;
        }
    }
}

// Checks parent links, owners and stored balances against the real heights; returns the height.
int CheckSubtree(const TreeMap& map, const MapLink* node, const MapLink* parent)
{
    if (!node)
        return 0;
    EXPECT_EQ(node->parent, parent);
    EXPECT_EQ(node->owner, &map);
    int leftHeight = CheckSubtree(map, node->left, node);
    int rightHeight = CheckSubtree(map, node->right, node);
    // Balance is right height minus left height: a node with only a left leaf has -1. Any value
    // outside -1..1 means a rotation was missed.
    EXPECT_EQ(node->balance, rightHeight - leftHeight) << "key " << KeyOf(node);
    EXPECT_LE(std::abs(node->balance), 1) << "key " << KeyOf(node);
    return 1 + std::max(leftHeight, rightHeight);
}

std::vector<int> InOrderKeys(const TreeMap& map)
{
    std::vector<int> keys;
    for (MapLink* node = map.GetFirst(); node; node = node->Next())
        keys.push_back(KeyOf(node));
    return keys;
}

void ExpectValidMap(const TreeMap& map, const std::multiset<int>& reference)
{
    // Keys are compared only as sorted values, so the order among several elements with equal keys
    // is not checked.
    CheckSubtree(map, map.root, nullptr);
    std::vector<int> keys = InOrderKeys(map);
    ASSERT_EQ(keys, std::vector<int>(reference.begin(), reference.end()));
    int count = map.GetCount();
    ASSERT_EQ(count, int(reference.size()));
    ASSERT_EQ(map.GetElement(count), nullptr);
    std::vector<int> backwards;
    // The backward walk with Previous, reversed, must give the same keys as the forward walk with
    // Next.
    for (MapLink* node = map.GetLast(); node; node = node->Previous())
        backwards.push_back(KeyOf(node));
    std::reverse(backwards.begin(), backwards.end());
    ASSERT_EQ(backwards, keys);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(KeyOf(map.GetElement(i)), keys[size_t(i)]);
}

void ExpectFree(const MapLink& link)
{
    EXPECT_EQ(link.parent, nullptr);
    EXPECT_EQ(link.left, nullptr);
    EXPECT_EQ(link.right, nullptr);
    EXPECT_EQ(link.owner, nullptr);
}

TEST(TreeMap, SingleAndDoubleRotationsOnInsertion)
{
    Keyed one(1), two(2), three(3);
    TreeMap ascending;
    // Adding 1, 2, 3 as a right chain makes 1 lean right by 2, and a single left rotation makes 2
    // the root with balance 0.
    ascending.InsertRoot(&one);
    ascending.InsertRight(&one, &two);
    ascending.InsertRight(&two, &three);
    EXPECT_EQ(ascending.root, &two);
    EXPECT_EQ(two.balance, 0);
    EXPECT_EQ(two.left, &one);
    EXPECT_EQ(two.right, &three);
    // RemoveAll frees all three elements so they can be built into the next tree.
    ascending.RemoveAll();

    TreeMap zigzag;
    zigzag.InsertRoot(&three);
    zigzag.InsertLeft(&three, &one);
    // 3 with left child 1, and 1 with right child 2, form a zigzag; a double rotation brings 2 up.
    zigzag.InsertRight(&one, &two);
    EXPECT_EQ(zigzag.root, &two);
    EXPECT_EQ(two.balance, 0);
    EXPECT_EQ(two.left, &one);
    EXPECT_EQ(two.right, &three);
    ExpectValidMap(zigzag, {1, 2, 3});

    // Removing the root of 2 (1, 3).
    zigzag.Remove(&two);
    ExpectFree(two);
    // The root's in-order successor 3 takes its place and keeps 1 on its left, so the new root
    // leans left with balance -1.
    EXPECT_EQ(zigzag.root, &three);
    EXPECT_EQ(three.left, &one);
    EXPECT_EQ(three.right, nullptr);
    EXPECT_EQ(three.balance, -1);
    ExpectValidMap(zigzag, {1, 3});
}

TEST(TreeMap, ReplaceRootAndWalkEnds)
{
    TreeMap map;
    std::vector<Keyed*> elements;
    std::multiset<int> reference;
    for (int k = 0; k < 20; ++k)
    {
        elements.push_back(new Keyed(k));
        // Inserting ascending keys through InsertByKey forces repeated rotations, and the
        // reference gets the same keys.
        InsertByKey(map, elements.back());
        reference.insert(k);
    }
    MapLink* oldRoot = map.root;
    // The replacement has the old root's key, so key order holds once it takes the root's place;
    // the old root is left free.
    Keyed* replacement = new Keyed(KeyOf(oldRoot));
    map.Replace(oldRoot, replacement);
    EXPECT_EQ(map.root, replacement);
    ExpectFree(*oldRoot);
    ExpectValidMap(map, reference);
    // Walking past either end yields null, and so does a negative index.
    EXPECT_EQ(map.GetLast()->Next(), nullptr);
    EXPECT_EQ(map.GetFirst()->Previous(), nullptr);
    EXPECT_EQ(map.GetElement(-1), nullptr);

    // Destroying an element leaves a valid map without it.
    int destroyedBefore = Keyed::destroyed;
    delete map.GetElement(7);
    reference.erase(reference.find(7));
    ExpectValidMap(map, reference);

    // Purge deletes the 19 elements left, making 20 destructor runs with the one deleted above.
    // oldRoot has been free since the replace and is deleted by hand.
    map.Purge();
    EXPECT_EQ(map.root, nullptr);
    EXPECT_EQ(Keyed::destroyed - destroyedBefore, 1 + 19);
    delete oldRoot;
}

TEST(TreeMap, RandomOperationsMatchMultiset)
{
    // 60 elements draw keys from 0..39, so keys repeat and the multisets hold duplicates.
    std::mt19937 random(2024);
    for (int trial = 0; trial < 30; ++trial)
    {
        TreeMap maps[2];
        std::multiset<int> reference[2];
        std::vector<Keyed*> elements;
        constexpr int kElements = 60;
        for (int i = 0; i < kElements; ++i)
            elements.push_back(new Keyed(int(random() % 40)));
        auto mapOf = [&](Keyed* e) -> int { return e->owner == &maps[0] ? 0 : e->owner == &maps[1] ? 1 : -1; };
        // Erases a single occurrence: erase(find) rather than erase(key), which would drop every
        // equal key.
        auto forget = [&](Keyed* e) {
            int m = mapOf(e);
            if (m >= 0)
                reference[m].erase(reference[m].find(e->key));
        };
        for (int step = 0; step < 600; ++step)
        {
            size_t index = random() % kElements;
            Keyed* element = elements[index];
            int m = int(random() % 2);
            // Cases 0 and 1 both insert, so inserting is twice as likely as any other operation.
            switch (random() % 6)
            {
            case 0:
            case 1:
                // Insert, moving it from wherever it was. Within one map the element must
                // leave first, since its removal can reshape the path the search walks.
                forget(element);
                if (element->owner == &maps[m])
                    element->Detach();
                InsertByKey(maps[m], element);
                reference[m].insert(element->key);
                break;
            case 2:
                // Remove goes through the element's own owner, so it is only called when the
                // element is in one of the maps.
                if (mapOf(element) >= 0)
                {
                    forget(element);
                    element->owner->Remove(element);
                    ExpectFree(*element);
                }
                break;
            case 3:
                // Detach is also applied to free elements, which must stay free.
                forget(element);
                element->Detach();
                ExpectFree(*element);
                break;
            case 4:
                // Deleting an element that is still in a map must take it out; the slot gets a new
                // free element with a random key.
                forget(element);
                delete element;
                elements[index] = new Keyed(int(random() % 40));
                break;
            case 5:
            {
                // Replace an element by a free element with the same key.
                if (mapOf(element) < 0)
                    break;
                Keyed* fresh = new Keyed(element->key);
                // Replace gives the fresh element the old one's place, including its position
                // among equal keys, so the reference multiset needs no change.
                element->owner->Replace(element, fresh);
                ExpectFree(*element);
                delete element;
                elements[index] = fresh;
                break;
            }
            }
            for (int k = 0; k < 2; ++k)
                ExpectValidMap(maps[k], reference[k]);
            // ExpectValidMap's ASSERTs only leave the helper, so the test stops here rather than
            // pile further failures onto a broken tree.
            if (HasFailure())
                return;
        }
        // Removing everything one by one keeps the map valid throughout.
        std::shuffle(elements.begin(), elements.end(), random);
        for (Keyed* element : elements)
        {
            forget(element);
            element->Detach();
            for (int k = 0; k < 2; ++k)
                ExpectValidMap(maps[k], reference[k]);
            delete element;
        }
        // Every element has been detached, so both maps end empty.
        EXPECT_EQ(maps[0].root, nullptr);
        EXPECT_EQ(maps[1].root, nullptr);
    }
}

TEST(TreeMap, LargeAscendingInsertStaysLogarithmic)
{
    TreeMap map;
    std::vector<Keyed> elements;
    // reserve keeps the vector from reallocating, so each Keyed is built in place and its address
    // stays fixed once it is linked.
    elements.reserve(4096);
    for (int k = 0; k < 4096; ++k)
        elements.emplace_back(k);
    MapLink* last = nullptr;
    for (Keyed& element : elements)
    {
        // Each new element is the largest so far and goes to the right of the previous one, which
        // as the rightmost node has no right child.
        if (last)
            map.InsertRight(last, &element);
        else
            map.InsertRoot(&element);
        last = &element;
    }
    int height = CheckSubtree(map, map.root, nullptr);
    EXPECT_LE(height, 13); // a perfectly balanced tree of 4096 elements has height 13
    // RemoveAll frees all elements before the vector destroys them.
    map.RemoveAll();
    for (const Keyed& element : elements)
        ExpectFree(element);
}

} // namespace
} // namespace Vorn
