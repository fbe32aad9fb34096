#pragma once
// Grapheme lengths in UTF-8 text: a grapheme is a character and the kCharExtend characters
// after it (code points from U+30000 never extend).
#include <cstdint>

namespace Vorn
{

// Bytes of the grapheme that starts at position; 1 at the NUL.
int32_t GetNextGraphemeLength(const char* position);

// Bytes of the grapheme that ends at position, looking back at most maxBack bytes; 0 when
// nothing lies before the position within maxBack.
int32_t GetPreviousGraphemeLength(const char* position, int32_t maxBack);

} // namespace Vorn
