#pragma once
// Glyph geometry: one placed glyph as a quad, bounding polygon or rectangle primitive, and the
// drivers that write runs of placed glyphs with their effect passes and colour layers.
#include "base/geometry/Box.h"
#include "base/color/Color.h"
#include "base/math/Matrix2.h"
#include "base/math/Vector.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/FontSlot.h"
#include "renderer/format/FormatState.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>

namespace Vorn
{

// Writes one glyph through the variant of geometryBuilderTable.glyph chosen by the buffer.
// drawBox: the em box to draw (the record's box, or a clipped one). code: a polygonCode under
// 'POLY', else dilation-off bits (bits 8-11 x of corners 0-3, bits 12-15 y); a code whose
// polygon cannot be drawn (PolygonVertexCount 0) draws the quad with every dilation on. pen:
// the glyph origin in layout coordinates; matrix: em to layout units. layerColor: a colour
// layer's bytes (sRGB rgb, linear alpha) or null. buffer null: only bounds grow. bounds: required.
void WriteGlyphGeometry(const FormatState* format, const GlyphRecord* glyph, const Box2* drawBox, uint32_t code,
                        const Point2* pen, const Matrix2* matrix, const ColorGradient* gradient,
                        const ColorRgba8* layerColor, GeometryBuffer* buffer, Box2* bounds);

// Writes the placed glyphs (glyph location's output) with the format's effect passes and
// colour layers. glyphSlots null: every glyph uses slot 0. colors: one per glyph or null.
// buffers: one per font slot, or null for bounds only. bounds: the union of every written
// position, starting from (+FLT_MAX, +FLT_MAX, -FLT_MAX, -FLT_MAX); may be null. A buffer whose
// 16-bit indices would pass vertex 65535 is marked overflowed and skips the rest.
void BuildGlyphs(int32_t fontCount, const FontSlot* fontSlots, const FormatState* format, int32_t glyphCount,
                 const uint8_t* glyphSlots, const int32_t* glyphIndices, const Point2* positions,
                 const Matrix2* matrices, const ColorRgba8* colors, GeometryBuffer* buffers, Box2* bounds);

// The same with linear float colours per glyph, used unchanged.
void BuildGlyphArrays(int32_t fontCount, const FontSlot* fontSlots, const FormatState* format, int32_t glyphCount,
                      const uint8_t* glyphSlots, const int32_t* glyphIndices, const Point2* positions,
                      const Matrix2* matrices, const ColorRgba* colors, GeometryBuffer* buffers, Box2* bounds);

} // namespace Vorn
