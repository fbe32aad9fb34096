#pragma once
// The 96-byte glyph record of one album layer (a single-colour glyph, a multicolour glyph or a
// picture's fill layer). The glyph-compile operations write every byte of it; album files
// store it unchanged and the layer writer draws it in place.
#include <cstddef>
#include <cstdint>

namespace Vorn
{

// flags
constexpr uint16_t kLayerLinear = 0x1;      // every curve is a straight segment
constexpr uint16_t kLayerColorLayers = 0x2; // a multicolour glyph: layerTableLocation holds its layer table
constexpr uint16_t kLayerEvenOdd = 0x4;     // even-odd fill rule

// gradientType
constexpr uint16_t kLayerGradientNone = 0;
constexpr uint16_t kLayerGradientLinear = 1;
constexpr uint16_t kLayerGradientRadial = 2;

struct LayerRecord
{
    float box[4];                  // x min, y min, x max, y max of the curves, layer units, y up
    uint16_t bandLocation[2];      // x, row of the band data in the band texture
    uint16_t bandCount[2];         // vertical bands (split along x), horizontal bands; each >= 1
    float bandScale[2];            // bandCount / box extent per axis (0 for a zero extent)
    uint16_t reserved0;            // 0
    uint16_t polygonCode;          // bits 0-3 vertex count (3-6, 0 none), bits 8-15 triangulation row
    uint32_t reserved1;            // 0
    uint16_t polygonVertices[6][2]; // half-float bits of x, y per vertex in outline order; unused 0
    uint16_t flags;                // kLayer* bits
    uint16_t gradientType;         // kLayerGradient*
    uint16_t layerTableLocation[2]; // x, row of the layer table in the band texture; 0, 0 for fills
    uint8_t reserved2[24];         // 0
};

static_assert(sizeof(LayerRecord) == 96);
static_assert(offsetof(LayerRecord, box) == 0);
static_assert(offsetof(LayerRecord, bandLocation) == 16);
static_assert(offsetof(LayerRecord, bandCount) == 20);
static_assert(offsetof(LayerRecord, bandScale) == 24);
static_assert(offsetof(LayerRecord, reserved0) == 32);
static_assert(offsetof(LayerRecord, polygonCode) == 34);
static_assert(offsetof(LayerRecord, reserved1) == 36);
static_assert(offsetof(LayerRecord, polygonVertices) == 40);
static_assert(offsetof(LayerRecord, flags) == 64);
static_assert(offsetof(LayerRecord, gradientType) == 66);
static_assert(offsetof(LayerRecord, layerTableLocation) == 68);
static_assert(offsetof(LayerRecord, reserved2) == 72);

// Band scale of one axis: count / extent, or 0 when the extent is not positive (a flat layer
// would otherwise give an infinite or NaN scale).
inline float CalcBandScale(uint32_t bandCount, float extent)
{
    return extent > 0.0f ? float(bandCount) / extent : 0.0f;
}

} // namespace Vorn
