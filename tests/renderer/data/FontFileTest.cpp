#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "support/FontBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

struct LoadedFont
{
    std::vector<uint8_t> bytes;
    const DataFileHeader* header;
    const FontBlock* font;

    // expected: what the validating load says of the file; the readers are tested on files
    // that it rejects too, since their own checks must hold without it.
    explicit LoadedFont(const FontBuilder& builder, ResultCode expected = kResultOkay) : bytes(builder.Build())
    {
        EXPECT_EQ(ValidateFontFile(bytes.data(), bytes.size()), expected);
        header = reinterpret_cast<const DataFileHeader*>(bytes.data());
        font = GetFontBlock(header, 0);
    }

    // The uncompressed half-float curve texels, as the file stores them.
    std::vector<uint8_t> CurveTexels() const
    {
        const TextureDescriptor& d = header->curveDescriptor;
        const uint8_t* start = bytes.data() + d.dataOffset;
        return std::vector<uint8_t>(start, start + size_t(d.width) * d.height * 8);
    }
};

TEST(FontFile, CharacterMap)
{
    FontBuilder builder;
    const int32_t a = builder.AddGlyph(FontBuilder::Rectangle(0, 0, 1, 1), 1.0f);
    const int32_t b = builder.AddGlyph(FontBuilder::Rectangle(0, 0, 1, 1), 1.0f);
    builder.Map('A', a);
    builder.Map(0x2003, b); // page 0x20; pages 1 to 0x1F are empty
    builder.Map('Z', 0);
    const LoadedFont loaded(builder);
    struct Case
    {
        uint32_t code;
        int32_t glyph;
    };
    const Case cases[] = {{'A', a}, {0x2003, b}, {'B', 0}, {'Z', 0}, {0x150, 0}, {0x2100, 0}, {0xFFFFFFFF, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LookupGlyph(loaded.font, c.code), c.glyph) << std::hex << c.code;
}

TEST(FontFile, MapEntriesOutsideTheGlyphTableGiveGlyphZero)
{
    FontBuilder builder;
    const int32_t a = builder.AddGlyph(FontBuilder::Rectangle(0, 0, 1, 1), 1.0f);
    builder.Map('A', a);
    builder.Map('B', 7);
    builder.Map('C', -3);
    const LoadedFont loaded(builder);
    EXPECT_EQ(LookupGlyph(loaded.font, 'A'), a);
    EXPECT_EQ(LookupGlyph(loaded.font, 'B'), 0);
    EXPECT_EQ(LookupGlyph(loaded.font, 'C'), 0);
}

TEST(FontFile, ChunksFirstMatchWins)
{
    FontBuilder builder;
    builder.AddChunk(kChunkCapHeight, {0.7f});
    builder.AddChunk(kChunkCapHeight, {0.9f});
    builder.AddChunk(kChunkSuperscript, {0.6f, 0.6f, 0.1f, 0.4f});
    const LoadedFont loaded(builder);
    const float* height = static_cast<const float*>(FindChunk(loaded.font, kChunkCapHeight));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(*height, 0.7f);
    const ScriptTransform* sup = static_cast<const ScriptTransform*>(FindChunk(loaded.font, kChunkSuperscript));
    ASSERT_NE(sup, nullptr);
    EXPECT_EQ(sup->offset[1], 0.4f);
    EXPECT_EQ(FindChunk(loaded.font, kChunkUnderline), nullptr);

    const LoadedFont empty{FontBuilder()};
    EXPECT_EQ(empty.font->chunkCount, 0);
    EXPECT_EQ(FindChunk(empty.font, kChunkCapHeight), nullptr);
}

TEST(FontFile, TextureSizes)
{
    struct Case
    {
        uint32_t format, width, height, curveBytes;
    };
    const Case cases[] = {{kTexelFormatFloat, 10, 3, 480}, {kTexelFormatHalf, 10, 3, 240}, {0, 10, 3, 240},
                          {'ABCD', 4096, 2, 65536}};
    for (const Case& c : cases)
    {
        DataFileHeader header = {};
        header.curveDescriptor = {c.format, c.width, c.height, 0, 0, 80};
        header.bandDescriptor = {kTexelFormatBand, c.width, c.height, 0, 0, 0};
        EXPECT_EQ(GetCurveTextureByteSize(&header), c.curveBytes);
        EXPECT_EQ(GetBandTextureByteSize(&header), c.width * c.height * 4);
        EXPECT_EQ(GetCurveTextureOffset(&header), 80u);
    }
}

// Two runs of 3 and 2 curves: a contour of 130 curves splits into runs of 128 and 2, so build
// the runs by hand through a glyph of two contours.
TEST(FontFile, CurvesComeBackInRunOrder)
{
    FontBuilder builder;
    const Outline outline = {
        {{{0.0f, 0.0f}, {0.25f, -0.125f}, {0.5f, 0.0f}}, {{0.5f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
         {{0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}}},
        {{{0.75f, 0.25f}, {1.0f, 0.25f}, {1.0f, 0.25f}}, {{1.0f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.25f}}},
    };
    const int32_t glyph = builder.AddGlyph(outline, 1.0f);
    const LoadedFont loaded(builder);
    const GlyphRecord* record = GetGlyphRecord(loaded.font, glyph);
    ASSERT_EQ(GetGlyphCurveCount(loaded.font, glyph), 5u);
    const uint32_t* runs = GetFontTable<uint32_t>(loaded.font, loaded.font->curveRunTableOffset) + record->firstCurveRun;
    EXPECT_EQ(CurveRunCount(runs[0]), 3u);
    EXPECT_EQ(CurveRunCount(runs[1]), 2u);

    const std::vector<uint8_t> texels = loaded.CurveTexels();
    float curves[5 * 6 + 6];
    curves[30] = 12345.0f; // stays: only five curves are written
    EXPECT_EQ(ExtractGlyphCurves(loaded.font, glyph, loaded.header, texels.data(), curves), 5u);
    size_t k = 0;
    for (const auto& contour : outline)
    {
        for (const QuadraticBezier2& c : contour)
        {
            // All coordinates are multiples of 1/8, exact in half floats.
            const float expected[6] = {c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y};
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(curves[6 * k + j], expected[j]) << "curve " << k << " value " << j;
            ++k;
        }
    }
    EXPECT_EQ(curves[30], 12345.0f);
}

TEST(FontFile, CurveExtractionStaysInsideTheGlyphAndTexture)
{
    FontBuilder builder;
    const int32_t glyph = builder.AddGlyph(FontBuilder::Rectangle(0, 0, 1, 1), 1.0f);
    LoadedFont loaded(builder);
    std::vector<uint8_t> texels = loaded.CurveTexels();
    GlyphRecord* record = const_cast<GlyphRecord*>(GetGlyphRecord(loaded.font, glyph));
    float curves[4 * 6];

    // A smaller curve count takes only that many curves of the run.
    record->curveCount = 2;
    EXPECT_EQ(ExtractGlyphCurves(loaded.font, glyph, loaded.header, texels.data(), curves), 2u);

    // A run that would leave the texture's row is not read.
    record->curveCount = 4;
    DataFileHeader narrow = *loaded.header;
    narrow.curveDescriptor.width = 4; // the run needs texels 0 to 4
    EXPECT_EQ(ExtractGlyphCurves(loaded.font, glyph, &narrow, texels.data(), curves), 0u);
    narrow.curveDescriptor.height = 0;
    narrow.curveDescriptor.width = 4096;
    EXPECT_EQ(ExtractGlyphCurves(loaded.font, glyph, &narrow, texels.data(), curves), 0u);
}

TEST(FontFile, SubstitutionWalk)
{
    FontBuilder builder;
    const Outline box = FontBuilder::Rectangle(0, 0, 1, 1);
    const int32_t g1 = builder.AddGlyph(box, 1.0f);
    const int32_t g2 = builder.AddGlyph(box, 1.0f);
    const int32_t g3 = builder.AddGlyph(box, 1.0f);
    const int32_t g4 = builder.AddGlyph(box, 1.0f);
    builder.AddSubstitution(g1, 0x4, g2);
    builder.AddSubstitution(g2, 0x10, g3);
    builder.AddSubstitution(g1, 0x05000001, g4); // stylistic set 5
    builder.AddSubstitution(g3, 0x20, 99);       // outside the glyph table
    const LoadedFont loaded(builder, kResultDataIndex);
    struct Case
    {
        int32_t glyph;
        uint32_t mask, set;
        int32_t result;
    };
    const Case cases[] = {
        {g1, 0, 0, g1},        {g1, 0x14, 0, g3},   {g1, 0x4, 0, g2},   {g1, 0x10, 0, g1},
        {g1, 0x1, 5, g4},      {g1, 0x1, 4, g1},    {g1, 0x5, 5, g2},   {g2, 0x30, 0, 0},
        {99, 0, 0, 0},         {-1, 0x4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveGlyphSubstitution(loaded.font, c.glyph, c.mask, c.set), c.result)
            << c.glyph << " " << std::hex << c.mask;
}

TEST(FontFile, Kerning)
{
    FontBuilder builder;
    const Outline box = FontBuilder::Rectangle(0, 0, 1, 1);
    const int32_t a = builder.AddGlyph(box, 1.0f);
    const int32_t v = builder.AddGlyph(box, 1.0f);
    builder.AddKerning(v, a, -0.08f);
    builder.AddKerning(v, a, -0.5f);
    builder.AddKerning(v, v, 0.02f);
    const LoadedFont loaded(builder);
    EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, v), a), -0.08f);
    EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, v), v), 0.02f);
    EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, v), 0), 0.0f);
    EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, a), v), 0.0f);
}

TEST(FontFile, KerningFindsTheFirstPairOfLongLists)
{
    // Lists of every length up to 41 pairs (groups of eight, four and the rest compared at
    // once) in which previous glyphs repeat: the first pair in list order wins, wherever it
    // stands. Two patterns: m glyphs cycling (first pairs at the front), and glyphs 1 and 2
    // alternating before two pairs of glyph 3 (first pair at the back).
    for (int pattern = 0; pattern < 2; ++pattern)
        for (int32_t n = 1; n <= 41; ++n)
        {
            SCOPED_TRACE(std::to_string(pattern) + " " + std::to_string(n));
            const int32_t m = (n + 1) / 2;
            const auto previousOf = [&](int32_t k) {
                if (pattern == 0)
                    return 1 + k % m;
                return k >= n - 2 ? 3 : 1 + k % 2;
            };
            FontBuilder builder;
            const Outline box = FontBuilder::Rectangle(0, 0, 1, 1);
            const int32_t owner = builder.AddGlyph(box, 1.0f);
            for (int32_t g = 0; g < m + 3; ++g)
                builder.AddGlyph(box, 1.0f);
            std::vector<float> first(size_t(m + 4), 0.0f);
            std::vector<bool> seen(size_t(m + 4), false);
            for (int32_t k = 0; k < n; ++k)
            {
                const int32_t previous = previousOf(k);
                const float value = 0.125f * float(k + 1);
                builder.AddKerning(owner, previous, value);
                if (!seen[size_t(previous)])
                    first[size_t(previous)] = value;
                seen[size_t(previous)] = true;
            }
            const LoadedFont loaded(builder);
            for (int32_t previous = 0; previous < m + 4; ++previous)
                EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, owner), previous),
                          first[size_t(previous)])
                    << previous;
        }
}

TEST(FontFile, KerningComparesPreviousGlyphsOnly)
{
    // Lists of 1 to 19 pairs whose values have the bits of the glyph sought: no value is ever
    // taken for a previous glyph.
    const int32_t sought = 2;
    const float value = std::bit_cast<float>(sought);
    for (int32_t n = 1; n <= 19; ++n)
    {
        SCOPED_TRACE(n);
        FontBuilder builder;
        const Outline box = FontBuilder::Rectangle(0, 0, 1, 1);
        const int32_t owner = builder.AddGlyph(box, 1.0f);
        for (int32_t g = 0; g < 3; ++g)
            builder.AddGlyph(box, 1.0f);
        for (int32_t k = 0; k < n; ++k)
            builder.AddKerning(owner, 1, value);
        const LoadedFont loaded(builder);
        EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, owner), sought), 0.0f);
        EXPECT_EQ(LookupKerning(loaded.font, GetGlyphRecord(loaded.font, owner), 1), value);
    }
}

FontBuilder& TexelFont(FontBuilder& builder)
{
    // Enough glyphs that the texel blocks repeat and compress.
    for (int g = 0; g < 40; ++g)
        builder.AddGlyph(FontBuilder::Rectangle(0, 0, 0.5f + 0.01f * g, 0.7f), 0.6f, 3, 4);
    builder.AddGlyph(FontBuilder::Polygon({{0, 0}, {1, 0}, {1, 1}, {0.5f, 1.5f}, {0, 1}}), 1.0f);
    return builder;
}

// Texels written by the font builder, compressed, and read back equal the stored ones.
TEST(FontFile, CompressedTexelsReadBackExactly)
{
    for (bool floatTexels : {false, true})
    {
        FontBuilder plainBuilder, packedBuilder;
        TexelFont(plainBuilder).SetFloatCurveTexels(floatTexels);
        TexelFont(packedBuilder).SetFloatCurveTexels(floatTexels);
        packedBuilder.SetCompressed(true);
        const LoadedFont plain(plainBuilder);
        const LoadedFont packed(packedBuilder);
        ASSERT_NE(packed.header->curveDescriptor.compression, 0u);
        ASSERT_NE(packed.header->bandDescriptor.compression, 0u);
        ASSERT_LT(packed.bytes.size(), plain.bytes.size());
        ASSERT_EQ(GetCurveTextureByteSize(packed.header), GetCurveTextureByteSize(plain.header));

        for (int texture = 0; texture < 2; ++texture)
        {
            const uint32_t size = texture == 0 ? GetCurveTextureByteSize(plain.header) : GetBandTextureByteSize(plain.header);
            std::vector<uint8_t> fromPlain(size, 0xAA), fromPacked(size, 0x55);
            auto read = texture == 0 ? ReadCurveTexels : ReadBandTexels;
            ASSERT_EQ(read(plain.header, fromPlain.data()), kResultOkay);
            ASSERT_EQ(read(packed.header, fromPacked.data()), kResultOkay);
            EXPECT_EQ(fromPlain, fromPacked) << "texture " << texture;
            const TextureDescriptor& d = texture == 0 ? plain.header->curveDescriptor : plain.header->bandDescriptor;
            EXPECT_EQ(std::memcmp(fromPlain.data(), plain.bytes.data() + d.dataOffset, size), 0);
        }
        // The curves read through the expanded texture are the glyph's own.
        if (!floatTexels)
        {
            std::vector<uint8_t> texels(GetCurveTextureByteSize(packed.header));
            ASSERT_EQ(ReadCurveTexels(packed.header, texels.data()), kResultOkay);
            float curves[5 * 6];
            ASSERT_EQ(ExtractGlyphCurves(packed.font, 41, packed.header, texels.data(), curves), 5u);
            // Curve 3 runs from (0.5, 1.5) to (0, 1), curve 4 from there to (0, 0).
            const float expected[12] = {0.5f, 1.5f, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0};
            for (int k = 0; k < 12; ++k)
                EXPECT_EQ(curves[18 + k], expected[k]) << k;
        }
    }
}

TEST(FontFile, EmptyTexturesNeedNoMemory)
{
    const LoadedFont empty{FontBuilder()};
    EXPECT_EQ(GetCurveTextureByteSize(empty.header), 0u);
    EXPECT_EQ(ReadCurveTexels(empty.header, nullptr), kResultOkay);
}

// A stream that stops early or runs long fails the read instead of leaving part of the texture
// unwritten.
TEST(FontFile, ShortExpansionFailsTheRead)
{
    FontBuilder builder;
    TexelFont(builder).SetCompressed(true);
    LoadedFont loaded(builder);
    DataFileHeader* header = reinterpret_cast<DataFileHeader*>(loaded.bytes.data());
    std::vector<uint8_t> texels(GetBandTextureByteSize(header));
    ASSERT_EQ(ReadBandTexels(header, texels.data()), kResultOkay);

    const uint32_t stored = header->bandDescriptor.compressedSize;
    header->bandDescriptor.compressedSize = stored / 2;
    EXPECT_EQ(ReadBandTexels(header, texels.data()), kResultTexelExpansion);
    header->bandDescriptor.compressedSize = stored;
    header->bandDescriptor.width -= 1; // the stream now expands past the texture
    EXPECT_EQ(ReadBandTexels(header, texels.data()), kResultTexelExpansion);
    header->bandDescriptor.width += 1;
    loaded.bytes[size_t(header->bandDescriptor.dataOffset)] = 0xC0; // an end code at the start
    EXPECT_EQ(ReadBandTexels(header, texels.data()), kResultTexelExpansion);
}

} // namespace
} // namespace Vorn
