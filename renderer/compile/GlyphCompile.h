#pragma once
// Glyph compile operations for the album compiler: one LayerRecord plus curve and band texels
// per single-colour glyph or multicolour glyph. (Fill layers are compiled by
// FillStyle::CompileFillLayer.) Each returns true on success and false when a texture has no
// room or the input cannot be compiled (more than kMaxWorkspaceCurves curves in one list, a
// non-finite coordinate, no colour layers); on false the record and both TextureBuffer cursors
// are unchanged, though texels may have been written. The curves are used in the caller's
// coordinates; the record's box, band scales and polygon are in the same coordinates. Both need
// band texel data (they write the layer table directly). A null workspace means the static
// default.
#include "base/color/Color.h"
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/data/LayerRecord.h"
#include "renderer/compile/TextureBuffer.h"

namespace Vorn
{

// Linear byte of each sRGB-encoded byte i: int(SrgbToLinear(i / 255) * 255 + 0.5).
extern const uint8_t srgbToLinearByteTable[256];

// A single-colour glyph. Its layer table (one black opaque layer) lets it also draw through
// the multicolour path. An empty curve list compiles to a record that draws nothing.
[[nodiscard]] bool CompileGlyph(int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, LayerRecord* record,
    int32_t polygonVertexCount, float polygonEdgeFactor, int32_t maxBandCount,
    CurveWorkspace* workspace);

// A glyph of layerCount (at least 1) colour layers that the pixel shader composites in one
// pass, layer 0 first. layerColors holds sRGB-encoded red, green and blue and a fourth byte
// stored as it is. All layers share the glyph's box (the union of the non-empty layers' boxes),
// band counts and one polygon around all layers.
[[nodiscard]] bool CompileColorLayerGlyph(int32_t layerCount, const ColorRgba8* layerColors,
    const int32_t* curveCounts, const QuadraticBezier2* const* curveLists,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, LayerRecord* record,
    int32_t polygonVertexCount, float polygonEdgeFactor, int32_t maxBandCount,
    CurveWorkspace* workspace);

} // namespace Vorn
