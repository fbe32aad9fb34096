/*
 * Checks InlineArray, which keeps up to N elements inside the object and moves them to a heap
 * block once more are needed, and PointerArray, which starts with no block. The tests pin capacity
 * growth sequences, when the inline room is in use, how SetCount and Grow jump to large requests,
 * element construction and destruction order, appending an element of the array itself while
 * growing, string moves on growth, and alignment of over-aligned types. A random test compares
 * each operation with std::vector.
 */
#include "base/containers/InlineArray.h"
#include "base/text/InlineString.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

template <typename Array>
bool UsesInlineRoom(const Array& array)
{
    // The items pointer lies inside the array object exactly when the elements are in the inline
    // room.
    auto begin = reinterpret_cast<const char*>(&array);
    auto items = reinterpret_cast<const char*>(array.items);
    return items >= begin && items < begin + sizeof(Array);
}

// The distinct capacities an array passes through while elements are appended one at a time.
template <typename T, int N>
std::vector<int32_t> CapacitiesWhileAppending(int appends)
{
    InlineArray<T, N> array;
    std::vector<int32_t> seen{array.capacity};
    for (int i = 0; i < appends; ++i)
    {
        array.Append(T());
        if (array.capacity != seen.back())
            seen.push_back(array.capacity);
    }
    return seen;
}

TEST(InlineArray, GrowthSequences)
{
    // The sequence from 4 onward is the same for int32_t with N = 0, float with N = 4 and
    // std::string with N = 0, so the element type does not change it.
    EXPECT_EQ((CapacitiesWhileAppending<int32_t, 0>(100)), (std::vector<int32_t>{0, 4, 8, 12, 20, 32, 48, 72, 108}));
    EXPECT_EQ((CapacitiesWhileAppending<int32_t, 8>(50)), (std::vector<int32_t>{8, 16, 24, 36, 56}));
    EXPECT_EQ((CapacitiesWhileAppending<int32_t, 16>(70)), (std::vector<int32_t>{16, 32, 48, 72}));
    EXPECT_EQ((CapacitiesWhileAppending<float, 4>(30)), (std::vector<int32_t>{4, 8, 12, 20, 32}));
    EXPECT_EQ((CapacitiesWhileAppending<std::string, 0>(30)), (std::vector<int32_t>{0, 4, 8, 12, 20, 32}));
}

TEST(InlineArray, PointerArrayGrowsFromNothing)
{
    int target[21];
    PointerArray<int> pointers;
    // An empty PointerArray owns no block at all.
    EXPECT_EQ(pointers.items, nullptr);
    EXPECT_EQ(pointers.capacity, 0);
    for (int i = 0; i < 5; ++i)
        pointers.Append(&target[i]);
    EXPECT_EQ(pointers.capacity, 8);
    for (int i = 5; i < 21; ++i)
        pointers.Append(&target[i]);
    EXPECT_EQ(pointers.capacity, 32);
    ASSERT_EQ(pointers.count, 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(pointers[i], &target[i]);
}

TEST(InlineArray, InlineRoomHoldsUpToNElements)
{
    InlineArray<int32_t, 8> array;
    for (int i = 0; i < 8; ++i)
    {
        array.Append(i * 3);
        EXPECT_TRUE(UsesInlineRoom(array));
    }
    array.Append(24);
    EXPECT_FALSE(UsesInlineRoom(array));
    // The ninth element moves the array to a heap block of 16, keeping the first eight in order.
    EXPECT_EQ(array.capacity, 16);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(array[i], i * 3);
}

TEST(InlineArray, SetCountAndGrowJumpToLargeRequests)
{
    InlineArray<float, 4> array;
    array.SetCount(3);
    EXPECT_TRUE(UsesInlineRoom(array));
    EXPECT_EQ(array.capacity, 4);
    // A large SetCount allocates exactly the request, 100, instead of following the growth
    // sequence.
    array.SetCount(100);
    EXPECT_EQ(array.capacity, 100);
    EXPECT_EQ(array.count, 100);

    InlineArray<int32_t, 8> grown;
    // Grow(9) from 8 takes the next step, 16, while Grow(1000) jumps to exactly 1000; neither
    // changes the count.
    grown.Grow(9);
    EXPECT_EQ(grown.capacity, 16);
    grown.Grow(1000);
    EXPECT_EQ(grown.capacity, 1000);
    EXPECT_EQ(grown.count, 0);
}

TEST(InlineArray, LoweringAndRaisingTheCountKeepsTheBlock)
{
    InlineArray<int32_t, 0> array;
    array.SetCount(40);
    int32_t* block = array.items;
    int32_t capacity = array.capacity;
    // Lowering the count keeps the block and capacity, so raising it again up to that capacity
    // allocates nothing.
    array.SetCount(2);
    array.SetCount(0);
    array.SetCount(capacity);
    EXPECT_EQ(array.items, block);
    EXPECT_EQ(array.capacity, capacity);
}

TEST(InlineArray, AppendOfItsOwnElementWhileFull)
{
    // The appended value lives in the block that the growth releases.
    InlineArray<int32_t, 4> numbers;
    for (int i = 0; i < 4; ++i)
        numbers.Append(i + 10);
    numbers.Append(numbers[2]);
    EXPECT_EQ(numbers[4], 12);
    // Each round fills the array to capacity and then appends its own last element, forcing growth
    // while the argument lies in the old block.
    for (int round = 0; round < 6; ++round)
    {
        while (numbers.count < numbers.capacity)
            numbers.Append(numbers[numbers.count - 1]);
        numbers.Append(numbers[numbers.count - 1]);
    }
    EXPECT_EQ(numbers[numbers.count - 1], 12);

    InlineArray<std::string, 0> texts;
    // Each later append copies an existing element, and some of these appends grow the array while
    // the source is one of its elements.
    texts.Append(std::string(100, 'x'));
    for (int i = 0; i < 40; ++i)
        texts.Append(texts[i]);
    ASSERT_EQ(texts.count, 41);
    for (const std::string& text : texts)
        EXPECT_EQ(text, std::string(100, 'x'));
}

TEST(InlineArray, GrowthTakesOverHeapTextsOfStrings)
{
    // A moved string hands its heap block over instead of copying the text.
    InlineArray<InlineString, 4> texts;
    for (int i = 0; i < 4; ++i)
        texts.Append(InlineString(i, "text too long for the inline buffer "));
    // Element 2's heap text before growth; after the fifth append the element in the new block
    // must hold the same pointer.
    const char* heapText = texts[2].GetText();
    texts.Append(texts[1]);
    EXPECT_NE(texts.capacity, 4);
    EXPECT_EQ(texts[2].GetText(), heapText);
    EXPECT_STREQ(texts[4].GetText(), "text too long for the inline buffer 1");
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(texts[i].GetText(), InlineString(i, "text too long for the inline buffer ").GetText());
}

// Records every construction and destruction, to check element lifetimes.
struct Tracked
{
    static inline std::vector<int> log; // +value on construction, -value on destruction
    static inline int live = 0;
    static inline int nextValue = 1;
    int value;
    // Default construction takes values 1, 2, 3 and so on, so the log shows construction order.
    Tracked() : value(nextValue++) { Record(value); }
    explicit Tracked(int v) : value(v) { Record(value); }
    Tracked(const Tracked& other) : value(other.value) { Record(value); }
    Tracked(Tracked&& other) noexcept : value(other.value) { Record(value); }
    ~Tracked()
    {
        --live;
        log.push_back(-value);
    }
    static void Record(int v)
    {
        ++live;
        log.push_back(v);
    }
};

TEST(InlineArray, SetCountConstructsInOrderAndDestroysInReverse)
{
    Tracked::log.clear();
    Tracked::live = 0;
    Tracked::nextValue = 1;
    {
        InlineArray<Tracked, 4> array;
        array.SetCount(3);
        EXPECT_EQ(Tracked::log, (std::vector<int>{1, 2, 3}));
        Tracked::log.clear();
        array.SetCount(1);
        // Shrinking from 3 to 1 destroys from the end: -3 then -2.
        EXPECT_EQ(Tracked::log, (std::vector<int>{-3, -2}));
        array.SetCount(30);
        // Moves during growth log a construction and a destruction in pairs, so 30 elements stay
        // alive.
        EXPECT_EQ(Tracked::live, 30);
        EXPECT_EQ(array[0].value, 1);
        Tracked::log.clear();
    }
    EXPECT_EQ(Tracked::live, 0);
    // The array's destruction logs one destruction per element, 30 in all.
    EXPECT_EQ(Tracked::log.size(), 30u);
}

TEST(InlineArray, RandomOperationsMatchVector)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 20; ++trial)
    {
        InlineArray<std::string, 4> array;
        std::vector<std::string> reference;
        int32_t lastCapacity = array.capacity;
        for (int step = 0; step < 400; ++step)
        {
            // Six steps in ten append a fresh string, two append a copy of an element, and the
            // rest, or a copy step on an empty array, set a count from 0 to 19 above the present
            // size.
            int op = int(random() % 10);
            if (op < 6)
            {
                std::string value = std::to_string(random()) + std::string(random() % 40, 'a');
                array.Append(value);
                reference.push_back(value);
            }
            else if (op < 8 && !reference.empty())
            {
                int32_t index = int32_t(random() % reference.size());
                std::string copy = reference[size_t(index)];
                array.Append(array[index]);
                reference.push_back(copy);
            }
            else
            {
                int32_t newCount = int32_t(random() % (reference.size() + 20));
                array.SetCount(newCount);
                reference.resize(size_t(newCount));
            }
            ASSERT_EQ(array.count, int32_t(reference.size()));
            ASSERT_LE(array.count, array.capacity);
            // Capacity never shrinks, even when SetCount lowers the count.
            ASSERT_GE(array.capacity, lastCapacity);
            lastCapacity = array.capacity;
        }
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(array[int32_t(i)], reference[i]);
    }
}

TEST(InlineArray, OverAlignedElements)
{
    struct alignas(64) Wide
    {
        float values[16];
    };
    InlineArray<Wide, 0> array;
    for (int i = 0; i < 20; ++i)
    {
        // Append with no argument returns the new element's slot, which must sit on a 64-byte
        // boundary in every block the array grows into.
        Wide* slot = array.Append();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot) % 64, 0u);
        slot->values[0] = float(i);
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(array[i].values[0], float(i));
}

} // namespace
} // namespace Vorn
