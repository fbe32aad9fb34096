#pragma once
// Builds album files in memory for tests, in the album file layout: header, album header,
// layer records, the picture group (pictures, layer entries, mesh entries), the mesh group
// (vertices, triangles) and curve and band textures of the given sizes (zero-filled unless a
// texel pattern is asked for).
#include "base/color/Color.h"
#include "renderer/data/AlbumRecords.h"
#include "renderer/data/LayerRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vorn
{

class AlbumBuilder
{
public:
    // Texture sizes in texels; the textures hold zero texels.
    void SetTextures(uint32_t curveWidth, uint32_t curveHeight, uint32_t bandWidth, uint32_t bandHeight);

    // Curve texels as 'FLT4' (16 bytes) instead of 'HLF4' (8 bytes).
    void SetFloatCurveTexels(bool floatTexels) { floatTexels_ = floatTexels; }
    // Texel bytes counting up from seed (each texture its own run) instead of zeros, so that a
    // reader's copy can be told apart from an empty one.
    void SetTexelPattern(uint8_t seed) { texelSeed_ = seed; }

    // Adds a layer record and returns its index.
    int32_t AddLayer(const LayerRecord& layer);

    // Starts a picture; the entries added next belong to it. Returns its index.
    int32_t AddPicture();
    // A fill entry drawing layer index; matrix by columns (m0, m1, m2, m3).
    void AddFill(int32_t layer, ColorRgba8 color, const std::array<float, 4>& matrix, float tx, float ty);
    // A stroke entry with its own mesh; triangle numbers count from the mesh's first vertex
    // and are stored counted from the album's first mesh vertex, modulo 65536.
    void AddStroke(const std::vector<MeshVertex>& vertices, const std::vector<std::array<uint16_t, 3>>& triangles,
                   const std::array<float, 4>& matrix, float tx, float ty);

    std::vector<uint8_t> Build() const;

    // A layer record of a box with band counts, optionally with a polygon.
    static LayerRecord MakeLayer(float x0, float y0, float x1, float y1, uint16_t bandsX = 1, uint16_t bandsY = 1);

private:
    struct Picture
    {
        std::vector<LayerEntry> entries;
        std::vector<MeshEntry> meshes;
    };

    uint32_t curveSize_[2] = {0, 1};
    uint32_t bandSize_[2] = {1, 1};
    bool floatTexels_ = false;
    uint8_t texelSeed_ = 0;
    std::vector<LayerRecord> layers_;
    std::vector<Picture> pictures_;
    std::vector<MeshVertex> meshVertices_;
    std::vector<MeshTriangle> triangles_;
};

} // namespace Vorn
