/*
 * Copies an analysed layout into a single caller block: a header followed by its four arrays at
 * aligned offsets. MeasureCompactLayout computes those offsets, and both the size query and the
 * copy use it, so the two always agree. Characters and glyph entries are copied with their count +
 * 1 records, trailing record included. Format states are built in place and filled through
 * CopyFormatState; the other arrays are copied by memcpy.
 */
#include "renderer/text/CompactLayout.h"

#include <cstring>
#include <new>

namespace Vorn
{
namespace
{

// Byte offsets of the arrays of a compact copy from the start of its block.
struct CompactParts
{
    size_t characters;
    size_t glyphs;
    size_t formats;
    size_t runs;
    size_t size;
};

constexpr size_t AlignUp(size_t n, size_t alignment)
{
    // Rounds n up to a multiple of alignment, which must not be 0; for example 13 with alignment 8
    // gives 16.
    return (n + alignment - 1) / alignment * alignment;
}

CompactParts MeasureCompactLayout(const TextLayout& layout)
{
    CompactParts parts;
    // The characters start right after the header, rounded to their alignment.
    parts.characters = AlignUp(sizeof(TextLayout), alignof(CharacterRecord));
    parts.glyphs = AlignUp(parts.characters + sizeof(CharacterRecord) * size_t(layout.characterCount + 1),
                           alignof(GlyphEntry));
    // Characters and glyph entries take 12 bytes each, so the states' 8-byte alignment needs
    // padding after an odd total.
    parts.formats = AlignUp(parts.glyphs + sizeof(GlyphEntry) * size_t(layout.glyphCount + 1), alignof(FormatState));
    parts.runs = AlignUp(parts.formats + sizeof(FormatState) * size_t(layout.formatCount), alignof(float));
    // The total has no padding after the last float array.
    parts.size = parts.runs + sizeof(float) * size_t(layout.runCount);
    return parts;
}

} // namespace

int32_t GetCompactLayoutSize(const TextLayout& layout)
{
    // The size is narrowed to int32_t.
    return int32_t(MeasureCompactLayout(layout).size);
}

TextLayout* CompactLayout(const TextLayout& layout, void* block)
{
    const CompactParts parts = MeasureCompactLayout(layout);
    uint8_t* bytes = static_cast<uint8_t*>(block);
    // Builds the header in place; it then takes the counts and array pointers into this same
    // block.
    TextLayout* copy = new (block) TextLayout;
    copy->characterCount = layout.characterCount;
    copy->glyphCount = layout.glyphCount;
    copy->formatCount = layout.formatCount;
    copy->runCount = layout.runCount;
    copy->characters = reinterpret_cast<CharacterRecord*>(bytes + parts.characters);
    copy->glyphs = reinterpret_cast<GlyphEntry*>(bytes + parts.glyphs);
    copy->formats = reinterpret_cast<FormatState*>(bytes + parts.formats);
    copy->runs = reinterpret_cast<float*>(bytes + parts.runs);
    std::memcpy(copy->characters, layout.characters, sizeof(CharacterRecord) * size_t(layout.characterCount + 1));
    std::memcpy(copy->glyphs, layout.glyphs, sizeof(GlyphEntry) * size_t(layout.glyphCount + 1));
    for (int32_t i = 0; i < layout.formatCount; ++i)
        CopyFormatState(*new (copy->formats + i) FormatState, layout.formats[i]);
    std::memcpy(copy->runs, layout.runs, sizeof(float) * size_t(layout.runCount));
    return copy;
}

} // namespace Vorn
