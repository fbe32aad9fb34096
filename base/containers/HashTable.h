#pragma once
// Intrusive chained hash table. Entries carry their links and their 32-bit hash; the table never
// hashes or compares: the user computes the hash, searches the bucket with its own equality and
// links the entry (Insert below follows that protocol). The bucket array doubles when a new entry
// arrives while the entry count has reached bucket count times the load factor.
#include <cstdint>

namespace Vorn
{

class HashBucket;
class HashTable;

class HashEntry
{
public:
    HashEntry* prev = nullptr;
    HashEntry* next = nullptr;
    HashBucket* bucket = nullptr; // null when in no table
    uint32_t hash = 0;

    HashEntry() = default;
    // A copy is a free entry with the same hash.
    HashEntry(const HashEntry& other) : hash(other.hash) {}
    HashEntry& operator=(const HashEntry& other)
    {
        hash = other.hash;
        return *this;
    }
    // Leaves its bucket, lowering the table's entry count.
    virtual ~HashEntry();
};

// An element of the table's bucket array.
class HashBucket
{
public:
    HashEntry* first = nullptr;
    HashEntry* last = nullptr;
    HashTable* table = nullptr;

    // The entry must be free. Each raises the table's entry count.
    void Append(HashEntry* entry);
    // Links the entry right after `after`, which is in this bucket.
    void InsertAfter(HashEntry* entry, HashEntry* after);
    // The entry must be in this bucket; it leaves free and the entry count drops.
    void Remove(HashEntry* entry);
};

class HashTable
{
public:
    int32_t entryCount = 0;
    int32_t bucketCount;   // a power of two for the mask to reach every bucket
    int32_t growThreshold; // bucket count times the load factor
    HashBucket* buckets;

    // A bucket count below 1 is taken as 1, so that the mask always addresses the array, and a
    // load factor below 1 as 1.
    HashTable(int32_t initialBucketCount, int32_t loadFactor);
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    // Deletes every entry still in the table.
    virtual ~HashTable();

    HashBucket* GetBucket(uint32_t entryHash) const { return &buckets[entryHash & uint32_t(bucketCount - 1)]; }

    // Doubles the bucket array and the threshold and re-buckets every entry by its stored hash,
    // keeping the order of entries from one old bucket.
    void Grow();
    // Frees every entry without deleting it.
    void RemoveAll();
    // Deletes every entry through its virtual destructor.
    void Purge();

    // The insertion protocol: an entry already in a bucket leaves it (and never causes a
    // growth); otherwise the table grows when at its threshold. Then the hash is stored and the
    // entry goes right after the last entry of its bucket that `equal(existing, entry)` accepts,
    // so equal entries stay adjacent, or at the end of the bucket when there is none.
    template <typename Equal>
    void Insert(HashEntry* entry, uint32_t entryHash, Equal equal)
    {
        if (entry->bucket)
            entry->bucket->Remove(entry);
        else if (entryCount >= growThreshold)
            Grow();
        entry->hash = entryHash;
        HashBucket* target = GetBucket(entryHash);
        for (HashEntry* existing = target->last; existing; existing = existing->prev)
        {
            if (equal(existing, entry))
            {
                target->InsertAfter(entry, existing);
                return;
            }
        }
        target->Append(entry);
    }
};

} // namespace Vorn
