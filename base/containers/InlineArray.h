#pragma once
// InlineArray<T, N>: the one growable array, with room for N elements inside the object so that
// short arrays never touch the heap. PointerArray<T>: its heap-only form for (unowned) pointers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Vorn
{

// Capacity after one growth from `capacity` for `request` elements: the step is half the
// capacity plus 3, rounded down to a multiple of 4, but at least `minimumStep`; the result is at
// least the request and at least 4. Heap-only arrays grow 0, 4, 8, 12, 20, 32, 48, 72, 108, ...
constexpr int32_t GrowArrayCapacity(int32_t capacity, int32_t request, int32_t minimumStep)
{
    int64_t step = int64_t((capacity / 2 + 3) & ~3);
    if (step < minimumStep)
        step = minimumStep;
    int64_t result = int64_t(capacity) + step;
    if (result < request)
        result = request;
    if (result < 4)
        result = 4;
    return result > INT32_MAX ? INT32_MAX : int32_t(result);
}

namespace Detail
{

// Element slots inside the array object; none for a heap-only array.
template <typename T, int N>
struct InlineArrayRoom
{
    alignas(T) unsigned char bytes[N * sizeof(T)];
    T* Get() { return reinterpret_cast<T*>(bytes); }
    const T* Get() const { return reinterpret_cast<const T*>(bytes); }
};

template <typename T>
struct InlineArrayRoom<T, 0>
{
    T* Get() { return nullptr; }
    const T* Get() const { return nullptr; }
};

} // namespace Detail

template <typename T, int N>
class InlineArray
{
    static_assert(N >= 0, "inline room cannot be negative");

public:
    // Smallest step of the growth rule: the inline room, or 4 for heap-only arrays.
    static constexpr int32_t kMinimumStep = N > 0 ? N : 4;

    int32_t count = 0;    // live elements
    int32_t capacity = N; // element slots available
    T* items = nullptr;   // the inline room until the first growth (null when N = 0), then a heap block

    InlineArray() { items = room.Get(); }
    ~InlineArray()
    {
        DestroyRange(0, count);
        ReleaseBlock();
    }

    InlineArray(const InlineArray&) = delete;
    InlineArray& operator=(const InlineArray&) = delete;

    int32_t GetCount() const { return count; }
    T& operator[](int32_t index) { return items[index]; }
    const T& operator[](int32_t index) const { return items[index]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // Raises the capacity by the growth rule to at least `request`, moving the elements.
    // Nothing happens when the request already fits.
    void Grow(int32_t request)
    {
        if (request > capacity)
            Reallocate(GrowArrayCapacity(capacity, request, kMinimumStep), nullptr);
    }

    // Grows when needed, then sets the count: new elements are default-initialised in index
    // order (plain elements keep whatever the block held), dropped ones destroyed last first.
    // Lowering the count keeps the block.
    void SetCount(int32_t newCount)
    {
        if (newCount > capacity)
            Grow(newCount);
        if constexpr (!std::is_trivially_default_constructible_v<T>)
        {
            for (int32_t i = count; i < newCount; ++i)
                new (items + i) T;
        }
        DestroyRange(newCount, count);
        count = newCount;
    }

    // Copies `value` into a new last slot, growing first when full, and returns the slot.
    // `value` may be an element of this array: it is copied before the old block is released.
    T* Append(const T& value)
    {
        if (count >= capacity)
            Reallocate(GrowArrayCapacity(capacity, count + 1, kMinimumStep), &value);
        else
            new (items + count) T(value);
        return items + count++;
    }

    // Appends a default-initialised element and returns its slot.
    T* Append()
    {
        if (count >= capacity)
            Reallocate(GrowArrayCapacity(capacity, count + 1, kMinimumStep), nullptr);
        T* slot = items + count++;
        new (slot) T;
        return slot;
    }

private:
    static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static T* AllocateBlock(int32_t slots)
    {
        size_t bytes = size_t(slots) * sizeof(T);
        if constexpr (kOverAligned)
            return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(::operator new(bytes));
    }

    void ReleaseBlock()
    {
        if (items == room.Get())
            return;
        if constexpr (kOverAligned)
            ::operator delete(items, std::align_val_t(alignof(T)));
        else
            ::operator delete(items);
    }

    void DestroyRange(int32_t from, int32_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (int32_t i = to - 1; i >= from; --i)
                items[i].~T();
        }
    }

    // Moves the elements into a new block of `newCapacity` slots. When `appended` is given it
    // is copied into slot count of the new block before the old block goes away.
    void Reallocate(int32_t newCapacity, const T* appended)
    {
        T* block = AllocateBlock(newCapacity);
        if (appended)
            new (block + count) T(*appended);
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count > 0)
                std::memcpy(static_cast<void*>(block), static_cast<const void*>(items), size_t(count) * sizeof(T));
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
            {
                new (block + i) T(std::move(items[i]));
                items[i].~T();
            }
        }
        ReleaseBlock();
        items = block;
        capacity = newCapacity;
    }

    [[no_unique_address]] Detail::InlineArrayRoom<T, N> room;
};

// Heap-only growable array of pointers; the pointed-to objects are not owned.
template <typename T>
using PointerArray = InlineArray<T*, 0>;

} // namespace Vorn
