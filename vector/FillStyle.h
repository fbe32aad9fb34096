#pragma once
// A fill of a closed outline: its colour, fill rule and optional linear or radial gradient,
// given in the coordinates of the outline's curves. The pixel shader multiplies the fill's
// coverage colour by the gradient colour.
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/data/LayerRecord.h"
#include "renderer/compile/TextureBuffer.h"

#include <cstdint>

namespace Vorn
{

constexpr uint32_t kFillEvenOdd = 'EVOD';        // fillRule; any other value is nonzero
constexpr uint32_t kGradientLinear = 'LINR';     // gradientType; 0 = none
constexpr uint32_t kGradientRadial = 'RADL';     // any other non-zero gradientType is radial too

struct FillStyle
{
    float color[4];          // linear red, green, blue and straight alpha
    uint32_t fillRule;       // kFillEvenOdd or nonzero
    uint32_t gradientType;   // 0, kGradientLinear or radial
    float gradientLine[3];   // (a, b, c): a linear gradient's t = a x + b y + c
    float gradientCenter[2]; // centre of a radial gradient
    float gradientRadius;    // radial gradient: t = distance from the centre / radius
    float gradientColor[2][4]; // linear RGBA at t = 0 and at t = 1

    // Appends the three gradient texels (geometry, colour 0, colour 1) at cursor (x, row) of the
    // curve texture, moving to the next row first when fewer than three texels are left in
    // the current one. scale and offset tell how the curves were transformed before they were
    // written (written = style coordinates * scale + offset); the gradient geometry is
    // converted the same way. Returns the gradient kind: 0 without a gradient (nothing written,
    // cursor unchanged), 1 linear, 2 radial. location receives the (x, row) of the first texel
    // when the texture has texel data. When the texture has no room nothing is written and the
    // cursor's row is left at the texture height, where every later writer fails.
    int32_t WriteGradientTexels(const TextureBuffer& curveTexture, float scale, const float offset[2],
        int32_t cursor[2], int32_t location[2]) const;

    // This style as it can be drawn: a linear gradient whose line is not finite (a gradient
    // vector of zero length) or a radial gradient without a positive, finite radius and centre
    // has no extent to spread its colours over, so the fill takes the gradient's last colour
    // (the main colour times gradientColor[1]) and no gradient. Any other style is unchanged.
    FillStyle GetDrawableStyle() const;

    // Compiles the drawable form of this fill (GetDrawableStyle) of the curves into one
    // LayerRecord of an album: gradient texels, curve texels and band texels at the textures'
    // cursors, flags for straight curves and the even-odd rule, the gradient kind and the
    // bounding polygon. False when a texture has no room or the curves cannot be compiled (more
    // than kMaxWorkspaceCurves, a non-finite coordinate); the record and both cursors are then
    // unchanged (texels may have been written). An empty curve list compiles to a record that
    // draws nothing. A null workspace means the static default.
    [[nodiscard]] bool CompileFillLayer(int32_t curveCount, const QuadraticBezier2* curves,
        TextureBuffer* curveTexture, TextureBuffer* bandTexture, LayerRecord* record,
        int32_t polygonVertexCount, float polygonEdgeFactor, int32_t maxBandCount,
        CurveWorkspace* workspace) const;
};

static_assert(sizeof(FillStyle) == 80);

// Opaque black, nonzero, no gradient, both gradient colours opaque black; gradientCenter and
// gradientRadius keep their values.
void InitFillStyle(FillStyle* fill);

} // namespace Vorn
