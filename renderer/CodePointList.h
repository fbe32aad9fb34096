#pragma once
// Sorted code point lists of the line operations (break, hard-break, hang, trail, stop and
// justify lists): u32 entries ascending by their low 24 bits, the top bits free for flags.
#include <cstdint>

namespace Vorn
{

constexpr uint32_t kCodePointMask = 0xFFFFFF;

// The entry of codePoint, scanning from the start and stopping at the first entry above it;
// null when absent (or count < 1 or list null).
inline const uint32_t* FindCodePoint(int32_t count, const uint32_t* list, uint32_t codePoint)
{
    if (list == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t entry = list[i] & kCodePointMask;
        if (entry == codePoint)
            return list + i;
        if (entry > codePoint)
            break;
    }
    return nullptr;
}

} // namespace Vorn
