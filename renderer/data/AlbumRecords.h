#pragma once
// The album part of a compiled album file, read in place after its validating load
// (AlbumFileValidate.h). The compiler writes these records; the layer and picture writers
// draw from them.
#include "base/color/Color.h"

#include <cstddef>
#include <cstdint>

namespace Vorn
{

// At file offset 80; every offset counts from the start of this header.
struct AlbumHeader
{
    uint32_t layerCount;
    int32_t layerTableOffset;    // LayerRecord[layerCount]
    uint32_t pictureCount;
    int32_t pictureTableOffset;  // PictureRecord[pictureCount]
    int32_t meshVertexOffset;    // MeshVertex table; 0 without meshes
    int32_t triangleOffset;      // MeshTriangle table; 0 without meshes
    uint32_t reserved[9];
};

// PictureRecord flags: the union over the picture's entries.
constexpr uint32_t kPictureLinear = 0x1;
constexpr uint32_t kPictureStrokes = 0x2;
constexpr uint32_t kPictureGradient = 0x4;
constexpr uint32_t kPictureEvenOdd = 0x8;

struct PictureRecord
{
    uint32_t flags;
    float canvasRect[4];     // min x, min y, max x, max y
    float bounds[4];         // min x, min y, max x, max y
    int32_t entryCount;      // LayerEntry records
    int32_t entryOffset;     // of the first LayerEntry, from this record
    int32_t meshEntryOffset; // of the MeshEntry table, from this record
    uint32_t reserved[4];
};

struct LayerEntry
{
    int32_t index;      // >= 0: LayerRecord index; < 0: ~index is a MeshEntry of the picture
    ColorRgba8 color;   // r, g, b sRGB-encoded, alpha linear
    float matrix[4];    // 2x2 by columns: m0, m1 first column, m2, m3 second; layer -> picture, y up
    float translation[2];
};

struct MeshEntry
{
    int32_t firstVertex; // index into the album's MeshVertex table
    int32_t vertexCount;
    int32_t firstTriangle; // index into the album's triangle table
    int32_t triangleCount;
};

// One stroke-mesh vertex in layer units, y up.
struct MeshVertex
{
    float position[2];
    float dilation[2];
    float texcoord[2];
    uint32_t bandLocation;
    uint32_t bandMaxWord;
    float jacobianScale; // uniform em-per-unit factor on the placement's inverse
    uint8_t color[4];    // linear bytes
};

// Three vertex numbers counted from the album's first MeshVertex, modulo 65536.
struct MeshTriangle
{
    uint16_t vertex[3];
};

static_assert(sizeof(AlbumHeader) == 60);
static_assert(sizeof(PictureRecord) == 64);
static_assert(offsetof(PictureRecord, entryCount) == 36);
static_assert(offsetof(PictureRecord, meshEntryOffset) == 44);
static_assert(sizeof(LayerEntry) == 32);
static_assert(sizeof(MeshEntry) == 16);
static_assert(sizeof(MeshVertex) == 40);
static_assert(sizeof(MeshTriangle) == 6);

// Album file layout rules.
constexpr uint32_t kAlbumAlignment = 64;
constexpr uint32_t kAlbumLayerTableFileOffset = 192;

} // namespace Vorn
