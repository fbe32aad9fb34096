#pragma once
// Stroke: how a geometry's outline is drawn. Resolve builds the run-time StrokeStyle (width,
// colour, cap, join, miter limit, dash pattern); ScaleStroke sets its lengths for the outline
// scaled into its unit square.
#include "base/containers/InlineArray.h"
#include "base/text/InlineString.h"
#include "compiler/morvel/MorvelStructure.h"
#include "vector/StrokeStyle.h"

namespace Vorn
{

class StrokeStructure : public MorvelStructure
{
public:
    // Longest dash pattern the dash walk can follow.
    static constexpr int32_t kMaxDashCount = 256;

    InlineString cap;                  // property "cap": "flat", "triangle", "square", "round"
    InlineString join;                 // property "join": "bevel", "round"
    float miter = 4.0f;                // property "miter"
    float width = 1.0f;                // from the float data child; 1 without one
    InlineArray<float, 8> dashLengths; // the dash lengths after ScaleStroke
    StrokeStyle strokeStyle;           // built by Resolve, lengths completed by ScaleStroke

    StrokeStructure();

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // Float data (the width), a Color and a Dash.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'IVDF' for a width child without exactly one value, 'EXSB' for a second Color or Dash. A
    // dash pattern the dash walk cannot follow (more than kMaxDashCount entries, a negative or
    // non-finite entry, a sum that is not positive) is dropped: the stroke is solid.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // Width, dash lengths and dash offset for the outline scaled by scale.
    void ScaleStroke(float scale);
};

} // namespace Vorn
