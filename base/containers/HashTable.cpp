/*
 * Keeps each bucket as a doubly linked chain of entries. Every link and unlink in a chain adjusts
 * the owning table's entryCount through the bucket's table pointer, which NewBuckets sets. Grow
 * rebuilds the chains in a doubled array, RemoveAll only drops the links, and Purge deletes the
 * entries, whose destructors unlink them.
 */
#include "base/containers/HashTable.h"

#include <cstddef>

namespace Vorn
{
namespace
{

// Clears the links so the entry reads as free; the chain ends and the entry count are left to the
// caller.
void FreeEntry(HashEntry* entry)
{
    entry->prev = nullptr;
    entry->next = nullptr;
    entry->bucket = nullptr;
}

HashBucket* NewBuckets(int32_t count, HashTable* table)
{
    HashBucket* buckets = new HashBucket[size_t(count)];
    for (int32_t i = 0; i < count; ++i)
        buckets[i].table = table;
    return buckets;
}

} // namespace

HashEntry::~HashEntry()
{
    if (bucket)
        bucket->Remove(this);
}

void HashBucket::Append(HashEntry* entry)
{
    entry->prev = last;
    entry->next = nullptr;
    if (last)
        last->next = entry;
    else
        first = entry;
    last = entry;
    entry->bucket = this;
    ++table->entryCount;
}

void HashBucket::InsertAfter(HashEntry* entry, HashEntry* after)
{
    entry->prev = after;
    entry->next = after->next;
    if (after->next)
        after->next->prev = entry;
    else
        last = entry;
    after->next = entry;
    entry->bucket = this;
    ++table->entryCount;
}

void HashBucket::Remove(HashEntry* entry)
{
    --table->entryCount;
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        first = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        last = entry->prev;
    FreeEntry(entry);
}

HashTable::HashTable(int32_t initialBucketCount, int32_t loadFactor)
{
    bucketCount = initialBucketCount < 1 ? 1 : initialBucketCount;
    // A threshold of 0 would stay 0 through every doubling and grow the table on each insertion.
    int64_t threshold = int64_t(bucketCount) * (loadFactor < 1 ? 1 : loadFactor);
    // The 64-bit product cannot overflow: for example, 65536 buckets with a load factor of 65536
    // give 2^32, which is clamped to INT32_MAX.
    growThreshold = threshold > INT32_MAX ? INT32_MAX : int32_t(threshold);
    buckets = NewBuckets(bucketCount, this);
}

HashTable::~HashTable()
{
    Purge();
    delete[] buckets;
}

void HashTable::Grow()
{
    int32_t newCount = bucketCount * 2;
    HashBucket* newBuckets = NewBuckets(newCount, this);
    // Append raises the count again for each moved entry, so the count ends at its old value.
    entryCount = 0;
    for (int32_t i = bucketCount - 1; i >= 0; --i)
    {
        HashEntry* entry = buckets[i].first;
        while (entry)
        {
            HashEntry* following = entry->next;
            FreeEntry(entry);
            // With 4 old buckets, an entry with hash 13 moves from bucket 13 & 3 = 1 to bucket 13
            // & 7 = 5.
            newBuckets[entry->hash & uint32_t(newCount - 1)].Append(entry);
            entry = following;
        }
        buckets[i].first = nullptr;
        buckets[i].last = nullptr;
    }
    delete[] buckets;
    buckets = newBuckets;
    bucketCount = newCount;
    // Doubling saturates: a threshold above INT32_MAX / 2 becomes INT32_MAX instead of
    // overflowing.
    growThreshold = growThreshold > INT32_MAX / 2 ? INT32_MAX : growThreshold * 2;
}

void HashTable::RemoveAll()
{
    for (int32_t i = bucketCount - 1; i >= 0; --i)
    {
        HashEntry* entry = buckets[i].first;
        while (entry)
        {
            HashEntry* following = entry->next;
            FreeEntry(entry);
            entry = following;
        }
        buckets[i].first = nullptr;
        buckets[i].last = nullptr;
    }
    entryCount = 0;
}

void HashTable::Purge()
{
    for (int32_t i = bucketCount - 1; i >= 0; --i)
    {
        while (buckets[i].first)
            delete buckets[i].first;
    }
    entryCount = 0;
}

} // namespace Vorn
