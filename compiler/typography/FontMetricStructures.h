#pragma once
// The small value structures of a font: Metric (one metric of its Font), CharMap (a run of code
// points to glyph indices), and the per-glyph Advance, Bearing and Caret that the Glyph takes
// over when it resolves.
#include "base/text/InlineString.h"
#include "compiler/typography/TypographyStructure.h"

namespace Vorn
{

// Sets the Font field its key names from its one data child.
class MetricStructure : public TypographyStructureBase
{
public:
    InlineString key; // property "key"

    MetricStructure() : TypographyStructureBase('mtrc') {}
    explicit MetricStructure(const char* keyText) : TypographyStructureBase('mtrc'), key(keyText) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // A float list, a float[2] list or a uint32 list.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'MSSB' without a child, 'EXSB' with two, 'IVDF' for a value of the wrong size; a key
    // that names no field of the value's form is ignored.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    // Nothing without a value; consecutive Metrics stand on consecutive lines.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// Maps the code points firstCodePoint, firstCodePoint + 1, ... to the glyph indices of its data
// list; run more code points continue after the list's last index (last + 1, last + 2, ...).
// An element 0 leaves its code point unmapped; the first mapping of a code point wins.
class CharMapStructure : public TypographyStructureBase
{
public:
    uint32_t firstCodePoint = 0; // property "char"
    uint32_t run = 0;            // property "run"

    CharMapStructure() : TypographyStructureBase('cmap') {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // uint16 or uint32 data.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'ivcs' for an empty list or one reaching past U+10FFFF, 'ivgi' for an index at or above
    // the Font's glyph count, 'IVST' outside a Font.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    // A uint16 list that would overflow becomes a uint32 list.
    void ShiftGlyphIndices(uint32_t delta) override;
};

// One or two floats: the shared form of Advance and Bearing.
class GlyphMetricStructure : public TypographyStructureBase
{
public:
    GlyphMetricStructure(uint32_t typeCode, const char* identifierText)
        : TypographyStructureBase(typeCode), identifier(identifierText)
    {
    }

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'MSSB' without a float child, 'EXSB' with two, 'IVDF' unless it holds one or two values.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // The first value, and the second or 0.
    void GetValues(float values[2]) const;

private:
    const char* identifier;
};

// Horizontal and vertical advance.
class AdvanceStructure : public GlyphMetricStructure
{
public:
    AdvanceStructure() : GlyphMetricStructure('advc', "Advance") {}
};

// Left and top bearing.
class BearingStructure : public GlyphMetricStructure
{
public:
    BearingStructure() : GlyphMetricStructure('bear', "Bearing") {}
};

// The ligature caret positions of its Glyph, x coordinates inside the glyph.
class CaretStructure : public TypographyStructureBase
{
public:
    CaretStructure() : TypographyStructureBase('cart') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // The first float child's values and their count; 0 without one.
    int32_t GetPositions(const float** positions) const;
};

} // namespace Vorn
