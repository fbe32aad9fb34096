#pragma once
// Offset allocator over one contiguous range (the Direct3D 12 back end's persistently mapped
// upload buffer) whose blocks come back only after a delay counted in Collect calls, so that
// memory still read by frames in flight is never handed out again. It knows nothing of the GPU.
//
// Free blocks sit in 18 lists by size class and merge with free neighbours when released; every
// block record is preallocated, so nothing allocates after Create. Single-threaded.
#include <cstdint>

namespace Vorn
{

constexpr uint32_t kUploadSizeClassCount = 18;
// A free block is split only when the rest is at least this large (whatever the alignment).
constexpr uint32_t kUploadSplitThreshold = 256;

// One block of the range (free, handed out or pending), or a spare record describing none.
struct UploadBlock
{
    uint32_t offset;            // start of the block in the range
    uint32_t sizeAndFree;       // size in bytes (a multiple of the alignment), bit 0 set when free
    UploadBlock* prev;          // neighbour at lower offsets, null for the first
    UploadBlock* next;          // neighbour at higher offsets, null for the last; spare: next spare
    UploadBlock* classPrev;     // links in the size-class list of a free block
    UploadBlock* classNext;
    int32_t delay;              // Collect calls left for a handed-back block
    UploadBlock* pendingNext;   // link in the pending list

    uint32_t Size() const { return sizeAndFree & ~1u; }
    bool IsFree() const { return (sizeAndFree & 1u) != 0; }
};

// Size class of a block size: floor(log2 size) - 8 clamped to 0..17 (0 for size 0), so class 0
// holds sizes below 512, class k sizes from 2^(k+8) to 2^(k+9) - 1, class 17 all from 32 MB up.
uint32_t UploadSizeClass(uint32_t size);

class UploadAllocator
{
public:
    // Memory callbacks: allocateMemory(byte count, recordCount, alignment, freeDelay) returns
    // memory for the header and its records, or null; releaseMemory(allocator) gives it back.
    using AllocateMemoryFunction = void* (*)(uint64_t byteCount, uint32_t recordCount, uint32_t alignment,
                                             uint32_t freeDelay);
    using ReleaseMemoryFunction = void (*)(UploadAllocator* allocator);

    // An allocator over [0, totalSize) with recordCount block records. Null when no memory could
    // be had or the parameters cannot work: alignment must be a power of two of at least 2 (bit 0
    // of a size marks it free), totalSize a multiple of it, recordCount at least 1. Without
    // allocateMemory the memory comes from plain allocation.
    [[nodiscard]] static UploadAllocator* Create(uint32_t totalSize, uint32_t recordCount, uint32_t alignment,
                                                 uint32_t freeDelay, AllocateMemoryFunction allocateMemory = nullptr,
                                                 ReleaseMemoryFunction releaseMemory = nullptr);
    // Gives the memory of Create back; the allocator is gone afterwards.
    void Destroy();

    // A block of at least size bytes (raised to the alignment), still owned by the allocator's
    // records; null when no free block is large enough.
    [[nodiscard]] UploadBlock* Allocate(uint64_t size);
    // Hands a block back; it stays untouched until the freeDelay-th Collect from now releases it.
    // A null block is ignored.
    void Free(UploadBlock* block);
    // Counts down the handed-back blocks and releases those whose delay has run out, merging
    // each with its free neighbours. Called once per frame.
    void Collect();
    // For when the GPU has finished every submitted frame: releases at once the blocks that have
    // seen a Collect since they were handed back. Those handed back since the last Collect stay
    // pending with their full delay, as the frame being recorded may still draw from them.
    void CollectAfterIdle();

    UploadBlock* freeLists[kUploadSizeClassCount]; // heads of the free lists by size class
    UploadBlock* spareRecords;                     // records describing no block, linked by next
    UploadBlock* pendingHead;                      // handed-back blocks in the order of Free
    UploadBlock* pendingTail;
    uint32_t totalSize;
    uint32_t recordCount;
    uint32_t alignmentMask;                        // alignment - 1
    uint32_t freeDelay;                            // Collect calls a handed-back block waits
    ReleaseMemoryFunction releaseMemory;           // null: plain deallocation
    UploadBlock* records;                          // recordCount records, right after this header

private:
    UploadAllocator() = default;
    UploadBlock* TakeBlock(UploadBlock* block, uint32_t size);
    void LinkFreeBlock(UploadBlock* block);
    void UnlinkFreeBlock(UploadBlock* block);
    void PushSpare(UploadBlock* record);
    void Release(UploadBlock* block);
};

} // namespace Vorn
