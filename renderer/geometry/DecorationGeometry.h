#pragma once
// Underline and strike-through geometry: a decorated run becomes one rectangle that samples
// the font's solid line glyph, opened by SetupDecoration and closed by the writer with the x
// where the run ends.
#include "base/geometry/Box.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/FontSlot.h"
#include "renderer/format/FormatState.h"
#include "renderer/geometry/GeometryBuffer.h"

namespace Vorn
{

// One open decoration of one pass; owned by the caller. Layout coordinates have y down, em
// coordinates y up from the baseline; emSize = format size x slot scale.
struct DecorationRecord
{
    const FormatState* formatState;
    const FontSlot* fontSlot;
    const DecorationMetrics* metrics;
    GeometryBuffer* geometry; // null: bounds only
    float passOffset[2];      // em units, added to layout x and y
    float widening;           // em units added on every side
    float startX;             // layout x where the run starts
    float bottomSkew;         // x shift of the bottom edge
    float bottomY;            // layout y of the bottom edge
    float topSkew;            // x shift of the top edge
    float topY;               // layout y of the top edge
    float emBottom;           // em y of the line's bottom: position
    float emTop;              // em y of the line's top: position + thickness
    float bottomColor[4];     // set only with geometry
    float topColor[4];
};

// Opens a decoration for one pass at startX on the baseline baselineY, with the pass's
// gradient, offset and widening.
void SetupDecoration(const FormatState* formatState, const FontSlot* fontSlot, const DecorationMetrics* metrics,
                     GeometryBuffer* geometry, float startX, float baselineY, float widening,
                     const ColorGradient* gradient, const float passOffset[2], DecorationRecord* out);

// Closes the decoration at endX through the variant of geometryBuilderTable.decoration chosen
// by record.geometry: four vertices and six indices ('RECT': three vertices), clipped by the
// format's clip rectangle; bounds (required) grows by every corner, in output coordinates.
void WriteDecorationGeometry(const DecorationRecord* record, float endX, Box2* bounds);

} // namespace Vorn
