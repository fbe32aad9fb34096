#pragma once
// An album file reader for tests, written from the file layout alone (byte offsets, little-endian
// words), sharing no code or record type with the writer. It checks the whole layout of a
// file and hands back its tables as plain numbers and its texels expanded.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

struct CheckedTexture
{
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t rows = 0;
    uint32_t compression = 0;
    uint32_t storedSize = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> texels; // expanded: width x rows texels
};

struct CheckedEntry
{
    int32_t index = 0;
    uint8_t color[4] = {};
    float matrix[4] = {};
    float translation[2] = {};
};

struct CheckedMesh
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstTriangle = 0;
    uint32_t triangleCount = 0;
};

struct CheckedPicture
{
    uint32_t flags = 0;
    float canvas[4] = {};
    float bounds[4] = {};
    std::vector<CheckedEntry> entries;
    std::vector<CheckedMesh> meshes; // the meshes its stroke entries name, in table order
};

struct CheckedAlbum
{
    uint32_t magic = 0;
    uint32_t version = 0;
    std::array<uint8_t, 4> type = {};
    CheckedTexture curve;
    CheckedTexture band;
    uint32_t albumWords[6] = {}; // the first six words of the album header
    std::vector<std::array<uint8_t, 96>> layers;
    std::vector<CheckedPicture> pictures;
    std::vector<std::array<uint8_t, 40>> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
};

// Checks every rule of the album layout (header words, table offsets, 64-byte alignment with
// zero padding, entry and mesh references, texture descriptors, block sizes, the file ending
// right after the band texels) and fills album. Returns "" when the file is sound, else the
// first rule it breaks.
std::string CheckAlbumFile(const std::vector<uint8_t>& file, CheckedAlbum* album);

std::vector<uint8_t> ReadWholeFile(const std::string& path);

} // namespace Vorn
