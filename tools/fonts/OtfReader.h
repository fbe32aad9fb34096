#pragma once
// Bounds-checked reading of OpenType tables from their raw big-endian bytes. A font file is
// untrusted: every read goes through an OtfSpan, which answers 0 for anything outside the
// bytes it was given and marks the table damaged, so a reader can finish its walk and then
// drop what it read from a damaged table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

// The glyphs of a coverage table or class, ascending, each below the font's glyph count.
using GlyphList = std::vector<uint16_t>;

// A view of bytes [0, size) of a table; offsets are from its start. Sub-views share the
// damage flag of the table they were cut from.
class OtfSpan
{
public:
    OtfSpan() = default;
    OtfSpan(const uint8_t* bytes, size_t size, bool* damaged) : bytes_(bytes), size_(size), damaged_(damaged) {}

    size_t Size() const { return size_; }
    const uint8_t* Data() const { return bytes_; }
    bool Damaged() const { return damaged_ && *damaged_; }
    // Marks the table damaged (for a value that is in bounds but makes no sense).
    void MarkDamaged() const;

    uint8_t U8(size_t at) const;
    uint16_t U16(size_t at) const;
    int16_t I16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const;

    // True when count items of itemSize bytes from at lie inside the span; otherwise the
    // table is marked damaged. Readers ask before a loop whose count comes from the file.
    bool Holds(size_t at, size_t count, size_t itemSize) const;

    // The bytes from offset to the span's end; an offset beyond the end gives an empty,
    // damaged view.
    OtfSpan At(size_t offset) const;
    // The view at the 16-bit offset stored at `at`; a zero offset (absent) gives an empty view
    // without marking damage.
    OtfSpan Offset16(size_t at) const;
    OtfSpan Offset32(size_t at) const;
    // The same bytes reporting damage to another flag (one lookup of a table, say).
    OtfSpan Reflagged(bool* damaged) const { return OtfSpan(bytes_, size_, damaged); }

private:
    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    bool* damaged_ = nullptr;
};

// One whole table of the font file, with its own damage flag.
struct OtfTable
{
    uint32_t tag = 0;
    std::vector<uint8_t> bytes;
    bool damaged = false;

    bool Present() const { return !bytes.empty(); }
    OtfSpan Span() { return OtfSpan(bytes.data(), bytes.size(), &damaged); }
};

// The glyphs of a coverage table in coverage-index order (formats 1 and 2); glyphs at or beyond
// glyphCount are left out and mark the table damaged. An unknown format gives an empty list.
GlyphList ReadCoverage(OtfSpan coverage, uint32_t glyphCount);

// The class of every glyph below glyphCount (0 for glyphs the class definition lists not).
std::vector<uint16_t> ReadClassDef(OtfSpan classDef, uint32_t glyphCount);

// The glyphs of class k of a class array, ascending.
GlyphList GlyphsOfClass(const std::vector<uint16_t>& classes, uint16_t k);

// Sorted, without repeats.
void SortGlyphs(GlyphList* glyphs);

// "ABCD" from a four-character tag.
std::string TagText(uint32_t tag);

} // namespace Vorn
