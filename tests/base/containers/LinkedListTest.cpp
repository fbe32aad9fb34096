/*
 * Exercises the intrusive doubly linked list. Elements derive from ListLink and carry their own
 * prev, next and owner, so inserting an element into one list takes it out of any other. The list
 * itself can delete, free or drop its elements. Values reads element values front to back,
 * ExpectValidList checks the links and the index-based lookups, and ExpectFree checks that a link
 * belongs to no list. A randomized test drives the same operations on three lists and on std::list
 * references and compares them after every step.
 */
#include "base/containers/LinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

namespace Vorn
{
namespace
{

struct Item : ListLink
{
    // Counts Items constructed minus Items destroyed across all tests, so a test can reset it and
    // then see whether a list deleted its elements or only unlinked them.
    static inline int live = 0;
    int value;
    explicit Item(int v) : value(v) { ++live; }
    ~Item() override { --live; }
};

// Assumes every link in the list is an Item, since each link is cast to Item without a check.
std::vector<int> Values(const LinkedList& list)
{
    std::vector<int> values;
    for (ListLink* link = list.first; link; link = link->next)
        values.push_back(static_cast<Item*>(link)->value);
    return values;
}

// Link symmetry, end markers, owners, and the walking operations against a plain count.
void ExpectValidList(const LinkedList& list)
{
    // An empty list has both ends null and a non-empty one has neither; the ASSERTs end the helper
    // at the first broken rule, so later steps never follow a bad pointer.
    ASSERT_EQ(list.first == nullptr, list.last == nullptr);
    if (list.first)
    {
        ASSERT_EQ(list.first->prev, nullptr);
        ASSERT_EQ(list.last->next, nullptr);
    }
    int count = 0;
    const ListLink* previous = nullptr;
    for (ListLink* link = list.first; link; link = link->next)
    {
        ASSERT_EQ(link->owner, &list);
        ASSERT_EQ(link->prev, previous);
        // GetIndex, GetElement at the same count and FindLast from any link must agree with the
        // plain walk, so every walking operation is checked at every position.
        ASSERT_EQ(link->GetIndex(), count);
        ASSERT_EQ(list.GetElement(count), link);
        ASSERT_EQ(link->FindLast(), list.last);
        previous = link;
        ++count;
    }
    ASSERT_EQ(previous, list.last);
    ASSERT_EQ(list.GetCount(), count);
    // One past the last index has no element, so GetElement returns null there.
    ASSERT_EQ(list.GetElement(count), nullptr);
}

void ExpectFree(const ListLink& link)
{
    EXPECT_EQ(link.prev, nullptr);
    EXPECT_EQ(link.next, nullptr);
    EXPECT_EQ(link.owner, nullptr);
}

TEST(LinkedList, InsertionsMoveElementsBetweenLists)
{
    LinkedList a;
    LinkedList b;
    Item* items[4];
    for (int i = 0; i < 4; ++i)
    {
        items[i] = new Item(i);
        a.Append(items[i]);
    }
    // Appending an element that is already in a moves it: a loses 1 and keeps its order, and b
    // gains 1.
    b.Append(items[1]);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Values(b), (std::vector<int>{1}));
    // items[3] is already last, so appending it again leaves a unchanged.
    a.Append(items[3]);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 2, 3}));
    a.Prepend(items[3]);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 0, 2}));
    // A null position means the end for InsertBefore and the front for InsertAfter, so 1 goes to
    // the back here and to the front on the next call.
    a.InsertBefore(items[1], nullptr);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 0, 2, 1}));
    a.InsertAfter(items[1], nullptr);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 0, 2}));
    // Moves within one list: from 1, 3, 0, 2 the 2 leaves its place and goes in before 3, giving
    // 1, 2, 3, 0; the next call then moves 1 after 0.
    a.InsertBefore(items[2], items[3]);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 0}));
    a.InsertAfter(items[1], items[0]);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 3, 0, 1}));
    // Inserting an element after itself leaves the list as it was.
    a.InsertAfter(items[3], items[3]);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 3, 0, 1}));
    ExpectValidList(a);
    ExpectValidList(b);
    EXPECT_EQ(b.first, nullptr);
}

TEST(LinkedList, DestructionDeletesRemoveAllFrees)
{
    // live is static and shared with other tests, so it starts from zero here; kept lives on the
    // stack and stays counted.
    Item::live = 0;
    Item kept(7);
    {
        LinkedList list;
        for (int i = 0; i < 5; ++i)
            list.Append(new Item(i));
        // Five heap items plus kept. Leaving the scope destroys the list, which deletes all five
        // and leaves only kept alive.
        EXPECT_EQ(Item::live, 6);
    }
    EXPECT_EQ(Item::live, 1);
    {
        LinkedList list;
        list.Append(&kept);
        // RemoveAll only unlinks: kept is not deleted, is left free, and the live count stays at
        // 1.
        list.RemoveAll();
        EXPECT_EQ(list.first, nullptr);
        EXPECT_EQ(list.last, nullptr);
    }
    ExpectFree(kept);
    EXPECT_EQ(Item::live, 1);

    LinkedList list;
    for (int i = 0; i < 3; ++i)
        list.Append(new Item(i));
    // Deleting an element while it is in a list takes it out of the list, so 0, 2 remain with
    // valid links.
    delete list.GetElement(1);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2}));
    ExpectValidList(list);
    // Unlike RemoveAll, Purge deletes the two remaining items.
    list.Purge();
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(Item::live, 1);
}

TEST(LinkedList, RandomOperationsMatchStdList)
{
    // The fixed seed makes every run replay the same 30 trials of 500 steps.
    std::mt19937 random(99);
    constexpr int kItems = 24;
    constexpr int kLists = 3;
    for (int trial = 0; trial < 30; ++trial)
    {
        LinkedList lists[kLists];
        std::list<int> reference[kLists];
        std::vector<Item*> items;
        // Each value belongs to exactly one item, so std::list::remove by value takes just that
        // item out of the reference.
        for (int i = 0; i < kItems; ++i)
            items.push_back(new Item(i));
        // Where each item is in the reference: list number, or -1 when free.
        auto findIn = [&](int value) -> int {
            for (int l = 0; l < kLists; ++l)
            {
                if (std::find(reference[l].begin(), reference[l].end(), value) != reference[l].end())
                    return l;
            }
            return -1;
        };
        auto takeOut = [&](int value) {
            int l = findIn(value);
            if (l >= 0)
                reference[l].remove(value);
        };
        for (int step = 0; step < 500; ++step)
        {
            int value = int(random() % kItems);
            int l = int(random() % kLists);
            Item* item = items[size_t(value)];
            int other = int(random() % kItems);
            // A position is used only when other is currently in the chosen list. Otherwise it is
            // null, which InsertBefore treats as the end and InsertAfter as the front, matching
            // the reference iterators below.
            Item* position = findIn(other) == l ? items[size_t(other)] : nullptr;
            switch (random() % 7)
            {
            case 0:
                takeOut(value);
                lists[l].Append(item);
                reference[l].push_back(value);
                break;
            case 1:
                takeOut(value);
                lists[l].Prepend(item);
                reference[l].push_front(value);
                break;
            case 2:
            {
                // An insert relative to the item itself is skipped: the reference would first lose
                // the item and then fail to find the position.
                if (position == item)
                    break;
                takeOut(value);
                lists[l].InsertBefore(item, position);
                auto at = position ? std::find(reference[l].begin(), reference[l].end(), other) : reference[l].end();
                reference[l].insert(at, value);
                break;
            }
            case 3:
            {
                if (position == item)
                    break;
                takeOut(value);
                lists[l].InsertAfter(item, position);
                auto at = position ? std::next(std::find(reference[l].begin(), reference[l].end(), other))
                                   : reference[l].begin();
                reference[l].insert(at, value);
                break;
            }
            case 4:
                // Remove is only called for an element of this very list; case 5 covers unlinking
                // from any list or from none.
                if (findIn(value) == l)
                {
                    lists[l].Remove(item);
                    takeOut(value);
                    ExpectFree(*item);
                }
                break;
            case 5:
                // Unlink is also applied to free items, which must stay free.
                item->Unlink();
                takeOut(value);
                break;
            case 6:
                // Replace the element by a fresh one: destruction must unlink it.
                delete item;
                takeOut(value);
                items[size_t(value)] = new Item(value);
                break;
            }
            for (int k = 0; k < kLists; ++k)
            {
                ExpectValidList(lists[k]);
                ASSERT_EQ(Values(lists[k]), std::vector<int>(reference[k].begin(), reference[k].end()));
            }
        }
        // RemoveAll frees every item so the loop below can delete them itself; each item must then
        // be free, whatever the steps left behind.
        for (int k = 0; k < kLists; ++k)
            lists[k].RemoveAll();
        for (Item* item : items)
        {
            ExpectFree(*item);
            delete item;
        }
    }
}

} // namespace
} // namespace Vorn
