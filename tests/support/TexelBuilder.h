#pragma once
// Hand-made curve and band textures for shader tests: curves, band headers and lists, layer
// tables and gradient texels laid out as the pixel shader reads them, built without the
// renderer's own texel writers so that the shader can be checked against an independent layout.
#include "base/geometry/Bezier.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vorn::Test
{

using TexelLocation = std::array<int32_t, 2>; // x, row

// Where a banded outline's data is and how em coordinates map to its bands.
struct BandedOutline
{
    TexelLocation location;  // band location: the first header texel
    int32_t bandCountX;      // vertical bands, split along x
    int32_t bandCountY;      // horizontal bands, split along y
    float banding[4];        // band scale x, y, band offset x, y
};

// The vertex words that point at a banded outline: its band location, band maxima plus flags,
// and banding; white, opaque colour.
VertexWords WordsOf(const BandedOutline& outline, uint32_t flags = 0);

class TexelBuilder
{
public:
    // curveFormat 'HLF4' stores half-float curve texels, 'FLT4' float32 ones.
    explicit TexelBuilder(uint32_t curveFormat);

    // Writes each curve as two texels of its own (start and control point, then end point) and
    // bands them into bandCountX x bandCountY bands over their bounds (or over bandBox, x min,
    // y min, x max, y max, when given); with gradientLocation, the texel before the band
    // location points at gradient texels.
    BandedOutline AddOutline(const std::vector<QuadraticBezier2>& curves, int32_t bandCountX, int32_t bandCountY,
        const TexelLocation* gradientLocation = nullptr, const float* bandBox = nullptr);

    // Writes a stroke piece's curves as one contour of consecutive texels (each curve's end is
    // the next one's start) and returns its first texel.
    TexelLocation AddCurveRun(const std::vector<QuadraticBezier2>& curves);

    // Three texels in the curve texture: gradient geometry, first and second colour.
    TexelLocation AddGradient(const float geometry[4], const float color1[4], const float color2[4]);

    // A layer table in the band texture: the count, then each layer's band location and its
    // colour bytes (r, g, b).
    TexelLocation AddLayerTable(const std::vector<TexelLocation>& layers, const std::vector<std::array<uint8_t, 3>>& colors);

    // The textures as they stand; valid until the next Add call.
    GlTextureData Textures() const;

    // The curve as stored: its coordinates rounded to the curve texel format.
    QuadraticBezier2 Stored(const QuadraticBezier2& curve) const;

private:
    static constexpr int32_t kCurveWidth = 256;
    static constexpr int32_t kBandWidth = 4096;

    TexelLocation ReserveCurveTexels(int32_t count);
    TexelLocation ReserveBandTexels(int32_t count);
    void SetCurveTexel(const TexelLocation& at, const float values[4]);
    void SetBandTexel(const TexelLocation& at, uint32_t x, uint32_t y);

    uint32_t format;
    std::vector<uint16_t> curveHalves;
    std::vector<float> curveFloats;
    int32_t curveRows = 0;
    TexelLocation curveCursor = {0, 0};
    std::vector<uint16_t> bandTexels;
    int32_t bandRows = 0;
    TexelLocation bandCursor = {0, 0};
};

} // namespace Vorn::Test
