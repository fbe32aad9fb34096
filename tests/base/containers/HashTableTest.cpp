/*
 * Checks the intrusive HashTable: entries derive from HashEntry and sit in doubly linked bucket
 * lists chosen by hash & (bucketCount − 1). Insert takes a hash and an equality function, places
 * an entry next to any equal one, and doubles the bucket count once the entry count would pass
 * growThreshold, the bucket count times the load factor. ExpectValidTable walks every bucket to
 * confirm links, bucket back pointers and counts, and the random test compares the contents with a
 * multiset after each step.
 */
#include "base/containers/HashTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace Vorn
{
namespace
{

struct Valued : HashEntry
{
    // Valued objects alive, to see which entries the table deleted.
    static inline int live = 0;
    int value;
    // Tells apart entries with equal values; neither the hash nor the equality reads it.
    int serial;
    Valued(int v, int s) : value(v), serial(s) { ++live; }
    ~Valued() override { --live; }
};

// A deliberately weak hash so that buckets hold several distinct values.
uint32_t HashOf(int value)
{
    return uint32_t(value) * 0x9E3779B1u >> 3;
}

bool SameValue(const HashEntry* a, const HashEntry* b)
{
    return static_cast<const Valued*>(a)->value == static_cast<const Valued*>(b)->value;
}

void InsertValued(HashTable& table, Valued* entry)
{
    table.Insert(entry, HashOf(entry->value), SameValue);
}

// Every entry sits in bucket hash & (count - 1) with symmetric links; counts agree.
void ExpectValidTable(const HashTable& table)
{
    ASSERT_GT(table.bucketCount, 0);
    int total = 0;
    for (int32_t i = 0; i < table.bucketCount; ++i)
    {
        const HashBucket& bucket = table.buckets[i];
        ASSERT_EQ(bucket.table, &table);
        // An empty bucket has both ends null; a non-empty one has both set.
        ASSERT_EQ(bucket.first == nullptr, bucket.last == nullptr);
        const HashEntry* previous = nullptr;
        for (const HashEntry* entry = bucket.first; entry; entry = entry->next)
        {
            ASSERT_EQ(entry->prev, previous);
            ASSERT_EQ(entry->bucket, &bucket);
            // The stored hash masked by bucketCount − 1 must give this bucket; the mask reaches
            // every bucket only when the count is a power of two.
            ASSERT_EQ(int32_t(entry->hash & uint32_t(table.bucketCount - 1)), i);
            previous = entry;
            ++total;
        }
        ASSERT_EQ(previous, bucket.last);
    }
    ASSERT_EQ(table.entryCount, total);
    // Growth must have happened before the count went past the threshold.
    ASSERT_LE(table.entryCount, table.growThreshold);
}

// Equal values must form one run inside their bucket.
void ExpectEqualValuesAdjacent(const HashTable& table)
{
    for (int32_t i = 0; i < table.bucketCount; ++i)
    {
        // Values whose run in this bucket has ended; meeting one again means its run was split.
        std::set<int> finished;
        for (const HashEntry* entry = table.buckets[i].first; entry; entry = entry->next)
        {
            int value = static_cast<const Valued*>(entry)->value;
            ASSERT_EQ(finished.count(value), 0u) << "value " << value << " split in bucket " << i;
            if (entry->next && static_cast<const Valued*>(entry->next)->value != value)
                finished.insert(value);
        }
    }
}

TEST(HashTable, ThirtyThirdEntryDoublesTheTable)
{
    HashTable table(16, 2);
    // 16 buckets × load factor 2 = 32.
    EXPECT_EQ(table.growThreshold, 32);
    std::vector<Valued*> entries;
    for (int i = 0; i < 32; ++i)
    {
        entries.push_back(new Valued(i, i));
        InsertValued(table, entries.back());
    }
    EXPECT_EQ(table.bucketCount, 16);
    // Re-inserting a present entry removes it first and never grows.
    InsertValued(table, entries[5]);
    EXPECT_EQ(table.bucketCount, 16);
    EXPECT_EQ(table.entryCount, 32);
    // The 33rd entry would pass 32, so the buckets double to 32 and the threshold to 64.
    InsertValued(table, new Valued(32, 32));
    EXPECT_EQ(table.bucketCount, 32);
    EXPECT_EQ(table.growThreshold, 64);
    EXPECT_EQ(table.entryCount, 33);
    ExpectValidTable(table);
}

TEST(HashTable, EqualEntriesEndUpAdjacent)
{
    HashTable table(1, 100);
    Valued a(1, 0), b(2, 1), c(1, 2), d(3, 3);
    InsertValued(table, &a);
    InsertValued(table, &b);
    InsertValued(table, &d);
    // c (value 1) goes right after a, the entry with the same value, rather than at the bucket's
    // end, so d stays last.
    InsertValued(table, &c);
    const HashBucket& bucket = table.buckets[0];
    EXPECT_EQ(bucket.first, &a);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.next, &b);
    EXPECT_EQ(b.next, &d);
    EXPECT_EQ(bucket.last, &d);
    // RemoveAll only unlinks; the table's destruction deletes what it still holds, as the last
    // test shows, and these entries are on the stack.
    table.RemoveAll();
}

TEST(HashTable, GrowthKeepsOrderWithinEachOldBucket)
{
    HashTable table(4, 1);
    Valued first(0, 0), second(0, 1);
    // Hashes 1 and 5 share bucket 1 of 4 (5 & 3 = 1) but split into buckets 1 and 5 of 8 (5 & 7 =
    // 5).
    first.hash = 1;
    second.hash = 5;
    table.GetBucket(1)->Append(&first);
    table.GetBucket(5)->Append(&second);
    EXPECT_EQ(first.bucket, second.bucket);
    table.Grow();
    EXPECT_EQ(table.bucketCount, 8);
    EXPECT_EQ(first.bucket, &table.buckets[1]);
    EXPECT_EQ(second.bucket, &table.buckets[5]);
    EXPECT_EQ(table.entryCount, 2);
    ExpectValidTable(table);
    table.RemoveAll();
}

TEST(HashTable, DeletingRemovingAndPurging)
{
    Valued::live = 0;
    Valued kept(9, 0);
    {
        HashTable table(8, 2);
        for (int i = 0; i < 10; ++i)
            InsertValued(table, new Valued(i, i));
        InsertValued(table, &kept);
        EXPECT_EQ(table.entryCount, 11);
        // Deleting an entry unlinks it and lowers the table's count from 11 to 10.
        delete static_cast<Valued*>(table.GetBucket(HashOf(3))->first);
        EXPECT_EQ(table.entryCount, 10);
        // Removing through the bucket unlinks kept without deleting it.
        table.GetBucket(kept.hash)->Remove(&kept);
        EXPECT_EQ(kept.bucket, nullptr);
        EXPECT_EQ(table.entryCount, 9);
        ExpectValidTable(table);
        // Purge deletes the ten heap entries; kept was removed earlier, so one Valued stays alive.
        table.Purge();
        EXPECT_EQ(table.entryCount, 0);
        EXPECT_EQ(Valued::live, 1);
        std::vector<Valued*> freed;
        for (int i = 0; i < 10; ++i)
        {
            freed.push_back(new Valued(i, i));
            InsertValued(table, freed.back());
        }
        InsertValued(table, &kept);
        // RemoveAll clears each entry's bucket, prev and next but deletes none.
        table.RemoveAll();
        EXPECT_EQ(table.entryCount, 0);
        freed.push_back(&kept);
        for (Valued* entry : freed)
        {
            EXPECT_EQ(entry->bucket, nullptr);
            EXPECT_EQ(entry->prev, nullptr);
            EXPECT_EQ(entry->next, nullptr);
        }
        // kept is on the stack, so only the ten heap entries are deleted here.
        freed.pop_back();
        for (Valued* entry : freed)
            delete entry;
        ExpectValidTable(table);
        for (int i = 0; i < 10; ++i)
            InsertValued(table, new Valued(i, i));
    }
    // The table's destruction deleted the last ten.
    EXPECT_EQ(Valued::live, 1);
}

TEST(HashTable, DegenerateSizesStayInBounds)
{
    // Bucket counts of 0 or below, and load factors of 0, must neither index outside the bucket
    // array nor grow without end.
    const int32_t sizes[][2] = {{0, 2}, {-4, 1}, {0, 0}, {1, 0}, {3, 1}, {12, 2}};
    for (const auto& size : sizes)
    {
        HashTable table(size[0], size[1]);
        for (int i = 0; i < 100; ++i)
            InsertValued(table, new Valued(i, i));
        ExpectValidTable(table);
        EXPECT_EQ(table.entryCount, 100);
        // A loose ceiling on the bucket count shows growth stopped.
        EXPECT_LE(table.bucketCount, 256) << size[0] << ", " << size[1];
    }
}

TEST(HashTable, RandomOperationsMatchMultimap)
{
    std::mt19937 random(77);
    for (int trial = 0; trial < 20; ++trial)
    {
        // 1, 2, 4 or 8 initial buckets and a load factor from 1 to 3.
        const int32_t initialBuckets = int32_t(1) << (random() % 4);
        HashTable table(initialBuckets, 1 + int32_t(random() % 3));
        std::vector<Valued*> entries;
        for (int i = 0; i < 80; ++i)
            entries.push_back(new Valued(int(random() % 25), i));
        std::multiset<int> reference;
        int largestCount = 0;
        for (int step = 0; step < 500; ++step)
        {
            size_t index = random() % entries.size();
            Valued* entry = entries[index];
            switch (random() % 4)
            {
            case 0:
            case 1:
                // Reinsertion removes the present entry first, so the reference drops one copy of
                // its value before adding it back.
                if (entry->bucket)
                    reference.erase(reference.find(entry->value));
                InsertValued(table, entry);
                reference.insert(entry->value);
                break;
            case 2:
                if (entry->bucket)
                {
                    reference.erase(reference.find(entry->value));
                    entry->bucket->Remove(entry);
                }
                break;
            case 3:
                if (entry->bucket)
                    reference.erase(reference.find(entry->value));
                // Deleting a linked entry also unlinks it from the table; its slot gets a fresh,
                // unlinked entry.
                delete entry;
                entries[index] = new Valued(int(random() % 25), int(index));
                break;
            }
            ExpectValidTable(table);
            ExpectEqualValuesAdjacent(table);
            // Stop the trial at the first broken invariant so one fault does not flood the log.
            if (HasFailure())
                return;
            std::multiset<int> contents;
            for (int32_t b = 0; b < table.bucketCount; ++b)
            {
                for (const HashEntry* e = table.buckets[b].first; e; e = e->next)
                    contents.insert(static_cast<const Valued*>(e)->value);
            }
            ASSERT_EQ(contents, reference);
            largestCount = std::max(largestCount, table.entryCount);
        }
        // The last growth came from an entry arriving at the then threshold (half the present).
        if (table.bucketCount > initialBuckets)
        {
            EXPECT_GT(largestCount, table.growThreshold / 2);
        }
        // Unlink everything first so the table's destruction does not delete entries the loop
        // below deletes.
        table.RemoveAll();
        for (Valued* entry : entries)
            delete entry;
    }
}

} // namespace
} // namespace Vorn
