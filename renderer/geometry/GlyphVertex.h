#pragma once
// The vertex every geometry writer emits: five four-component float attributes, 68 bytes with
// an RGBA8 colour word or 80 bytes with four float colour channels.
#include <cstddef>
#include <cstdint>

namespace Vorn
{

// bandMaxWord: bits 0-15 vertical bands - 1, bits 16-23 horizontal bands - 1, then flags.
constexpr uint32_t kVertexBandCountXMask = 0xFFFF;
constexpr uint32_t kVertexBandCountYMask = 0xFF;
constexpr uint32_t kVertexBandCountYShift = 16;
constexpr uint32_t kVertexLinear = 0x1000000;   // every curve is straight
constexpr uint32_t kVertexStrokeCountShift = 25; // bits 25-27: curves of a run-time stroke piece
constexpr uint32_t kVertexEvenOdd = 0x10000000; // even-odd fill rule
constexpr uint32_t kVertexGradientShift = 29;   // bits 29-31: 0 none, 1 linear, 2 radial

// The two band maxima of bandMaxWord. Counts below 1 count as 1, and each maximum is masked to
// its field so that a large count can never reach the flag bits.
constexpr uint32_t MakeBandMaxWord(uint32_t bandCountX, uint32_t bandCountY)
{
    uint32_t maxX = (bandCountX > 0 ? bandCountX - 1 : 0) & kVertexBandCountXMask;
    uint32_t maxY = (bandCountY > 0 ? bandCountY - 1 : 0) & kVertexBandCountYMask;
    return maxX | maxY << kVertexBandCountYShift;
}

// 68-byte form (vertexType other than 1): colour as bytes r, g, b, a.
struct GlyphVertex
{
    float position[2];     // object space
    float dilation[2];     // outward miter vector for a unit offset; never (0, 0)
    float texcoord[2];     // em coordinate relative to the glyph's curve origin
    uint32_t bandLocation; // x | row << 16
    uint32_t bandMaxWord;  // band maxima and flags
    float jacobian[4];     // object offset -> em offset, by rows: j00, j01, j10, j11
    float banding[4];      // band scale x, y, band offset x, y
    uint8_t color[4];      // linear r, g, b, straight alpha, unsigned normalised
};

// 80-byte form (vertexType 1): colour as four float32.
struct GlyphVertexFloat
{
    float position[2];
    float dilation[2];
    float texcoord[2];
    uint32_t bandLocation;
    uint32_t bandMaxWord;
    float jacobian[4];
    float banding[4];
    float color[4];
};

static_assert(sizeof(GlyphVertex) == 68);
static_assert(sizeof(GlyphVertexFloat) == 80);
static_assert(offsetof(GlyphVertex, bandLocation) == 24);
static_assert(offsetof(GlyphVertex, jacobian) == 32);
static_assert(offsetof(GlyphVertex, banding) == 48);
static_assert(offsetof(GlyphVertex, color) == 64);
static_assert(offsetof(GlyphVertexFloat, color) == 64);

} // namespace Vorn
