/*
 * Suballocates a range of totalSize bytes into aligned blocks, tracked by a fixed pool of
 * UploadBlock records placed just after the allocator header in one allocation. Blocks form a
 * doubly linked list in offset order; free blocks are also on per-size-class lists, and unused
 * records wait on a spare list. Allocate takes a first fit from the request's class, or any block
 * of a higher class, and splits off the rest. Free only queues a block, and Collect or
 * CollectAfterIdle later releases queued blocks, merging each with its free neighbours.
 */
#include "backends/d3d12/UploadAllocator.h"

#include <bit>
#include <cstddef>
#include <new>

namespace Vorn
{

// Maps a size to its class: 0 below 512 bytes, then one class per power of two, clamped to the
// last class; e.g. 300 gives 0, 512 and 1000 give 1, and 4096 gives bit_width 13 - 9 = 4.
uint32_t UploadSizeClass(uint32_t size)
{
    if (size < 512)
        return 0;
    const uint32_t sizeClass = uint32_t(std::bit_width(size)) - 9; // floor(log2 size) - 8
    return sizeClass < kUploadSizeClassCount ? sizeClass : kUploadSizeClassCount - 1;
}

UploadAllocator* UploadAllocator::Create(uint32_t totalSize, uint32_t recordCount, uint32_t alignment,
                                         uint32_t freeDelay, AllocateMemoryFunction allocateMemory,
                                         ReleaseMemoryFunction releaseMemory)
{
    // The alignment must be a power of two of at least 2 so that every block size is even, which
    // leaves bit 0 of sizeAndFree free for the free flag; totalSize must be a multiple of it.
    if (alignment < 2 || !std::has_single_bit(alignment) || (totalSize & (alignment - 1)) != 0 || recordCount == 0)
        return nullptr;
    static_assert(sizeof(UploadAllocator) % alignof(UploadBlock) == 0, "records follow the header");
    const uint64_t byteCount = sizeof(UploadAllocator) + uint64_t(recordCount) * sizeof(UploadBlock);
    // A caller's allocator receives the byte count and the settings; otherwise nothrow new makes a
    // failure come back as null.
    void* memory = allocateMemory ? allocateMemory(byteCount, recordCount, alignment, freeDelay)
                                  : ::operator new(size_t(byteCount), std::nothrow);
    if (memory == nullptr)
        return nullptr;

    UploadAllocator* allocator = new (memory) UploadAllocator;
    for (UploadBlock*& head : allocator->freeLists)
        head = nullptr;
    allocator->pendingHead = nullptr;
    allocator->pendingTail = nullptr;
    allocator->totalSize = totalSize;
    allocator->recordCount = recordCount;
    allocator->alignmentMask = alignment - 1;
    allocator->freeDelay = freeDelay;
    allocator->releaseMemory = releaseMemory;
    allocator->records = reinterpret_cast<UploadBlock*>(allocator + 1);

    UploadBlock* records = allocator->records;
    // Chains every record to the next one through next, forming the spare list.
    for (uint32_t i = 0; i < recordCount; ++i)
        records[i] = UploadBlock{0, 0, nullptr, i + 1 < recordCount ? &records[i + 1] : nullptr, nullptr, nullptr, 0,
                                 nullptr};
    // Record 0 becomes the single free block, covering offset 0 up to totalSize.
    records[0].next = nullptr;
    records[0].sizeAndFree = totalSize | 1u;
    allocator->LinkFreeBlock(&records[0]);
    // The spare list starts at record 1, already chained above; a single record leaves none spare,
    // so no block can be split.
    allocator->spareRecords = recordCount > 1 ? &records[1] : nullptr;
    return allocator;
}

// No destructor runs; the memory goes to releaseMemory when one was given, otherwise to operator
// delete.
void UploadAllocator::Destroy()
{
    if (releaseMemory)
        releaseMemory(this);
    else
        ::operator delete(this);
}

UploadBlock* UploadAllocator::Allocate(uint64_t size)
{
    // Tested before the rounding, which would wrap a size within alignment - 1 of 2^64 round
    // to 0; raised in 64 bits so that a request near 4 GB cannot wrap round to a small one.
    if (size > totalSize)
        return nullptr;
    // Rounds up to the alignment: with alignment 256, a size of 1000 becomes 1024.
    const uint64_t raised = (size + alignmentMask) & ~uint64_t(alignmentMask);
    if (raised > totalSize)
        return nullptr;
    const uint32_t wanted = uint32_t(raised);
    // One class holds a range of sizes, so the blocks of the request's own class are searched one
    // by one for the first that fits.
    const uint32_t sizeClass = UploadSizeClass(wanted);
    for (UploadBlock* block = freeLists[sizeClass]; block; block = block->classNext)
        if (block->Size() >= wanted)
            return TakeBlock(block, wanted);
    // Every block of a higher class is large enough.
    for (uint32_t c = sizeClass + 1; c < kUploadSizeClassCount; ++c)
        if (freeLists[c])
            return TakeBlock(freeLists[c], wanted);
    return nullptr;
}

// Hands out the block, splitting off a free rest when that is worth a record.
UploadBlock* UploadAllocator::TakeBlock(UploadBlock* block, uint32_t size)
{
    // Unlinked before its size changes, as the size decides which class list it is on.
    UnlinkFreeBlock(block);
    const uint32_t blockSize = block->Size();
    // The whole block is handed out when the rest would fall under kUploadSplitThreshold or no
    // spare record is left; e.g. a 4096-byte block taken for 1024 bytes, with a lower threshold
    // and a spare record, leaves a free 3072-byte rest at offset + 1024.
    if (blockSize - size < kUploadSplitThreshold || spareRecords == nullptr)
    {
        size = blockSize;
    }
    else
    {
        UploadBlock* rest = spareRecords;
        spareRecords = rest->next;
        rest->offset = block->offset + size;
        rest->sizeAndFree = (blockSize - size) | 1u;
        rest->prev = block;
        rest->next = block->next;
        if (block->next)
            block->next->prev = rest;
        block->next = rest;
        LinkFreeBlock(rest);
    }
    // Storing the size alone clears bit 0, which marks the block as used.
    block->sizeAndFree = size;
    return block;
}

void UploadAllocator::LinkFreeBlock(UploadBlock* block)
{
    UploadBlock*& head = freeLists[UploadSizeClass(block->Size())];
    block->classPrev = nullptr;
    block->classNext = head;
    if (head)
        head->classPrev = block;
    head = block;
}

void UploadAllocator::UnlinkFreeBlock(UploadBlock* block)
{
    UploadBlock*& head = freeLists[UploadSizeClass(block->Size())];
    if (head == block)
        head = block->classNext;
    if (block->classPrev)
        block->classPrev->classNext = block->classNext;
    if (block->classNext)
        block->classNext->classPrev = block->classPrev;
    block->classPrev = nullptr;
    block->classNext = nullptr;
}

// Returns a record emptied by a merge to the spare list, with its size and flag set to 0.
void UploadAllocator::PushSpare(UploadBlock* record)
{
    record->prev = nullptr;
    record->next = spareRecords;
    record->sizeAndFree = 0;
    spareRecords = record;
}

// Queues the block at the tail with the full delay; it stays used until its delay runs out, e.g.
// with freeDelay 3 it is released by the third Collect.
void UploadAllocator::Free(UploadBlock* block)
{
    if (block == nullptr)
        return;
    block->delay = int32_t(freeDelay);
    block->pendingNext = nullptr;
    if (pendingTail)
        pendingTail->pendingNext = block;
    else
        pendingHead = block;
    pendingTail = block;
}

void UploadAllocator::Collect()
{
    // Tracks the last block still waiting, which becomes the new tail.
    UploadBlock* stillPending = nullptr;
    for (UploadBlock* block = pendingHead; block;)
    {
        UploadBlock* following = block->pendingNext;
        // A delay of 1 or less reaches zero or below here, so a freeDelay of 0 or 1 releases the
        // block on the next Collect.
        const int32_t delay = block->delay - 1;
        if (delay > 0)
        {
            block->delay = delay;
            stillPending = block;
        }
        else
        {
            // Every block waits the same delay and joins at the tail, so the released ones
            // always form the front of the list.
            if (pendingHead == block)
                pendingHead = following;
            block->pendingNext = nullptr;
            Release(block);
        }
        block = following;
    }
    // When every block was released, stillPending is null and the head was already moved to null
    // above, so the list ends empty.
    pendingTail = stillPending;
}

// Releases without counting down every pending block that has been through at least one Collect,
// stopping at the first block freed since the last Collect, which still holds the full freeDelay.
void UploadAllocator::CollectAfterIdle()
{
    // Delays only grow from the head to the tail of the pending list: the settled blocks are
    // its front.
    while (pendingHead && uint32_t(pendingHead->delay) < freeDelay)
    {
        UploadBlock* block = pendingHead;
        pendingHead = block->pendingNext;
        block->pendingNext = nullptr;
        Release(block);
    }
    if (pendingHead == nullptr)
        pendingTail = nullptr;
}

// Frees a block whose delay ran out, merged with whichever offset neighbours are free.
void UploadAllocator::Release(UploadBlock* block)
{
    UploadBlock* after = block->next;
    UploadBlock* before = block->prev;
    const bool afterFree = after && after->IsFree();
    const bool beforeFree = before && before->IsFree();
    if (afterFree)
        UnlinkFreeBlock(after);
    if (beforeFree)
        UnlinkFreeBlock(before);

    // Merges into the lowest free record: a free before at 0 to 256, this block at 256 to 512 and
    // a free after at 512 to 1024 become one 1024-byte block kept in before.
    UploadBlock* survivor = beforeFree ? before : block;
    uint32_t size = survivor->Size();
    if (beforeFree)
        size += block->Size();
    UploadBlock* end = block->next;
    if (afterFree)
    {
        size += after->Size();
        end = after->next;
    }
    survivor->next = end;
    if (end)
        end->prev = survivor;
    // Setting bit 0 marks the merged block free before it joins the list for its new size class.
    survivor->sizeAndFree = size | 1u;
    LinkFreeBlock(survivor);
    // Records merged away return to the spare list, so they can be used for later splits.
    if (beforeFree)
        PushSpare(block);
    if (afterFree)
        PushSpare(after);
}

} // namespace Vorn
