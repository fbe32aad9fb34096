/*
 * Tests the Direct3D 12 back end's UploadAllocator, which hands out aligned blocks of one range,
 * keeps free blocks in per-size-class lists and returns handed-back blocks only after a number of
 * Collect calls. The helpers FreeBlocksOf, SpareCount and CheckStructure read the allocator's own
 * fields (freeLists, spareRecords, records), so a test can check the layout after each step. Most
 * tests end with CheckStructure, which walks the block chain and the class lists to confirm the
 * invariants. The last test drives the allocator with random calls next to ReferenceModel, a
 * separate model of the same rules, and requires both to agree on every block handed out and on
 * every free range after each collect.
 */
#include "backends/d3d12/UploadAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace Vorn
{
namespace
{

// 2^28 bytes; SizeClassBoundaries puts this in class 17, the class the fresh range starts in.
constexpr uint32_t kUploadBufferSize = 268435456; // the back end's 256 MB upload buffer

// Deletes the allocator when the test ends, whatever it asserted.
struct AllocatorHandle
{
    // May be null when Create refused its parameters.
    UploadAllocator* allocator;
    explicit AllocatorHandle(UploadAllocator* a) : allocator(a) {}
    ~AllocatorHandle()
    {
        // Tests construct the handle before asserting the pointer is not null, so the destructor
        // must accept null.
        if (allocator)
            allocator->Destroy();
    }
    // Lets tests write allocator->Allocate as on a raw pointer; the helpers take a const
    // reference, so they are passed *allocator.allocator.
    UploadAllocator* operator->() const { return allocator; }
};

struct Range
{
    uint32_t offset;
    uint32_t size;
    // The defaulted comparison lets whole vectors of ranges be compared in EXPECT_EQ.
    bool operator==(const Range&) const = default;
};

// Collects every block in every class list and sorts them by offset, so the result does not depend
// on list order and matches ReferenceModel::FreeRanges, whose map is already ordered by offset.
std::vector<Range> FreeBlocksOf(const UploadAllocator& allocator)
{
    std::vector<Range> result;
    for (UploadBlock* head : allocator.freeLists)
        for (UploadBlock* block = head; block; block = block->classNext)
            result.push_back({block->offset, block->Size()});
    std::sort(result.begin(), result.end(), [](const Range& a, const Range& b) { return a.offset < b.offset; });
    return result;
}

uint32_t SpareCount(const UploadAllocator& allocator)
{
    uint32_t count = 0;
    // The spare list is singly linked through next.
    for (UploadBlock* record = allocator.spareRecords; record; record = record->next)
        ++count;
    return count;
}

// The structure the allocator promises: the blocks linked by prev and next cover the range in
// offset order without gaps, no two free blocks are neighbours, every free block sits in the
// list of its size class (and only free blocks do), and every record is either a block or spare.
void CheckStructure(const UploadAllocator& allocator)
{
    // One mark per record index; the walk below must see no record twice.
    std::vector<char> spare(allocator.recordCount, 0);
    size_t spareCount = 0;
    for (UploadBlock* record = allocator.spareRecords; record; record = record->next)
    {
        // The pointer difference gives the record's index. ASSERT_LT catches a pointer outside the
        // record array.
        const size_t index = size_t(record - allocator.records);
        ASSERT_LT(index, allocator.recordCount);
        // The check also ends a cycle in the spare list, which would otherwise loop for ever,
        // because a failed ASSERT returns from this function.
        ASSERT_FALSE(spare[index]) << "a spare record listed twice";
        spare[index] = 1;
        ++spareCount;
    }
    auto isSpare = [&](const UploadBlock* record) { return spare[size_t(record - allocator.records)] != 0; };
    const UploadBlock* first = nullptr;
    // Spare records are skipped because their prev holds nothing meaningful; of the rest, exactly
    // one block may have no predecessor.
    for (uint32_t i = 0; i < allocator.recordCount; ++i)
        if (!spare[i] && allocator.records[i].prev == nullptr)
        {
            ASSERT_EQ(first, nullptr) << "two blocks claim to be first";
            first = &allocator.records[i];
        }
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->offset, 0u);
    uint32_t end = 0;
    uint32_t blocks = 0;
    uint32_t freeBlocks = 0;
    for (const UploadBlock* block = first; block; block = block->next)
    {
        // Each block must start where the previous one ended, beginning at 0.
        ASSERT_EQ(block->offset, end) << "gap or overlap at block " << blocks;
        // alignmentMask is alignment - 1, so every block size is a whole number of alignment
        // units.
        ASSERT_EQ(block->Size() & allocator.alignmentMask, 0u);
        ASSERT_FALSE(isSpare(block));
        if (block->next)
        {
            ASSERT_EQ(block->next->prev, block);
            // A release merges with free neighbours, so two adjacent free blocks mean a merge was
            // missed.
            ASSERT_FALSE(block->IsFree() && block->next->IsFree()) << "free neighbours at " << block->offset;
        }
        freeBlocks += block->IsFree();
        end += block->Size();
        ++blocks;
    }
    ASSERT_EQ(end, allocator.totalSize);
    // Every record is accounted for: either a block in the chain or a spare.
    ASSERT_EQ(blocks + spareCount, allocator.recordCount);
    uint32_t listed = 0;
    for (uint32_t c = 0; c < kUploadSizeClassCount; ++c)
    {
        const UploadBlock* previous = nullptr;
        for (const UploadBlock* block = allocator.freeLists[c]; block; block = block->classNext)
        {
            ASSERT_TRUE(block->IsFree());
            // A block stays in the list of the class its current size falls in, so a block that
            // grew by merging must have moved lists.
            ASSERT_EQ(UploadSizeClass(block->Size()), c);
            // The lists are doubly linked; classPrev must point back along the walk.
            ASSERT_EQ(block->classPrev, previous);
            previous = block;
            ++listed;
        }
    }
    // The count of listed blocks must equal the count of free blocks in the chain, so a free block
    // left out of every list fails here.
    ASSERT_EQ(listed, freeBlocks);
}

TEST(UploadAllocator, SizeClassBoundaries)
{
    const struct
    {
        uint32_t size;
        uint32_t sizeClass;
    } cases[] = {{0, 0}, {256, 0}, {511, 0}, {512, 1}, {1023, 1}, {1024, 2}, {65536, 8}, {(1u << 25) - 1, 16},
                 {1u << 25, 17}, {kUploadBufferSize, 17}, {0xFFFFFF00u, 17}};
    for (const auto& c : cases)
        EXPECT_EQ(UploadSizeClass(c.size), c.sizeClass) << c.size;
}

TEST(UploadAllocator, CreateRefusesParametersThatCannotWork)
{
    // The argument order is total size, record count, alignment, free delay; an alignment of 0 is
    // refused.
    EXPECT_EQ(UploadAllocator::Create(4096, 16, 0, 3), nullptr);
    EXPECT_EQ(UploadAllocator::Create(4096, 16, 1, 3), nullptr);   // bit 0 marks free blocks
    EXPECT_EQ(UploadAllocator::Create(4096, 16, 384, 3), nullptr); // not a power of two
    EXPECT_EQ(UploadAllocator::Create(4000, 16, 256, 3), nullptr); // not a multiple of the alignment
    // A record count of 0 is refused.
    EXPECT_EQ(UploadAllocator::Create(4096, 0, 256, 3), nullptr);
}

struct CallbackLog
{
    // The callbacks are lambdas without captures, so what they receive is stored in these static
    // members.
    static inline uint64_t byteCount = 0;
    static inline uint32_t recordCount = 0, alignment = 0, freeDelay = 0, releases = 0;
    static inline void* memory = nullptr;
};

TEST(UploadAllocator, MemoryCallbacksServeCreateAndDestroy)
{
    auto allocate = [](uint64_t byteCount, uint32_t recordCount, uint32_t alignment, uint32_t freeDelay) -> void* {
        CallbackLog::byteCount = byteCount;
        CallbackLog::recordCount = recordCount;
        CallbackLog::alignment = alignment;
        CallbackLog::freeDelay = freeDelay;
        CallbackLog::memory = ::operator new(size_t(byteCount));
        return CallbackLog::memory;
    };
    auto release = [](UploadAllocator* allocator) {
        EXPECT_EQ(static_cast<void*>(allocator), CallbackLog::memory);
        ++CallbackLog::releases;
        ::operator delete(allocator);
    };
    UploadAllocator* allocator = UploadAllocator::Create(65536, 7, 64, 2, allocate, release);
    ASSERT_NE(allocator, nullptr);
    EXPECT_EQ(static_cast<void*>(allocator), CallbackLog::memory);
    // A single allocation holds the allocator followed by its array of recordCount records.
    EXPECT_EQ(CallbackLog::byteCount, sizeof(UploadAllocator) + 7 * sizeof(UploadBlock));
    EXPECT_EQ(CallbackLog::recordCount, 7u);
    EXPECT_EQ(CallbackLog::alignment, 64u);
    EXPECT_EQ(CallbackLog::freeDelay, 2u);
    EXPECT_EQ(reinterpret_cast<char*>(allocator->records), reinterpret_cast<char*>(allocator) + sizeof(UploadAllocator));
    allocator->Destroy();
    EXPECT_EQ(CallbackLog::releases, 1u);

    auto refuse = [](uint64_t, uint32_t, uint32_t, uint32_t) -> void* { return nullptr; };
    // When the allocate callback yields no memory, Create returns null.
    EXPECT_EQ(UploadAllocator::Create(65536, 7, 64, 2, refuse, release), nullptr);
}

TEST(UploadAllocator, FirstSmallAllocationOfTheUploadBuffer)
{
    AllocatorHandle allocator(UploadAllocator::Create(kUploadBufferSize, 4096, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    // One record covers the whole range, so 4095 of the 4096 records are spare.
    EXPECT_EQ(SpareCount(*allocator.allocator), 4095u);
    UploadBlock* block = allocator->Allocate(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->offset, 0u);
    // The 100 bytes are raised to the 256-byte alignment. sizeAndFree equals the plain size, so
    // the free bit, bit 0, is clear on a handed-out block.
    EXPECT_EQ(block->sizeAndFree, 256u);
    for (uint32_t c = 0; c + 1 < kUploadSizeClassCount; ++c)
        EXPECT_EQ(allocator->freeLists[c], nullptr) << c;
    // The 2^28 - 256 bytes left over are still class 17, so the split puts the rest back in that
    // list.
    const UploadBlock* rest = allocator->freeLists[17];
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->classNext, nullptr);
    EXPECT_EQ(rest->offset, 256u);
    EXPECT_EQ(rest->Size(), kUploadBufferSize - 256);
    EXPECT_EQ(block->next, rest);
    EXPECT_EQ(rest->prev, block);
    CheckStructure(*allocator.allocator);
}

// A fresh allocator over exactly the block size is one free block of that size.
TEST(UploadAllocator, SplitsOnlyForARestOfAtLeast256Bytes)
{
    // Traced through the rule: the request is raised to the alignment, and the rest splits off
    // only when it is at least 256 bytes. With 1536 bytes, 1100 is raised to 1280 and the rest of
    // 256 splits. With 1280 bytes the rest is 0, so the block is taken whole.
    const struct
    {
        uint32_t blockSize, alignment, request, handedOut;
    } cases[] = {
        {768, 256, 512, 512},    // rest 256: split
        {512, 256, 300, 512},    // raised to 512: whole
        {1280, 256, 1100, 1280}, // raised to 1280: whole
        {1536, 256, 1100, 1280}, // rest 256: split
        {512, 64, 320, 512},     // rest 192 < 256 though a multiple of the alignment: whole
        {576, 64, 320, 320},     // rest 256: split
    };
    for (const auto& c : cases)
    {
        AllocatorHandle allocator(UploadAllocator::Create(c.blockSize, 8, c.alignment, 3));
        ASSERT_NE(allocator.allocator, nullptr);
        UploadBlock* block = allocator->Allocate(c.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->offset, 0u);
        EXPECT_EQ(block->sizeAndFree, c.handedOut) << c.blockSize << " asked for " << c.request;
        std::vector<Range> rest;
        if (c.handedOut < c.blockSize)
            rest.push_back({c.handedOut, c.blockSize - c.handedOut});
        EXPECT_EQ(FreeBlocksOf(*allocator.allocator), rest) << c.blockSize << " asked for " << c.request;
        CheckStructure(*allocator.allocator);
    }
}

TEST(UploadAllocator, RequestsLargerThanTheRangeFindNothing)
{
    AllocatorHandle allocator(UploadAllocator::Create(kUploadBufferSize, 64, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    // 0xFFFFFFFF raised to the alignment in 32 bits would wrap round to 0, and so would every
    // size within alignment - 1 of 2^64 raised in 64 bits.
    for (uint64_t size : {uint64_t(kUploadBufferSize) + 1, uint64_t(0xFFFFFFFFu), uint64_t(1) << 40,
                          UINT64_MAX - 254, UINT64_MAX - 1, UINT64_MAX, UINT64_MAX - 255})
        EXPECT_EQ(allocator->Allocate(size), nullptr) << size;
    // A request of the full range takes the whole free block, so afterwards not even one byte is
    // left.
    UploadBlock* whole = allocator->Allocate(kUploadBufferSize);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->sizeAndFree, kUploadBufferSize);
    EXPECT_EQ(allocator->Allocate(1), nullptr);
    CheckStructure(*allocator.allocator);
}

TEST(UploadAllocator, AHandedBackBlockReturnsAfterTheThirdCollect)
{
    AllocatorHandle allocator(UploadAllocator::Create(4096, 8, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    UploadBlock* block = allocator->Allocate(4096);
    ASSERT_NE(block, nullptr);
    // Free only puts the block on the pending list: it is not yet free and cannot be handed out.
    allocator->Free(block);
    EXPECT_FALSE(block->IsFree());
    for (int collect = 1; collect <= 2; ++collect)
    {
        allocator->Collect();
        EXPECT_EQ(allocator->Allocate(256), nullptr) << "handed out again after collect " << collect;
        EXPECT_EQ(allocator->pendingHead, block);
        EXPECT_EQ(allocator->pendingTail, block);
    }
    // With a free delay of 3, the third collect after the Free is the one that releases the block.
    allocator->Collect();
    EXPECT_EQ(allocator->pendingHead, nullptr);
    EXPECT_EQ(allocator->pendingTail, nullptr);
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, 4096}}));
    UploadBlock* again = allocator->Allocate(4096);
    // Released whole, the same record comes back for the same request.
    EXPECT_EQ(again, block);
    CheckStructure(*allocator.allocator);
}

TEST(UploadAllocator, NeighboursHandedBackTogetherMergeAndABlockBetweenFreeOnesMergesWithBoth)
{
    AllocatorHandle allocator(UploadAllocator::Create(2048, 16, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    UploadBlock* blocks[8];
    for (UploadBlock*& block : blocks)
    {
        block = allocator->Allocate(256);
        ASSERT_NE(block, nullptr);
    }
    // The eighth 256-byte request took the last free block, so no record has been split since; a
    // merge gives a record back to the spares.
    const uint32_t sparesFull = SpareCount(*allocator.allocator);
    // Two neighbours in one frame: released by the same collect, as one block.
    allocator->Free(blocks[1]);
    allocator->Free(blocks[2]);
    allocator->Collect();
    allocator->Collect();
    EXPECT_TRUE(FreeBlocksOf(*allocator.allocator).empty());
    allocator->Collect();
    // blocks[1] and blocks[2] are released in one collect and join into 256..767 using one record,
    // so the spares grow by one.
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{256, 512}}));
    EXPECT_EQ(SpareCount(*allocator.allocator), sparesFull + 1);
    CheckStructure(*allocator.allocator);

    // blocks[3] between the free 256..767 and a free blocks[4]: all three become one.
    allocator->Free(blocks[4]);
    for (int i = 0; i < 3; ++i)
        allocator->Collect();
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{256, 512}, {1024, 256}}));
    allocator->Free(blocks[3]);
    for (int i = 0; i < 3; ++i)
        allocator->Collect();
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{256, 1024}}));
    // Three merges in all: 1 and 2 together, 4 into 3, and 3 into 1..2. Each merge frees one
    // record.
    EXPECT_EQ(SpareCount(*allocator.allocator), sparesFull + 3);
    CheckStructure(*allocator.allocator);

    // Blocks handed back in different frames leave in their own collect.
    allocator->Free(blocks[0]);
    allocator->Collect();
    allocator->Free(blocks[7]);
    allocator->Collect();
    allocator->Collect();
    // blocks[0] has now seen three collects, so it is released and merged with 256..1279 into
    // 0..1279. blocks[7] has seen two, so it is still pending.
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, 1280}}));
    EXPECT_EQ(allocator->pendingHead, blocks[7]);
    EXPECT_EQ(allocator->pendingTail, blocks[7]);
    allocator->Collect();
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, 1280}, {1792, 256}}));
    CheckStructure(*allocator.allocator);
}

TEST(UploadAllocator, AfterIdleOnlyBlocksHandedBackBeforeTheLastCollectReturn)
{
    AllocatorHandle allocator(UploadAllocator::Create(4096, 16, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    UploadBlock* blocks[4];
    for (UploadBlock*& block : blocks)
    {
        block = allocator->Allocate(1024);
        ASSERT_NE(block, nullptr);
    }
    allocator->Free(blocks[0]);
    allocator->Collect();
    allocator->Free(blocks[1]);
    allocator->Collect();
    allocator->Free(blocks[3]); // in the frame being recorded: may still be drawn from
    // blocks[0] and blocks[1] have each seen at least one collect since their Free, so they are
    // released at once and merge into 0..2047. blocks[3] was handed back after the last collect,
    // so it keeps its full delay of 3 collects.
    allocator->CollectAfterIdle();
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, 2048}}));
    EXPECT_EQ(allocator->pendingHead, blocks[3]);
    EXPECT_EQ(allocator->pendingTail, blocks[3]);
    EXPECT_EQ(blocks[3]->delay, 3);
    for (int i = 0; i < 2; ++i)
        allocator->Collect();
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, 2048}}));
    allocator->Collect();
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, 2048}, {3072, 1024}}));
    allocator->CollectAfterIdle();
    EXPECT_EQ(allocator->pendingHead, nullptr);
    EXPECT_EQ(allocator->pendingTail, nullptr);
    CheckStructure(*allocator.allocator);
}

TEST(UploadAllocator, ZeroBytesTakeTheLowestClassAndLeaveTheWholeRest)
{
    AllocatorHandle allocator(UploadAllocator::Create(kUploadBufferSize, 4096, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    UploadBlock* empty = allocator->Allocate(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->offset, 0u);
    // A zero-byte request gives a zero-size block at offset 0. The whole range is still one free
    // block, which starts at the same offset.
    EXPECT_EQ(empty->sizeAndFree, 0u);
    EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, kUploadBufferSize}}));
    CheckStructure(*allocator.allocator);

    // With a block of class 0 free, zero bytes come from it rather than from the large one.
    UploadBlock* small = allocator->Allocate(256);
    ASSERT_NE(small, nullptr);
    // guard keeps small from merging into the large free rest once it is released, so small stays
    // a 256-byte class 0 block.
    UploadBlock* guard = allocator->Allocate(256);
    ASSERT_NE(guard, nullptr);
    allocator->Free(small);
    for (int i = 0; i < 3; ++i)
        allocator->Collect();
    ASSERT_EQ(UploadSizeClass(small->Size()), 0u);
    UploadBlock* fromSmall = allocator->Allocate(0);
    ASSERT_NE(fromSmall, nullptr);
    // A zero-byte request is class 0, and the class 0 list is searched before larger classes.
    EXPECT_EQ(fromSmall->offset, small->offset);
    CheckStructure(*allocator.allocator);
}

TEST(UploadAllocator, WithEveryRecordInUseABlockIsHandedOutWhole)
{
    AllocatorHandle allocator(UploadAllocator::Create(kUploadBufferSize, 4096, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    // Each of these splits uses up one spare record; after 4095 of them none is left.
    for (uint32_t i = 0; i + 1 < 4096; ++i)
    {
        UploadBlock* block = allocator->Allocate(256);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->offset, i * 256);
        ASSERT_EQ(block->sizeAndFree, 256u);
    }
    EXPECT_EQ(allocator->spareRecords, nullptr);
    UploadBlock* last = allocator->Allocate(256);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->offset, 4095u * 256);
    // With no record left to describe a rest, the last free block is handed out whole, whatever
    // its size.
    EXPECT_EQ(last->sizeAndFree, kUploadBufferSize - 4095u * 256);
    EXPECT_EQ(allocator->Allocate(256), nullptr);
    CheckStructure(*allocator.allocator);
}

TEST(UploadAllocator, FreeOfNullIsIgnored)
{
    AllocatorHandle allocator(UploadAllocator::Create(4096, 8, 256, 3));
    ASSERT_NE(allocator.allocator, nullptr);
    allocator->Free(nullptr);
    // Handing back null puts nothing on the pending list.
    EXPECT_EQ(allocator->pendingHead, nullptr);
    allocator->Collect();
    CheckStructure(*allocator.allocator);
}

// A reference model written for the test from the allocator's rules alone: free ranges in a
// map by offset, each stamped with the time it was put in its class list (the lists are filled
// at the head, so the newest stamp of a class is its list head); a request takes the newest
// large-enough range of its own class, else the newest range of the lowest larger class; a rest
// of 256 bytes or more is split off while a spare record is left; handed-back blocks wait
// freeDelay collects and then merge with the free ranges touching them; after the GPU went idle
// those that have seen a collect since they were handed back are released at once.
class ReferenceModel
{
public:
    ReferenceModel(uint32_t totalSize, uint32_t recordCount, uint32_t alignment, uint32_t freeDelay)
        : total(totalSize), records(recordCount), alignmentMask(alignment - 1), delay(freeDelay)
    {
        // The model starts as the allocator does: one free range covering everything, stamped with
        // the first clock value.
        freeRanges[0] = {totalSize, clock++};
    }

    // The range the allocator must hand out, or none.
    bool Allocate(uint64_t size, Range* out)
    {
        // The size is checked against the total before it is raised, so the raise cannot wrap
        // round in 64 bits. For example, UINT64_MAX plus the mask would overflow.
        if (size > total)
            return false;
        const uint64_t raised = (size + alignmentMask) & ~uint64_t(alignmentMask);
        if (raised > total)
            return false;
        const uint32_t wanted = uint32_t(raised);
        const uint32_t wantedClass = UploadSizeClass(wanted);
        auto best = freeRanges.end();
        // A range of a lower class is skipped, and so is a range of the wanted class that is too
        // small. Among the ranges left, the lowest class wins, and within a class the newest stamp
        // wins, as a list filled at the head gives its newest block first.
        for (auto it = freeRanges.begin(); it != freeRanges.end(); ++it)
        {
            const uint32_t c = UploadSizeClass(it->second.size);
            if (c < wantedClass || (c == wantedClass && it->second.size < wanted))
                continue;
            if (best == freeRanges.end())
            {
                best = it;
                continue;
            }
            const uint32_t bestClass = UploadSizeClass(best->second.size);
            if (c < bestClass || (c == bestClass && it->second.stamp > best->second.stamp))
                best = it;
        }
        if (best == freeRanges.end())
            return false;
        const uint32_t offset = best->first;
        const uint32_t size32 = best->second.size;
        freeRanges.erase(best);
        // The chosen range was just erased from freeRanges but is not yet in live, hence the + 1.
        // A split needs one more record than that. With 24 records and 23 blocks counted, the
        // range is handed out whole.
        const bool spareLeft = BlockCount() + 1 < records; // the taken block still counts as one
        uint32_t handedOut = size32;
        if (size32 - wanted >= kUploadSplitThreshold && spareLeft)
        {
            handedOut = wanted;
            // The rest gets a new stamp, so it becomes the newest range of its class, as the
            // allocator puts a split rest at the head of its list.
            freeRanges[offset + wanted] = {size32 - wanted, clock++};
        }
        *out = {offset, handedOut};
        live.push_back(*out);
        return true;
    }

    void Free(const Range& range)
    {
        auto it = std::find(live.begin(), live.end(), range);
        ASSERT_NE(it, live.end());
        live.erase(it);
        // Each handed-back range starts with the full delay.
        pending.push_back({range, int32_t(delay)});
    }

    // Returns how many releases merged with a neighbour.
    int Collect() { return Release(true); }
    // Only the blocks that have seen a collect since they were handed back, without counting.
    int CollectAfterIdle() { return Release(false); }

    std::vector<Range> FreeRanges() const
    {
        std::vector<Range> result;
        for (const auto& [offset, range] : freeRanges)
            result.push_back({offset, range.size});
        return result;
    }

    // Live and pending ranges: nothing handed out may touch them.
    bool OverlapsHeld(const Range& range) const
    {
        auto overlaps = [&](const Range& other) {
            return range.offset < other.offset + other.size && other.offset < range.offset + range.size;
        };
        // The range being checked has already been pushed to live by Allocate, so one overlap is
        // always itself.
        if (std::count_if(live.begin(), live.end(), overlaps) > 1) // itself, when already recorded
            return true;
        return std::any_of(pending.begin(), pending.end(), [&](const Pending& p) { return overlaps(p.range); });
    }

    std::vector<Range> live;

private:
    struct FreeRange
    {
        uint32_t size;
        uint64_t stamp;
    };
    struct Pending
    {
        Range range;
        int32_t delay;
    };
    int Release(bool countDown)
    {
        int merges = 0;
        std::vector<Pending> stay;
        for (Pending& p : pending)
        {
            // Collect counts down first, so a delay of 3 releases at the third collect. After
            // idle, only ranges whose delay is already below the full value are due, meaning they
            // have seen a collect since their Free.
            const bool due = countDown ? --p.delay <= 0 : p.delay < int32_t(delay);
            if (!due)
            {
                stay.push_back(p);
                continue;
            }
            uint32_t offset = p.range.offset;
            uint32_t size = p.range.size;
            // The first merge is with the free range that starts where this one ends.
            auto after = freeRanges.find(offset + size);
            if (after != freeRanges.end())
            {
                size += after->second.size;
                freeRanges.erase(after);
                ++merges;
            }
            // lower_bound gives the first range at or after offset; the entry before it is the
            // only one that could end exactly at offset.
            auto before = freeRanges.lower_bound(offset);
            if (before != freeRanges.begin())
            {
                --before;
                if (before->first + before->second.size == offset)
                {
                    offset = before->first;
                    size += before->second.size;
                    freeRanges.erase(before);
                    ++merges;
                }
            }
            // The merged range is re-stamped as the newest, which matches its being put at the
            // head of its new class list.
            freeRanges[offset] = {size, clock++};
        }
        // Ranges that are not due keep their order and their counted-down delays.
        pending = stay;
        return merges;
    }

    // Each free range, live block and pending block holds one record.
    uint32_t BlockCount() const { return uint32_t(freeRanges.size() + live.size() + pending.size()); }

    uint32_t total, records, alignmentMask, delay;
    uint64_t clock = 0;
    std::map<uint32_t, FreeRange> freeRanges;
    std::vector<Pending> pending;
};

TEST(UploadAllocator, RandomRunsAgreeWithAReferenceModel)
{
    const struct
    {
        uint32_t totalSize, recordCount, alignment, freeDelay, maxLog2Size, steps;
    } configs[] = {
        {1u << 26, 4096, 256, 3, 24, 12000}, // every size class, the records never run out
        {1u << 20, 24, 256, 3, 17, 8000},    // records run out: whole blocks handed out
        {1u << 16, 256, 64, 3, 13, 8000},    // memory runs out; rests below 256 bytes stay attached
        {1u << 18, 512, 256, 1, 15, 6000},   // a delay of one collect
    };
    for (const auto& config : configs)
    {
        SCOPED_TRACE(testing::Message() << "range " << config.totalSize << ", " << config.recordCount
                                        << " records, alignment " << config.alignment);
        AllocatorHandle allocator(
            UploadAllocator::Create(config.totalSize, config.recordCount, config.alignment, config.freeDelay));
        ASSERT_NE(allocator.allocator, nullptr);
        ReferenceModel model(config.totalSize, config.recordCount, config.alignment, config.freeDelay);
        // The seed is fixed by the configuration, so a failing step number repeats from run to
        // run.
        std::mt19937 random(config.totalSize ^ config.recordCount);
        std::vector<UploadBlock*> live;
        int refusals = 0, merges = 0, unsplitTakes = 0; // unsplit: a rest of 256 or more kept
        for (uint32_t step = 0; step < config.steps; ++step)
        {
            // About 45% of steps allocate, 35% free, 16% collect and 4% collect after idle.
            const uint32_t action = random() % 100;
            if (action < 45)
            {
                // Sizes spread evenly over the powers of two, from 1 byte up (0 has its own test).
                const uint32_t log2 = random() % (config.maxLog2Size + 1);
                // The size is spread evenly over [2^log2, 2^(log2 + 1)), so small and large
                // classes are hit about equally often.
                const uint64_t size = (uint64_t(1) << log2) + random() % (uint64_t(1) << log2);
                Range expected{};
                const bool found = model.Allocate(size, &expected);
                UploadBlock* block = allocator->Allocate(size);
                ASSERT_EQ(block != nullptr, found) << "step " << step << ", " << size << " bytes";
                if (!block)
                {
                    ++refusals;
                    continue;
                }
                // The offset and size must match the model exactly, not just fit. sizeAndFree has
                // the free bit clear on a held block, so it is the plain size.
                ASSERT_EQ((Range{block->offset, block->sizeAndFree}), expected) << "step " << step;
                ASSERT_GE(uint64_t(block->sizeAndFree), size);
                ASSERT_FALSE(model.OverlapsHeld(expected)) << "step " << step;
                // Counts hand-outs whose rest above the raised request is 256 bytes or more. Such
                // a rest stays attached only when no spare record was left for a split.
                unsplitTakes += block->sizeAndFree - ((size + config.alignment - 1) & ~uint64_t(config.alignment - 1)) >=
                              kUploadSplitThreshold;
                live.push_back(block);
            }
            else if (action < 80)
            {
                if (live.empty())
                    continue;
                const size_t pick = random() % live.size();
                UploadBlock* block = live[pick];
                live.erase(live.begin() + pick);
                model.Free({block->offset, block->sizeAndFree});
                allocator->Free(block);
            }
            else if (action < 96)
            {
                merges += model.Collect();
                allocator->Collect();
                ASSERT_EQ(FreeBlocksOf(*allocator.allocator), model.FreeRanges()) << "step " << step;
            }
            else
            {
                merges += model.CollectAfterIdle();
                allocator->CollectAfterIdle();
                ASSERT_EQ(FreeBlocksOf(*allocator.allocator), model.FreeRanges()) << "step " << step;
            }
            CheckStructure(*allocator.allocator);
            // An ASSERT inside CheckStructure returns only from CheckStructure, so the test has to
            // check here to stop the run.
            if (HasFatalFailure())
                return;
        }
        // Every block handed back comes home: the range is one free block again.
        for (UploadBlock* block : live)
        {
            model.Free({block->offset, block->sizeAndFree});
            allocator->Free(block);
        }
        // All blocks were just handed back, so freeDelay collects release every one of them. The
        // merges then leave one block, which uses a single record.
        for (uint32_t i = 0; i < config.freeDelay; ++i)
        {
            merges += model.Collect();
            allocator->Collect();
        }
        EXPECT_EQ(FreeBlocksOf(*allocator.allocator), (std::vector<Range>{{0, config.totalSize}}));
        EXPECT_EQ(SpareCount(*allocator.allocator), config.recordCount - 1);
        CheckStructure(*allocator.allocator);
        // The run went through what it is meant to exercise.
        EXPECT_GT(merges, 0);
        // Ranges this small are meant to run out of memory at least once during the run.
        if (config.totalSize <= (1u << 20))
        {
            EXPECT_GT(refusals, 0);
        }
        // Only the 24-record configuration runs out of records, which is what forces blocks to be
        // handed out unsplit.
        if (config.recordCount == 24)
        {
            EXPECT_GT(unsplitTakes, 0);
        }
    }
}

} // namespace
} // namespace Vorn
