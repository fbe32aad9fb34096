/*
 * Reads big-endian integers and sub-views out of an untrusted table through OtfSpan, which answers
 * any out-of-range request with 0 or an empty view and sets the shared damage flag instead of
 * failing. Coverage and class-definition tables are decoded on top of it into glyph lists and
 * per-glyph class arrays. Readers cut sub-views with At, Offset16 or Offset32, check file-given
 * counts with Holds before looping, and test Damaged once the walk is done.
 */
#include "tools/fonts/OtfReader.h"

#include <algorithm>

namespace Vorn
{

void OtfSpan::MarkDamaged() const
{
    // A span built by the default constructor has a null flag, so its damage is recorded nowhere.
    if (damaged_)
        *damaged_ = true;
}

uint8_t OtfSpan::U8(size_t at) const
{
    if (at >= size_)
    {
        MarkDamaged();
        return 0;
    }
    return bytes_[at];
}

uint16_t OtfSpan::U16(size_t at) const
{
    // Compares the remaining length rather than computing at + 2, so a huge at cannot wrap around;
    // with size 5, at 4 leaves 1 byte and reads as 0 with damage.
    if (at > size_ || size_ - at < 2)
    {
        MarkDamaged();
        return 0;
    }
    return uint16_t(bytes_[at] << 8 | bytes_[at + 1]);
}

uint32_t OtfSpan::U32(size_t at) const
{
    if (at > size_ || size_ - at < 4)
    {
        MarkDamaged();
        return 0;
    }
    return uint32_t(bytes_[at]) << 24 | uint32_t(bytes_[at + 1]) << 16 | uint32_t(bytes_[at + 2]) << 8 | bytes_[at + 3];
}

bool OtfSpan::Holds(size_t at, size_t count, size_t itemSize) const
{
    // Dividing the room left by itemSize instead of multiplying count by it avoids overflow: with
    // 10 bytes left and 6-byte items, 1 item fits and 2 fail. An itemSize of 0 checks only at.
    const bool fits = at <= size_ && (itemSize == 0 || count <= (size_ - at) / itemSize);
    if (!fits)
        MarkDamaged();
    return fits;
}

OtfSpan OtfSpan::At(size_t offset) const
{
    // An offset equal to the size is allowed and gives an empty view without damage.
    if (offset > size_)
    {
        MarkDamaged();
        return OtfSpan(bytes_, 0, damaged_);
    }
    return OtfSpan(bytes_ + offset, size_ - offset, damaged_);
}

OtfSpan OtfSpan::Offset16(size_t at) const
{
    const uint16_t offset = U16(at);
    return offset == 0 ? OtfSpan(bytes_, 0, damaged_) : At(offset);
}

OtfSpan OtfSpan::Offset32(size_t at) const
{
    const uint32_t offset = U32(at);
    return offset == 0 ? OtfSpan(bytes_, 0, damaged_) : At(offset);
}

GlyphList ReadCoverage(OtfSpan coverage, uint32_t glyphCount)
{
    GlyphList glyphs;
    if (coverage.Size() == 0)
        return glyphs;
    const uint16_t format = coverage.U16(0);
    const uint16_t count = coverage.U16(2);
    if (format == 1)
    {
        // Format 1 lists count glyph ids of 2 bytes each after the 4-byte header.
        if (!coverage.Holds(4, count, 2))
            return glyphs;
        glyphs.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t glyph = coverage.U16(4 + 2 * i);
            if (glyph < glyphCount)
                glyphs.push_back(glyph);
            else
                coverage.MarkDamaged();
        }
    }
    else if (format == 2)
    {
        // Format 2 holds count ranges of 6 bytes; only the first and last glyph of each are read
        // here.
        if (!coverage.Holds(4, count, 6))
            return glyphs;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t first = coverage.U16(4 + 6 * i);
            const uint16_t last = coverage.U16(4 + 6 * i + 2);
            if (first > last || last >= glyphCount)
            {
                coverage.MarkDamaged();
                continue;
            }
            // A 32-bit counter, so g <= last cannot wrap when last is 65535.
            for (uint32_t g = first; g <= last; ++g)
                glyphs.push_back(uint16_t(g));
        }
    }
    else
    {
        coverage.MarkDamaged();
    }
    return glyphs;
}

std::vector<uint16_t> ReadClassDef(OtfSpan classDef, uint32_t glyphCount)
{
    std::vector<uint16_t> classes(glyphCount, 0);
    if (classDef.Size() == 0)
        return classes;
    const uint16_t format = classDef.U16(0);
    if (format == 1)
    {
        const uint16_t start = classDef.U16(2);
        const uint16_t count = classDef.U16(4);
        if (!classDef.Holds(6, count, 2))
            return classes;
        for (uint32_t i = 0; i < count; ++i)
        {
            // Glyphs past glyphCount are skipped without marking damage, unlike in ReadCoverage.
            const uint32_t glyph = uint32_t(start) + i;
            if (glyph < glyphCount)
                classes[glyph] = classDef.U16(6 + 2 * i);
        }
    }
    else if (format == 2)
    {
        const uint16_t count = classDef.U16(2);
        if (!classDef.Holds(4, count, 6))
            return classes;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t first = classDef.U16(4 + 6 * i);
            const uint16_t last = classDef.U16(4 + 6 * i + 2);
            const uint16_t value = classDef.U16(4 + 6 * i + 4);
            if (first > last)
            {
                classDef.MarkDamaged();
                continue;
            }
            // Ranges are clipped at glyphCount without damage, and a later range overwrites an
            // earlier one's glyphs.
            for (uint32_t g = first; g <= last && g < glyphCount; ++g)
                classes[g] = value;
        }
    }
    else
    {
        classDef.MarkDamaged();
    }
    return classes;
}

GlyphList GlyphsOfClass(const std::vector<uint16_t>& classes, uint16_t k)
{
    GlyphList glyphs;
    for (size_t g = 0; g < classes.size(); ++g)
    {
        if (classes[g] == k)
            glyphs.push_back(uint16_t(g));
    }
    return glyphs;
}

void SortGlyphs(GlyphList* glyphs)
{
    std::sort(glyphs->begin(), glyphs->end());
    glyphs->erase(std::unique(glyphs->begin(), glyphs->end()), glyphs->end());
}

std::string TagText(uint32_t tag)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        // Any byte outside printable ASCII becomes '?', whether char is signed or not.
        const char c = char(tag >> shift);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

} // namespace Vorn
