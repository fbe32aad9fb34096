// The album writer against the independent album reader: block offsets, alignment, descriptors,
// compression and write failures.
#include "compiler/album/AlbumTestSupport.h"

#include "base/lz/LzBlock.h"
#include "compiler/album/AlbumFile.h"
#include "renderer/data/DataFileValidate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Textures of the compilers' row width with a few rows, filled with a compressible pattern up
// to the cursor and with noise past it (the writer must zero the rest of the cursor's row).
struct Textures
{
    // Own the texel storage that curve and band point into through data(). Neither vector may be
    // resized after construction, or those pointers would dangle; tests only overwrite bytes in
    // place.
    std::vector<uint8_t> curveBytes;
    std::vector<uint8_t> bandBytes;
    TextureBuffer curve;
    TextureBuffer band;

    // Each texture is 4096 texels wide and 4 rows high, with band texels of 4 bytes and curve
    // texels of CurveTexelSize(curveFormat) bytes. The cursor (x, row) marks how far a texture is
    // used; for example curveRow 1 and curveX 300 fill (4096 + 300) x texel bytes with the
    // pattern.
    Textures(uint32_t curveFormat, int32_t curveX, int32_t curveRow, int32_t bandX, int32_t bandRow)
    {
        const int32_t width = 4096;
        const int32_t rows = 4;
        uint32_t texel = CurveTexelSize(curveFormat);
        curveBytes.resize(size_t(width) * rows * texel);
        bandBytes.resize(size_t(width) * rows * 4);
        // The used byte count is the cursor's linear texel offset times the texel size.
        Fill(curveBytes, size_t(curveRow * width + curveX) * texel);
        Fill(bandBytes, size_t(bandRow * width + bandX) * 4);
        // The cursor fields are x and row, as the refusal test sets them below.
        curve = {curveBytes.data(), curveFormat, width, rows, curveX, curveRow};
        band = {bandBytes.data(), kTexelFormatBand, width, rows, bandX, bandRow};
    }

    // Bytes before used get a short repeating pattern with values 0 to 8, which an LZ block can
    // shrink. Bytes past it get 0xA5 ^ i, which is nonzero at most positions. Any byte the writer
    // copies from past the cursor therefore differs from the zero the tests expect.
    static void Fill(std::vector<uint8_t>& bytes, size_t used)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i < used ? uint8_t((i / 24) % 7 + (i % 3)) : uint8_t(0xA5 ^ i);
    }
};

// Yields a layer record whose bytes differ per i only through box[2] = i + 1, so swapped or
// misplaced layers show up in the byte comparison.
LayerRecord NumberedLayer(int32_t i)
{
    LayerRecord record;
    // The memset also zeroes padding inside the record, so the 96-byte memcmp against the written
    // layer compares determinate bytes.
    std::memset(&record, 0, sizeof(record));
    record.box[2] = float(i + 1);
    record.box[3] = 1.0f;
    record.bandCount[0] = 1;
    record.bandCount[1] = 1;
    return record;
}

struct WrittenAlbum
{
    ResultCode result;
    std::vector<uint8_t> file;
    CheckedAlbum album;
    std::string problem;
};

// Writes the album into a memory sink; failAt is passed to the sink to refuse one call. Only a
// successful write is checked for its byte count and run through the independent reader. After a
// failure, problem stays "" and album keeps its defaults.
WrittenAlbum Write(const AlbumTables& tables, Textures& textures, bool compress, int32_t failAt = -1,
    const uint32_t* headerOverride = nullptr)
{
    MemorySink sink;
    sink.failAt = failAt;
    // The stream's offset starts at 0 and must end equal to the number of bytes the sink received.
    OutputStream stream = {&MemorySink::Write, &sink, 0};
    WrittenAlbum out;
    out.result = WriteAlbumFile(&stream, headerOverride, tables, &textures.curve, &textures.band, compress);
    out.file = sink.bytes;
    if (out.result == kResultOkay)
    {
        EXPECT_EQ(stream.offset, sink.bytes.size());
        out.problem = CheckAlbumFile(out.file, &out.album);
    }
    return out;
}

// Zero to four layers with no pictures, checking the header words and where the curve block lands
// after the layer table.
TEST(AlbumFileTest, GlyphAlbumBlocksFollowTheLayerTable)
{
    // (layer count, curve block offset) as the 64-byte alignment after the table gives them.
    const struct
    {
        int32_t layers;
        uint32_t curveOffset;
    } cases[] = {{0, 192}, {1, 320}, {2, 384}, {3, 512}, {4, 576}};
    for (const auto& c : cases)
    {
        std::vector<LayerRecord> layers;
        for (int32_t i = 0; i < c.layers; ++i)
            layers.push_back(NumberedLayer(i));
        AlbumTables tables = {};
        tables.layerCount = c.layers;
        tables.layers = layers.data();
        Textures textures(kTexelFormatHalf, 10, 0, 7, 0);
        WrittenAlbum w = Write(tables, textures, false);
        ASSERT_EQ(w.result, kResultOkay);
        ASSERT_EQ(w.problem, "") << c.layers;
        // With the usual compilers' big-endian value of the multicharacter constant, storing the
        // word little-endian puts "nrov" in the first four bytes.
        EXPECT_EQ(w.album.magic, 'vorn');
        EXPECT_EQ(std::string(w.file.begin(), w.file.begin() + 4), "nrov");
        EXPECT_EQ(w.album.version, 1856u);
        EXPECT_EQ(w.album.type, (std::array<uint8_t, 4>{'a', 'l', 'b', 0}));
        // A glyph album without pictures or meshes has the layer count in word 0, 112 in word 1
        // and zeros in words 2 to 5.
        const uint32_t header[6] = {uint32_t(c.layers), 112, 0, 0, 0, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.album.albumWords[i], header[i]);
        // For example, three layers end at 192 + 3 x 96 = 480, which rounds up to 512.
        EXPECT_EQ(w.album.curve.offset, c.curveOffset);
        ASSERT_EQ(w.album.layers.size(), size_t(c.layers));
        for (int32_t i = 0; i < c.layers; ++i)
            EXPECT_EQ(std::memcmp(w.album.layers[i].data(), &layers[i], 96), 0);
        // The renderer's own validator must accept the same file the test reader accepted.
        EXPECT_EQ(ValidateAlbumFile(w.file.data(), w.file.size()), kResultOkay);
    }
}

TEST(AlbumFileTest, TextureDescriptorsFromTheCursors)
{
    // The descriptor size follows the cursor. When only row 0 is used, the width is the cursor x
    // and there is one row. Otherwise the width is the full 4096 and the rows are cursor row + 1,
    // even when x is 0 (0, 1 gives 2 rows). A cursor x of 4096 still fits one row, and an empty
    // band keeps one texel.
    const struct
    {
        uint32_t format;
        int32_t curveX, curveRow, bandX, bandRow;
        uint32_t curveWidth, curveRows, bandWidth, bandRows;
    } cases[] = {
        {kTexelFormatHalf, 100, 0, 30, 0, 100, 1, 30, 1},
        {kTexelFormatHalf, 0, 0, 0, 0, 0, 1, 1, 1},       // empty textures: no curve bytes, one zero band texel
        {kTexelFormatFloat, 100, 0, 1, 0, 100, 1, 1, 1},
        {kTexelFormatHalf, 5, 2, 4096, 0, 4096, 3, 4096, 1},
        {kTexelFormatFloat, 0, 1, 17, 3, 4096, 2, 4096, 4},
    };
    for (const auto& c : cases)
    {
        Textures textures(c.format, c.curveX, c.curveRow, c.bandX, c.bandRow);
        // Copies of the source bytes, so the expected texels do not depend on whether the writer
        // touches its input buffers.
        std::vector<uint8_t> curveBefore = textures.curveBytes;
        std::vector<uint8_t> bandBefore = textures.bandBytes;
        LayerRecord layer = NumberedLayer(0);
        AlbumTables tables = {};
        tables.layerCount = 1;
        tables.layers = &layer;
        WrittenAlbum w = Write(tables, textures, false);
        ASSERT_EQ(w.result, kResultOkay);
        ASSERT_EQ(w.problem, "");
        const CheckedTexture& curve = w.album.curve;
        const CheckedTexture& band = w.album.band;
        EXPECT_EQ(curve.format, c.format);
        EXPECT_EQ(curve.width, c.curveWidth);
        EXPECT_EQ(curve.rows, c.curveRows);
        EXPECT_EQ(band.width, c.bandWidth);
        EXPECT_EQ(band.rows, c.bandRows);
        // Without compression, both descriptors carry compression 0 and a stored size of 0.
        EXPECT_EQ(curve.compression, 0u);
        EXPECT_EQ(curve.storedSize, 0u);
        EXPECT_EQ(band.compression, 0u);
        EXPECT_EQ(band.storedSize, 0u);
        // An uncompressed curve block is not padded: the band block follows at once.
        EXPECT_EQ(band.offset, curve.offset + curve.texels.size());
        // Texels before the cursor as they were, the rest of the cursor's row zero.
        uint32_t texel = CurveTexelSize(c.format);
        // For example, row 2 and x 5 keep (2 x 4096 + 5) x texel bytes; the remainder up to the
        // end of the third row must read back as zero.
        size_t usedCurve = (size_t(c.curveRow) * 4096 + c.curveX) * texel;
        for (size_t i = 0; i < curve.texels.size(); ++i)
            ASSERT_EQ(curve.texels[i], i < usedCurve ? curveBefore[i] : 0) << i;
        size_t usedBand = (size_t(c.bandRow) * 4096 + c.bandX) * 4;
        for (size_t i = 0; i < band.texels.size(); ++i)
            ASSERT_EQ(band.texels[i], i < usedBand ? bandBefore[i] : 0) << i;
    }
}

// The same textures written stored and compressed must expand to identical texels.
TEST(AlbumFileTest, CompressedTexelsExpandToTheStoredOnes)
{
    for (uint32_t format : {kTexelFormatHalf, kTexelFormatFloat})
    {
        LayerRecord layer = NumberedLayer(0);
        AlbumTables tables = {};
        tables.layerCount = 1;
        tables.layers = &layer;
        Textures plainTextures(format, 300, 1, 77, 2);
        // Separate Textures objects, so each write reads from its own untouched buffers.
        Textures packedTextures(format, 300, 1, 77, 2);
        WrittenAlbum plain = Write(tables, plainTextures, false);
        WrittenAlbum packed = Write(tables, packedTextures, true);
        ASSERT_EQ(plain.problem, "");
        ASSERT_EQ(packed.problem, "");
        EXPECT_EQ(packed.album.curve.compression, uint32_t('COMP'));
        EXPECT_EQ(packed.album.band.compression, uint32_t('COMP'));
        EXPECT_EQ(packed.album.curve.offset % 64, 0u);
        EXPECT_EQ(packed.album.band.offset % 64, 0u);
        // A compressed curve block is padded to 64 bytes; a stored size of 100 would put the band
        // block 128 bytes after the curve block.
        EXPECT_EQ(packed.album.band.offset,
            packed.album.curve.offset + (packed.album.curve.storedSize + 63) / 64 * 64);
        EXPECT_LT(packed.file.size(), plain.file.size());
        EXPECT_EQ(packed.album.curve.texels, plain.album.curve.texels);
        EXPECT_EQ(packed.album.band.texels, plain.album.band.texels);
        EXPECT_EQ(ValidateAlbumFile(packed.file.data(), packed.file.size()), kResultOkay);
    }
}

TEST(AlbumFileTest, IncompressibleBlocksAreStored)
{
    // Noise does not shrink, and blocks of 3 bytes or less are never compressed.
    LayerRecord layer = NumberedLayer(0);
    AlbumTables tables = {};
    tables.layerCount = 1;
    tables.layers = &layer;
    // The curve cursor is at x 64 of row 0 and the band cursor at 0, so the band holds a single
    // 4-byte texel that is too small to compress.
    Textures textures(kTexelFormatHalf, 64, 0, 0, 0);
    uint32_t state = 12345;
    // Overwrites the first 512 curve bytes with the high byte of a linear congruential sequence,
    // which an LZ block cannot shrink.
    for (size_t i = 0; i < 64 * 8; ++i)
    {
        state = state * 1664525u + 1013904223u;
        textures.curveBytes[i] = uint8_t(state >> 24);
    }
    WrittenAlbum w = Write(tables, textures, true);
    ASSERT_EQ(w.problem, "");
    EXPECT_EQ(w.album.curve.compression, 0u);
    EXPECT_EQ(w.album.band.compression, 0u);
    EXPECT_EQ(w.album.band.width, 1u);
}

TEST(AlbumFileTest, PictureAndMeshGroups)
{
    std::vector<LayerRecord> layers = {NumberedLayer(0), NumberedLayer(1)};
    // Picture 0: two fills and a stroke; picture 1: empty; picture 2: a stroke and a fill.
    PictureRecord pictures[3] = {};
    std::vector<LayerEntry> entries(5);
    std::memset(entries.data(), 0, entries.size() * sizeof(LayerEntry));
    entries[0].index = 0;
    entries[1].index = 1;
    // Entries with index -1 are the strokes; each picture's strokes take mesh entries in order, so
    // picture 2's stroke names mesh 1.
    entries[2].index = -1;
    entries[3].index = -1;
    entries[4].index = 1;
    pictures[0].entryCount = 3;
    // Entry and mesh-entry offsets count from the picture's own record. Picture 2 sits at 128, and
    // its first entry, entry 3, is at 192 + 96 = 288, which is 160 = 64 + 3 x 32 from it.
    pictures[0].entryOffset = 3 * 64;
    pictures[0].meshEntryOffset = 3 * 64 + 5 * 32;
    pictures[2].entryCount = 2;
    pictures[2].entryOffset = 64 + 3 * 32;
    pictures[2].meshEntryOffset = 64 + 5 * 32 + 16;
    // Mesh 0 uses vertices 0 to 3 and triangles 0 to 1, and mesh 1 uses vertices 4 to 6 and
    // triangle 2, so the triangle indices stay within their own mesh.
    MeshEntry meshes[2] = {{0, 4, 0, 2}, {4, 3, 2, 1}};
    std::vector<MeshVertex> vertices(7);
    std::memset(vertices.data(), 0, vertices.size() * sizeof(MeshVertex));
    for (int i = 0; i < 7; ++i)
        vertices[i].position[0] = float(i);
    MeshTriangle triangles[3] = {{{0, 1, 2}}, {{1, 3, 2}}, {{4, 5, 6}}};
    // The count and pointer pairs appear in order: layers, pictures, entries, meshes, vertices and
    // triangles.
    AlbumTables tables = {2, layers.data(), 3, pictures, 5, entries.data(), 2, meshes, 7, vertices.data(), 3, triangles};
    Textures textures(kTexelFormatHalf, 40, 0, 12, 0);
    WrittenAlbum w = Write(tables, textures, true);
    ASSERT_EQ(w.result, kResultOkay);
    ASSERT_EQ(w.problem, "");
    // A = 192 + 2 x 96 = 384; picture group 3 x 64 + 5 x 32 + 2 x 16 = 384 bytes, so B = 768;
    // the mesh group 7 x 40 + 3 x 6 = 298 bytes, so the curve block starts at 1088.
    EXPECT_EQ(w.album.albumWords[3], 384u - 80);
    EXPECT_EQ(w.album.albumWords[4], 768u - 80);
    EXPECT_EQ(w.album.albumWords[5], 768u - 80 + 280);
    EXPECT_EQ(w.album.curve.offset, 1088u);
    ASSERT_EQ(w.album.pictures.size(), 3u);
    EXPECT_EQ(w.album.pictures[0].entries.size(), 3u);
    EXPECT_EQ(w.album.pictures[1].entries.size(), 0u);
    ASSERT_EQ(w.album.pictures[2].meshes.size(), 1u);
    EXPECT_EQ(w.album.pictures[2].meshes[0].firstVertex, 4u);
    ASSERT_EQ(w.album.vertices.size(), 7u);
    EXPECT_EQ(std::memcmp(w.album.vertices[6].data(), &vertices[6], 40), 0);
    EXPECT_EQ(w.album.triangles[2], (std::array<uint16_t, 3>{4, 5, 6}));
    EXPECT_EQ(ValidateAlbumFile(w.file.data(), w.file.size()), kResultOkay);
}

TEST(AlbumFileTest, HeaderOverrideReplacesTheFirstThreeWords)
{
    LayerRecord layer = NumberedLayer(0);
    AlbumTables tables = {};
    tables.layerCount = 1;
    tables.layers = &layer;
    Textures textures(kTexelFormatHalf, 1, 0, 1, 0);
    // With the usual compilers, 'xyz' has the value 'x' << 16 | 'y' << 8 | 'z', so its
    // little-endian bytes read z, y, x, 0.
    const uint32_t override[3] = {0x11223344, 7, 'xyz'};
    WrittenAlbum w = Write(tables, textures, false, -1, override);
    ASSERT_EQ(w.problem, "");
    EXPECT_EQ(w.album.magic, 0x11223344u);
    EXPECT_EQ(w.album.version, 7u);
    EXPECT_EQ(w.album.type, (std::array<uint8_t, 4>{'z', 'y', 'x', 0}));
}

// A first full write counts the sink calls. Each later run refuses one of those calls and must
// report kResultAlbumWrite and make no further call.
TEST(AlbumFileTest, EveryRefusedWriteIsReported)
{
    std::vector<LayerRecord> layers = {NumberedLayer(0)};
    PictureRecord picture = {};
    picture.entryCount = 1;
    picture.entryOffset = 64;
    picture.meshEntryOffset = 96;
    LayerEntry entry = {};
    entry.index = -1;
    MeshEntry mesh = {0, 3, 0, 1};
    MeshVertex vertices[3] = {};
    MeshTriangle triangle = {{0, 1, 2}};
    AlbumTables tables = {1, layers.data(), 1, &picture, 1, &entry, 1, &mesh, 3, vertices, 1, &triangle};
    int32_t calls = 0;
    {
        // Fresh textures for each write, so no run sees buffers a previous write has used.
        Textures textures(kTexelFormatHalf, 20, 0, 5, 0);
        MemorySink sink;
        OutputStream stream = {&MemorySink::Write, &sink, 0};
        ASSERT_EQ(WriteAlbumFile(&stream, nullptr, tables, &textures.curve, &textures.band, true), kResultOkay);
        calls = sink.calls;
    }
    // Enough write calls to cover the header, tables, mesh group and both texture blocks.
    ASSERT_GT(calls, 8);
    for (int32_t failAt = 0; failAt < calls; ++failAt)
    {
        Textures textures(kTexelFormatHalf, 20, 0, 5, 0);
        MemorySink sink;
        sink.failAt = failAt;
        OutputStream stream = {&MemorySink::Write, &sink, 0};
        EXPECT_EQ(WriteAlbumFile(&stream, nullptr, tables, &textures.curve, &textures.band, true), kResultAlbumWrite)
            << failAt;
        EXPECT_EQ(sink.calls, failAt + 1) << "nothing is written after a refused write";
    }
}

TEST(AlbumFileTest, CursorsOutsideTheirTexturesAreRefused)
{
    LayerRecord layer = NumberedLayer(0);
    AlbumTables tables = {};
    tables.layerCount = 1;
    tables.layers = &layer;
    const struct
    {
        int32_t curveX, curveRow, bandX, bandRow;
    } cases[] = {{4097, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0, 4}, {-1, 0, 0, 0}, {0, 0, 5000, 0}};
    for (const auto& c : cases)
    {
        Textures textures(kTexelFormatHalf, 0, 0, 0, 0);
        textures.curve.x = c.curveX;
        textures.curve.row = c.curveRow;
        textures.band.x = c.bandX;
        textures.band.row = c.bandRow;
        MemorySink sink;
        OutputStream stream = {&MemorySink::Write, &sink, 0};
        EXPECT_EQ(WriteAlbumFile(&stream, nullptr, tables, &textures.curve, &textures.band, false), kResultAlbumTooLarge);
        EXPECT_EQ(sink.calls, 0);
    }
}

// The album reader itself must notice a file that breaks the layout, or its verdicts on the
// writer's files would mean nothing: every damaged copy of a sound album is refused.
TEST(AlbumFileTest, CheckerRefusesDamagedFiles)
{
    const std::string text = "Circle {Radius {float {8}} Fill {} Stroke {float {2}} float[2] {{0, 0}}}";
    // memcpy reads and writes header words at any byte offset without alignment concerns, in host
    // byte order.
    auto setWord = [](std::vector<uint8_t>& file, size_t at, uint32_t value) {
        std::memcpy(file.data() + at, &value, 4);
    };
    auto word = [](const std::vector<uint8_t>& file, size_t at) {
        uint32_t value;
        std::memcpy(&value, file.data() + at, 4);
        return value;
    };
    for (bool compress : {false, true})
    {
        CompiledAlbum sound = CompileMorvelText(text, AlbumMode::kPictures, compress);
        ASSERT_EQ(sound.result, kResultOkay);
        ASSERT_EQ(sound.problem, "");
        ASSERT_EQ(sound.album.curve.compression != 0, compress);
        ASSERT_EQ(sound.album.layers.size(), 1u); // padding follows the layer table
        // Byte offsets of the picture table and the triangle table, from the header words counted
        // from byte 80.
        const size_t pictures = 80 + sound.album.albumWords[3];
        const size_t triangles = 80 + sound.album.albumWords[5];
        const struct
        {
            const char* damage;
            std::function<void(std::vector<uint8_t>&)> apply;
        } cases[] = {
            {"one byte after the band texels", [](std::vector<uint8_t>& f) { f.push_back(0); }},
            {"the last band byte missing", [](std::vector<uint8_t>& f) { f.pop_back(); }},
            {"header word 3 not 1", [&](std::vector<uint8_t>& f) { setWord(f, 12, 2); }},
            {"layer table offset moved", [&](std::vector<uint8_t>& f) { setWord(f, 84, 176); }},
            {"padding after the layer table", [](std::vector<uint8_t>& f) { f[192 + 96] = 1; }},
            {"picture table offset moved", [&](std::vector<uint8_t>& f) { setWord(f, 92, word(f, 92) + 64); }},
            {"entry offset moved", [&](std::vector<uint8_t>& f) { setWord(f, pictures + 40, 96); }},
            {"triangle outside its mesh", [&](std::vector<uint8_t>& f) { f[triangles] = 0xFF; f[triangles + 1] = 0xFF; }},
            {"curve block moved", [&](std::vector<uint8_t>& f) { setWord(f, 52, word(f, 52) + 64); }},
            {"band texture one texel wider", [&](std::vector<uint8_t>& f) { setWord(f, 60, word(f, 60) + 1); }},
            {"band texture of two rows", [&](std::vector<uint8_t>& f) { setWord(f, 64, 2); }},
            {"curve texel format", [&](std::vector<uint8_t>& f) { setWord(f, 32, '16U2'); }},
        };
        for (const auto& c : cases)
        {
            std::vector<uint8_t> damaged = sound.file;
            c.apply(damaged);
            CheckedAlbum album;
            EXPECT_NE(CheckAlbumFile(damaged, &album), "") << c.damage << (compress ? ", compressed" : ", stored");
        }
        std::vector<uint8_t> longer = sound.file;
        longer.push_back(0);
        CheckedAlbum album;
        // One extra byte is reported with this exact message, not only as some failure.
        EXPECT_EQ(CheckAlbumFile(longer, &album), "file does not end right after the band texels");
        if (compress)
        {
            // A stored size that does not match the stream, and padding after the curve block.
            std::vector<uint8_t> damaged = sound.file;
            // A stored size 4 bytes short no longer matches the compressed stream.
            setWord(damaged, 48, word(damaged, 48) - 4);
            EXPECT_NE(CheckAlbumFile(damaged, &album), "");
            // Padding exists only when the stored size is not a multiple of 64; its first byte
            // sits right after the stored bytes.
            if (sound.album.curve.storedSize % 64 != 0)
            {
                damaged = sound.file;
                damaged[sound.album.curve.offset + sound.album.curve.storedSize] = 1;
                EXPECT_NE(CheckAlbumFile(damaged, &album), "") << "padding after the compressed curve block";
            }
        }
    }
}

} // namespace
} // namespace Vorn
