/*
 * Reads an album file and checks its layout rules, returning the first broken rule as text, or ""
 * when all hold. The check walks the parts in file order: the header, the layer table, the picture
 * group (records, entries, meshes, vertices and triangles), the curve texture, then the band
 * texture, which must end the file. It fills a CheckedAlbum along the way. Words are
 * little-endian. Parts after the layer table start on 64-byte boundaries, with zero padding
 * between them. Album-word offsets count from byte 80.
 */
#include "compiler/album/AlbumFileCheck.h"

#include "base/lz/LzBlock.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Vorn
{

namespace
{

constexpr uint64_t kAlign = 64;

// Rounds up to the next multiple of 64: 200 becomes 256, and 192 stays 192.
uint64_t Align(uint64_t offset)
{
    return (offset + kAlign - 1) / kAlign * kAlign;
}

// Assembles a little-endian 32-bit word. The caller must make sure offset + 4 lies within the
// file.
uint32_t Word(const std::vector<uint8_t>& file, uint64_t offset)
{
    return uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8 | uint32_t(file[offset + 2]) << 16 |
        uint32_t(file[offset + 3]) << 24;
}

// Reinterprets the word's bits as an IEEE float through memcpy rather than a numeric conversion.
float FloatWord(const std::vector<uint8_t>& file, uint64_t offset)
{
    uint32_t bits = Word(file, offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The range is half-open, [begin, end), so an empty range is all zero.
bool AllZero(const std::vector<uint8_t>& file, uint64_t begin, uint64_t end)
{
    for (uint64_t i = begin; i < end; ++i)
        if (file[i] != 0)
            return false;
    return true;
}

std::string At(const char* what, uint64_t offset)
{
    return std::string(what) + " (at byte " + std::to_string(offset) + ")";
}

// Reads a texture descriptor at offset and its block at the expected file offset; returns ""
// or the broken rule and sets next to the file offset after the block (and its alignment).
std::string CheckTexture(const std::vector<uint8_t>& file, uint64_t descriptorOffset, bool curve,
    uint64_t expectedOffset, CheckedTexture* texture, uint64_t* next)
{
    texture->format = Word(file, descriptorOffset);
    texture->width = Word(file, descriptorOffset + 4);
    texture->rows = Word(file, descriptorOffset + 8);
    texture->compression = Word(file, descriptorOffset + 12);
    texture->storedSize = Word(file, descriptorOffset + 16);
    texture->offset = Word(file, descriptorOffset + 20);
    // Band texels take 4 bytes. Curve texels take 8 for HLF4 and 16 for FLT4.
    uint64_t texelSize = 4;
    if (curve)
    {
        if (texture->format != 'HLF4' && texture->format != 'FLT4')
            return "curve texel format is neither HLF4 nor FLT4";
        texelSize = texture->format == 'FLT4' ? 16 : 8;
    }
    else if (texture->format != '16U2')
        return "band texel format is not 16U2";
    if (texture->rows < 1)
        return "texture without rows";
    // A single-row texture may be up to 4096 texels wide, while one with several rows must be
    // exactly 4096. Only the band texture must have at least one texel, so a curve texture may be
    // width 0.
    if (texture->width > 4096 || (texture->rows > 1 && texture->width != 4096))
        return "texture width is not the 4096-texel row width of a texture of several rows";
    if (!curve && texture->width < 1)
        return "band texture narrower than one texel";
    if (texture->offset != expectedOffset)
        return At("texel block not where the layout puts it", texture->offset);
    // For example, two rows of FLT4 expand to 4096 × 2 × 16 = 131072 bytes. Computing this in 64
    // bits keeps it from wrapping.
    uint64_t raw = uint64_t(texture->width) * texture->rows * texelSize;
    texture->texels.assign(raw, 0);
    // An uncompressed block is copied as is, and no padding check follows it.
    if (texture->compression == 0)
    {
        if (texture->storedSize != 0)
            return "stored size of an uncompressed block is not 0";
        if (expectedOffset + raw > file.size())
            return "texel block reaches past the end of the file";
        std::copy(file.begin() + long(expectedOffset), file.begin() + long(expectedOffset + raw), texture->texels.begin());
        *next = expectedOffset + raw;
        return "";
    }
    if (texture->compression != 'COMP')
        return "compression word is neither 0 nor COMP";
    // A compressed block must hold a nonzero multiple of 4 bytes and must be no larger than the
    // expanded texels.
    if (texture->storedSize == 0 || texture->storedSize % 4 != 0 || texture->storedSize > raw)
        return "compressed size is 0, not a multiple of 4 or larger than the texels";
    if (expectedOffset + texture->storedSize > file.size())
        return "compressed block reaches past the end of the file";
    // Any nonzero result from DecompressBlock counts as failure.
    if (DecompressBlock(file.data() + expectedOffset, texture->storedSize, texture->texels.data(),
            uint32_t(raw)) != 0)
        return "compressed block does not expand to its texture size";
    *next = expectedOffset + texture->storedSize;
    // Only a compressed curve block is padded to 64 bytes. The band block has no padding because
    // it must end the file.
    if (curve)
    {
        uint64_t aligned = Align(*next);
        if (aligned > file.size() || !AllZero(file, *next, aligned))
            return "no zero padding after the compressed curve block";
        *next = aligned;
    }
    return "";
}

} // namespace

// Resets album first, so nothing from an earlier use survives.
std::string CheckAlbumFile(const std::vector<uint8_t>& file, CheckedAlbum* album)
{
    *album = CheckedAlbum();
    // The fixed headers fill 192 bytes. They hold the file header, texture descriptors at 32 and
    // 56, six album words at 80, and zeros up to 192.
    if (file.size() < 192)
        return "file shorter than its headers and their padding";
    album->magic = Word(file, 0);
    album->version = Word(file, 4);
    std::copy(file.begin() + 8, file.begin() + 12, album->type.begin());
    // The word at 12 must be 1. Bytes 16 to 31 must be zero.
    if (Word(file, 12) != 1 || !AllZero(file, 16, 32))
        return "header word 3 is not 1 or bytes 16 to 31 are not zero";
    for (int i = 0; i < 6; ++i)
        album->albumWords[i] = Word(file, 80 + 4 * i);
    // 112 counts from byte 80, so the layer table starts at 192.
    if (album->albumWords[1] != 112)
        return "layer table offset is not 112";
    if (!AllZero(file, 104, 192))
        return "album header tail or its padding is not zero";

    // The album words are: layer count, layer table offset, picture count, picture table offset,
    // mesh vertex offset and mesh triangle offset.
    uint64_t layerCount = album->albumWords[0];
    uint64_t pictureCount = album->albumWords[2];
    // Layer records are 96 bytes each. 64-bit arithmetic keeps any 32-bit count from wrapping.
    if (192 + 96 * layerCount > file.size())
        return "layer table reaches past the end of the file";
    for (uint64_t i = 0; i < layerCount; ++i)
    {
        std::array<uint8_t, 96> layer;
        std::copy(file.begin() + long(192 + 96 * i), file.begin() + long(192 + 96 * i + 96), layer.begin());
        album->layers.push_back(layer);
    }
    // For example, 3 layers end at 192 + 288 = 480, so the next part starts at 512.
    uint64_t a = Align(192 + 96 * layerCount);
    if (a > file.size() || !AllZero(file, 192 + 96 * layerCount, a))
        return "no zero padding after the layer table";

    uint64_t curveOffset = a;
    if (pictureCount == 0)
    {
        if (album->albumWords[3] != 0 || album->albumWords[4] != 0 || album->albumWords[5] != 0)
            return "album without pictures has picture or mesh offsets";
    }
    else
    {
        // Stored relative to byte 80, like the other album offsets.
        if (album->albumWords[3] != a - 80)
            return "picture table offset is not where the layout puts it";
        if (a + 64 * pictureCount > file.size())
            return "picture table reaches past the end of the file";
        // The word at byte 36 of each 64-byte picture record is its entry count. Their sum sizes
        // the 32-byte entry table, which fixes where the mesh records start.
        uint64_t entryTotal = 0;
        for (uint64_t k = 0; k < pictureCount; ++k)
            entryTotal += Word(file, a + 64 * k + 36);
        uint64_t entryStart = a + 64 * pictureCount;
        uint64_t meshStart = entryStart + 32 * entryTotal;
        if (meshStart > file.size())
            return "layer entries reach past the end of the file";
        uint64_t entriesBefore = 0;
        uint64_t meshesBefore = 0;
        for (uint64_t k = 0; k < pictureCount; ++k)
        {
            uint64_t record = a + 64 * k;
            CheckedPicture picture;
            picture.flags = Word(file, record);
            for (int i = 0; i < 4; ++i)
            {
                picture.canvas[i] = FloatWord(file, record + 4 + 4 * i);
                picture.bounds[i] = FloatWord(file, record + 20 + 4 * i);
            }
            uint32_t entryCount = Word(file, record + 36);
            if (!AllZero(file, record + 48, record + 64))
                return At("picture record tail is not zero", record);
            // For the only picture, the flags, bounds and bytes 44 to 63 must be zero. Its canvas
            // and its entry offset word at 40 may hold values. For any other picture the whole
            // 64-byte record must be zero, and the middle range is then empty.
            if (entryCount == 0)
            {
                // The only picture of an album keeps its canvas and its entry offset.
                bool only = pictureCount == 1 && Word(file, record + 40) == 64;
                if (!AllZero(file, record, only ? record + 4 : record + 64) ||
                    !AllZero(file, only ? record + 20 : record, only ? record + 40 : record) ||
                    !AllZero(file, record + 44, record + 64))
                    return At("picture without entries is not all zero", record);
                album->pictures.push_back(picture);
                continue;
            }
            // Offsets count from the record. With 2 pictures, the first record's entries start at
            // entryStart = a + 128, so its offset is 128.
            if (Word(file, record + 40) != entryStart + 32 * entriesBefore - record)
                return At("layer entry offset does not follow the earlier pictures' entries", record);
            uint64_t strokes = 0;
            for (uint64_t e = 0; e < entryCount; ++e)
            {
                uint64_t at = entryStart + 32 * (entriesBefore + e);
                CheckedEntry entry;
                // Each 32-byte entry holds an index, 4 color bytes, four matrix floats and two
                // translation floats.
                entry.index = int32_t(Word(file, at));
                std::copy(file.begin() + long(at + 4), file.begin() + long(at + 8), entry.color);
                for (int i = 0; i < 4; ++i)
                    entry.matrix[i] = FloatWord(file, at + 8 + 4 * i);
                entry.translation[0] = FloatWord(file, at + 24);
                entry.translation[1] = FloatWord(file, at + 28);
                // A non-negative index names a layer record. A negative one marks a stroke using
                // mesh -1 - index, so -1 means the picture's mesh 0.
                if (entry.index >= 0 && uint64_t(entry.index) >= layerCount)
                    return At("fill entry names a layer record beyond the table", at);
                strokes += entry.index < 0;
                picture.entries.push_back(entry);
            }
            for (const CheckedEntry& entry : picture.entries)
                if (entry.index < 0 && uint64_t(-1 - int64_t(entry.index)) >= strokes)
                    return "stroke entry names a mesh beyond its picture's meshes";
            uint32_t meshOffset = Word(file, record + 44);
            // A picture without strokes stores 0. Otherwise the offset counts from the record to
            // the picture's first 16-byte mesh record.
            if (strokes == 0 ? meshOffset != 0 : meshOffset != meshStart + 16 * meshesBefore - record)
                return At("mesh entry offset does not follow the earlier pictures' meshes", record);
            for (uint64_t m = 0; m < strokes; ++m)
            {
                uint64_t at = meshStart + 16 * (meshesBefore + m);
                if (at + 16 > file.size())
                    return "mesh entries reach past the end of the file";
                picture.meshes.push_back({Word(file, at), Word(file, at + 4), Word(file, at + 8), Word(file, at + 12)});
            }
            entriesBefore += entryCount;
            meshesBefore += strokes;
            album->pictures.push_back(picture);
        }

        // Meshes follow one another through the vertex and triangle tables.
        uint64_t vertexTotal = 0;
        uint64_t triangleTotal = 0;
        for (const CheckedPicture& picture : album->pictures)
            for (const CheckedMesh& mesh : picture.meshes)
            {
                // Meshes must tile the vertex and triangle tables in picture order, each one
                // starting where the one before ended.
                if (mesh.firstVertex != vertexTotal || mesh.firstTriangle != triangleTotal)
                    return "a mesh does not start where the one before it ended";
                vertexTotal += mesh.vertexCount;
                triangleTotal += mesh.triangleCount;
            }
        uint64_t b = Align(meshStart + 16 * meshesBefore);
        if (b > file.size() || !AllZero(file, meshStart + 16 * meshesBefore, b))
            return "no zero padding after the picture group";
        // The vertex table starts at b. The triangle table follows 40 bytes per vertex later. Both
        // offsets count from byte 80 and are 0 when there are no vertices.
        if (vertexTotal == 0 ? album->albumWords[4] != 0 || album->albumWords[5] != 0
                             : album->albumWords[4] != b - 80 || album->albumWords[5] != b - 80 + 40 * vertexTotal)
            return "mesh vertex or triangle offset is not where the layout puts it";
        // Triangles are three 16-bit indices, 6 bytes each. For example, 10 vertices and 4
        // triangles end at b + 400 + 24.
        uint64_t meshEnd = b + 40 * vertexTotal + 6 * triangleTotal;
        if (meshEnd > file.size())
            return "mesh group reaches past the end of the file";
        for (uint64_t v = 0; v < vertexTotal; ++v)
        {
            std::array<uint8_t, 40> vertex;
            std::copy(file.begin() + long(b + 40 * v), file.begin() + long(b + 40 * v + 40), vertex.begin());
            album->vertices.push_back(vertex);
        }
        for (uint64_t t = 0; t < triangleTotal; ++t)
        {
            uint64_t at = b + 40 * vertexTotal + 6 * t;
            album->triangles.push_back({uint16_t(file[at] | file[at + 1] << 8), uint16_t(file[at + 2] | file[at + 3] << 8),
                uint16_t(file[at + 4] | file[at + 5] << 8)});
        }
        // Triangle indices are counted across the whole vertex table. The 16-bit subtraction wraps
        // an index below firstVertex to a large value: with firstVertex 10 and count 5, index 9
        // gives 65535 and fails.
        for (const CheckedPicture& picture : album->pictures)
            for (const CheckedMesh& mesh : picture.meshes)
                for (uint32_t t = 0; t < mesh.triangleCount; ++t)
                    for (uint16_t n : album->triangles[mesh.firstTriangle + t])
                        if (uint16_t(n - mesh.firstVertex) >= mesh.vertexCount)
                            return "a triangle names a vertex outside its mesh";
        // When there are pictures, the curve texture starts at the aligned end of the mesh group.
        // Without pictures, it starts right after the layer table's padding.
        curveOffset = Align(meshEnd);
        if (curveOffset > file.size() || !AllZero(file, meshEnd, curveOffset))
            return "no zero padding after the mesh group";
    }

    uint64_t bandOffset = 0;
    // The band texture must start where the curve texture, with its padding, ends.
    std::string problem = CheckTexture(file, 32, true, curveOffset, &album->curve, &bandOffset);
    if (!problem.empty())
        return "curve texture: " + problem;
    uint64_t end = 0;
    problem = CheckTexture(file, 56, false, bandOffset, &album->band, &end);
    if (!problem.empty())
        return "band texture: " + problem;
    // No bytes may follow the band texels.
    if (end != file.size())
        return "file does not end right after the band texels";
    return "";
}

// Reads in binary mode, so every byte arrives unchanged.
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Vorn
