#pragma once
// Outlines compiled by the renderer itself (CompileGlyph into textures of their own) and drawn
// through its layer and glyph geometry writers: the product's path from curves to pixels, for
// shader tests.
#include "base/geometry/Bezier.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/LayerRecord.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"

#include <cstdint>
#include <vector>

namespace Vorn::Test
{

struct CompiledOutline
{
    std::vector<uint16_t> curveTexels; // half floats, four per texel
    std::vector<uint16_t> bandTexels;  // two per texel
    int32_t curveSize[2] = {0, 0};     // width, height in texels
    int32_t bandSize[2] = {0, 0};
    LayerRecord record;
    std::vector<QuadraticBezier2> stored; // each curve read back from the curve texels

    GlTextureData Textures() const;
};

// Compiles the curves with CompileGlyph into 'HLF4' curve and band textures sized for them;
// false when CompileGlyph fails.
[[nodiscard]] bool CompileOutline(const std::vector<QuadraticBezier2>& curves, int32_t polygonVertexCount,
    int32_t maxBandCount, CompiledOutline* out);

// The record drawn by BuildLayerGeometry as geometryType ('QUAD', 'POLY' or 'RECT'-less types)
// with the placement's linear part and translation, white and opaque, 68-byte vertices and
// 32-bit indices.
void LayerVertices(const LayerRecord& record, const Placement& placement, uint32_t geometryType,
    std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices);

// A glyph record of a font drawn by WriteGlyphGeometry in the same way: the record's box (with
// every dilation on) or, under 'POLY', its polygon, at the placement's translation as the pen.
void GlyphVertices(const GlyphRecord& record, const Placement& placement, uint32_t geometryType,
    std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices);

} // namespace Vorn::Test
