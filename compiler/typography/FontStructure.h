#pragma once
// FontStructure: a Font of the Morvel model. It owns its Glyphs (children), a glyph table that
// finds a Glyph by index, a character table from code points to glyph indices (filled by its
// CharMaps) and the font's metrics (set by its Metrics, completed by FinishFont).
#include "compiler/typography/TypographyStructure.h"

#include <cstdint>

namespace Vorn
{

class GlyphStructure;
class MorvelDocument;

// Number of Unicode code points: the character table's size.
constexpr int32_t kCodePointCount = 0x110000;

class FontStructure : public TypographyStructureBase
{
public:
    StructureLink fontLink{this}; // in the document's fontList, or a parent Font's nestedFonts
    uint32_t glyphCount = 0;      // property "glyph_count": valid indices 0 to glyphCount - 1
    float inverseScaleX = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    GlyphStructure** glyphTable = nullptr; // glyphTableSize entries, null until Resolve; borrowed Glyphs
    uint32_t glyphTableSize = 0;           // at least glyphCount + kGlyphTableSpare once allocated
    int32_t* characterTable = nullptr;     // kCodePointCount glyph indices (0 = unmapped); null without CharMap

    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    float typoAscent = 0.0f; // 0: take ascent, descent and line gap
    float typoDescent = 0.0f;
    float typoLineGap = 0.0f;
    float capHeight = 0.0f; // 0: derive from the outlines
    float exHeight = 0.0f;
    float mathAxisHeight = 0.0f;
    float subScale[2] = {0.65f, 0.65f};
    float subOffset[2] = {0.0f, -0.15f};
    float superScale[2] = {0.65f, 0.65f};
    float superOffset[2] = {0.0f, 0.45f};
    uint32_t weightClass = 0;
    uint32_t widthClass = 0;
    float slantAngle = 0.0f;
    float underSize = 0.05f;
    float underPosition = -0.1f;
    float strikeSize = 0.05f;
    float strikePosition = 0.1746f;

    StructureList nestedFonts; // Fonts whose parent is this Font, in the order they were finished
    // Glyphs and curves that FinishGlyph may still gather through Components for this Font;
    // FinishFont renews it. Bounds the work of glyphs that reuse each other many times over.
    int64_t gatherBudget;

    FontStructure();
    // Frees both tables; the Glyphs are children and go with the tree.
    ~FontStructure() override;

    // "glyph_count".
    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // CharMap, Glyph, Message, Metric, Name, Scale.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Prepares the tables, resolves the children (the Glyphs enter the glyph table, the CharMaps
    // fill the character table), then: 'mgly' when an index below glyphCount has no Glyph (also
    // before anything is allocated when there are fewer Glyph children than glyphCount),
    // 'EXSB' for a second Scale, 'ivsk' for a Scale whose kind is not "xy". Each resolve starts
    // from empty tables, so running it again gives the same tables.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // The Glyph of an index, or null when the index is outside the glyph count or unfilled.
    GlyphStructure* GetGlyph(uint32_t glyphIndex) const;
};

// Finishes a resolved Font: every Glyph's curves and bounds, the glyphs' code point lists, the
// heights derived from "H", "x" and "=", the typographic metrics and the GlyphLinks; Font
// children are finished first. The code point lists and links of an earlier finish are
// replaced. 'cmdp' or 'cmsz' (with the document's errorNode set to the Glyph) when Components
// nest too deep or gather too much.
[[nodiscard]] ResultCode FinishFont(FontStructure* font, MorvelDocument* document);

// Links every structure that names glyphs (Sequences, Alternates, Decomposes, Emoji) to the
// Glyphs it names; indices at or above glyphCount get no link.
void BuildGlyphLinks(FontStructure* font);

// Sets glyphCount and gives the Font an empty glyph table of count + kGlyphTableSpare entries.
void SizeGlyphTable(FontStructure* font, uint32_t count);
// Makes room for count glyphs, keeping the entries; the count itself is not changed.
void GrowGlyphTable(FontStructure* font, uint32_t count);

// The character table that maps the code point: the Font's own, else the first nested Font's
// that maps it; null when none does. The caller reads the glyph index at the code point.
const int32_t* FindGlyphForCodePoint(const FontStructure* font, int32_t codePoint);

// Scale s on both axes, with a new Scale child holding (s, s).
void SetFontScale(FontStructure* font, float s);

// A Metric of the key whose float[2] data holds the two 32-bit values as they are, inserted
// after the Font's last Metric (or appended).
void AddFontMetricPair(FontStructure* font, const char* key, uint32_t first, uint32_t second);

} // namespace Vorn
