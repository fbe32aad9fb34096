#pragma once
// The style values: Offset, Range, Radius, Color, Gradient, Opacity and Dash. Each checks its
// data child when resolved and keeps the value for the structure that reads it (Stroke, Canvas,
// Rect, Circle, Fill, the album compile).
#include "base/color/Color.h"
#include "base/text/InlineString.h"
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class ValueNode;

// A structure whose data is one float: Offset and Opacity.
class SingleFloatStructure : public MorvelStructure
{
public:
    float value; // set by Resolve

    SingleFloatStructure(uint32_t typeCode, const char* identifierIn, float defaultValue)
        : MorvelStructure(typeCode), value(defaultValue), identifier(identifierIn)
    {
    }

    // One flat float list.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Exactly one child ('MSSB', 'EXSB') holding one value ('IVDF').
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    // "<identifier> {float {v}}" with the value as parsed.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

private:
    const char* identifier;
};

// A dash offset: a length along the stroked outline.
class OffsetStructure : public SingleFloatStructure
{
public:
    OffsetStructure() : SingleFloatStructure('ofst', "Offset", 0.0f) {}
};

// A factor on the alpha of a geometry or Group.
class OpacityStructure : public SingleFloatStructure
{
public:
    OpacityStructure() : SingleFloatStructure('opac', "Opacity", 1.0f) {}
};

// Two or three (first, second) intervals, in float[2].
class RangeStructure : public MorvelStructure
{
public:
    float xInterval[2] = {0.0f, 0.0f};
    float yInterval[2] = {0.0f, 0.0f};
    float zInterval[2] = {0.0f, 0.0f}; // (0, 0) when only two pairs are given

    RangeStructure() : MorvelStructure('rang') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// Radii: one float for both, or float[2] {{rx, ry}}.
class RadiusStructure : public MorvelStructure
{
public:
    float rx = 0.0f;
    float ry = 0.0f;

    RadiusStructure() : MorvelStructure('radi') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// Colours of 3 or 4 components, one per subarray: float data is linear, byte data sRGB-encoded
// with a linear alpha byte.
class ColorStructure : public MorvelStructure
{
public:
    uint32_t palette = 0;                 // property "palette"
    int32_t colorCount = 0;               // set by Resolve
    const ValueNode* colorData = nullptr; // the data child; null until Resolve

    ColorStructure() : MorvelStructure('colr') {}
    explicit ColorStructure(uint32_t paletteIn) : MorvelStructure('colr'), palette(paletteIn) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // Colour index (0 to colorCount - 1) as linear RGBA with straight alpha.
    ColorRgba GetColor(int32_t index) const;
    // Colour index with sRGB-encoded red, green and blue and a linear alpha byte.
    ColorRgba8 GetColorRgba8(int32_t index) const;
};

// A linear gradient (float[3] line a x + b y + c) or a radial one (float[2] centre and a
// Radius), with a Color of exactly two colours.
class GradientStructure : public MorvelStructure
{
public:
    InlineString kind;                               // property "kind": "linear" or "radial"
    bool object = false;                             // property "object": box-relative coordinates
    const StructureNode* gradientData = nullptr;     // the float child; null until Resolve
    const RadiusStructure* radiusStructure = nullptr; // null until Resolve
    const ColorStructure* colorStructure = nullptr;   // null until Resolve

    GradientStructure() : MorvelStructure('grad'), kind("linear") {}
    explicit GradientStructure(const char* kindText) : MorvelStructure('grad'), kind(kindText) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // The gradient's float values (3 for linear, 2 for radial) after a successful Resolve.
    const float* GetValues() const;
};

// A dash pattern as float[2] pairs (drawn, gap) and an optional Offset.
class DashStructure : public MorvelStructure
{
public:
    DashStructure() : MorvelStructure('dash') {}

    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

} // namespace Vorn
