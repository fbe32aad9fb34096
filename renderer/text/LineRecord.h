#pragma once
// One broken line of a TextLayout, as line breaking writes it and every line operation reads it.
#include <cstdint>

namespace Vorn
{

constexpr uint32_t kLineParagraphEnd = 1; // LineRecord::flags: the line ends a paragraph

// Top bits of hard-break list entries.
constexpr uint32_t kBreakLineOnly = 0x1000000; // ends the line but not the paragraph
constexpr uint32_t kBreakPair = 0x2000000;     // no break when a different hard-break character follows

// Glyph entries a walk without a range or line covers: 0 to kLastLayoutGlyph.
constexpr int32_t kLastLayoutGlyph = 17407;

struct LineRecord
{
    int32_t firstGlyph;  // the line's first glyph entry
    int32_t lastGlyph;   // the last entry that counts for the width; firstGlyph - 1 when none does
    float justification; // extra width per justify character, layout units
    int32_t glyphCount;  // entries taken, trailing hanging and break characters included
    uint32_t flags;      // kLineParagraphEnd
    float width;         // rightmost edge of a counted glyph; the available width once justified
    int32_t visibleEnd;  // byte offset just after the characters of lastGlyph
    int32_t end;         // byte offset just after the characters of the last entry taken
};

static_assert(sizeof(LineRecord) == 32);

} // namespace Vorn
