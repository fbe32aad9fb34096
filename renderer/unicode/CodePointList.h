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

// A list searched for every glyph of a walk: the largest code point it holds is found once, so
// that most characters (above every entry) are rejected without a scan.
class CodePointSearch
{
public:
    CodePointSearch(int32_t count, const uint32_t* list) : count_(count), list_(list)
    {
        for (int32_t i = 0; list != nullptr && i < count; ++i)
            largest_ = (list[i] & kCodePointMask) > largest_ ? list[i] & kCodePointMask : largest_;
    }

    // FindCodePoint of the list.
    const uint32_t* Find(uint32_t codePoint) const
    {
        return codePoint > largest_ || count_ < 1 ? nullptr : FindCodePoint(count_, list_, codePoint);
    }

private:
    int32_t count_;
    const uint32_t* list_;
    uint32_t largest_ = 0;
};

} // namespace Vorn
