// Damaged files: every check of the validating load, and a sweep of truncations and random
// damage after which whatever passes the check must be readable and drawable without any
// read outside the file (the sanitizer build watches every access).
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/geometry/PictureGeometry.h"
#include "support/AlbumBuilder.h"
#include "support/DataFileExercise.h"
#include "support/FontBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>

namespace Vorn
{
namespace
{

// A font that uses every table.
std::vector<uint8_t> RichFont(FontBuilder::Layout* layout = nullptr)
{
    // The builder hands back each glyph's index from AddGlyph, and every later call names glyphs
    // by those indices, so the glyphs must be added before anything that refers to them. Between
    // them the calls fill the kerning, substitution, decomposition, colour layer, anchor, caret,
    // class, rule, outline, polygon and decoration tables, which the damage cases below then reach
    // into.
    FontBuilder builder;
    const Outline box = FontBuilder::Rectangle(0, 0, 0.5f, 0.7f);
    const int32_t a = builder.AddGlyph(box, 0.6f, 2, 3);
    const int32_t b = builder.AddGlyph(FontBuilder::Polygon({{0, 0}, {0.5f, 0}, {0.25f, 0.5f}}), 0.5f, 1, 2);
    const int32_t layered = builder.AddGlyph(box, 0.6f);
    const int32_t space = builder.AddGlyph({}, 0.25f);
    builder.SetPolygon(a, {{0, 0}, {0.5f, 0}, {0.5f, 0.7f}, {0, 0.7f}}, 1);
    builder.Map('a', a);
    builder.Map('b', b);
    builder.Map(0x1F600, layered);
    builder.Map(' ', space);
    builder.AddKerning(b, a, -0.05f);
    builder.AddSubstitution(a, 0x4, b);
    builder.SetDecomposition(layered, {a, b});
    builder.AddColorLayer(layered, a, 255, 0, 0, 255);
    builder.AddColorLayer(layered, b, 0, 255, 0, 128);
    builder.AddBaseAnchor(a, 1, 0.25f, 0.7f);
    builder.AddMarkAnchor(b, 1, 0.25f, 0.0f);
    builder.SetCarets(layered, {0.3f});
    const uint32_t vowels = builder.AddClass({b, a});
    builder.AddRule(a, 0x1, 0, {vowels, uint32_t(b)}, {uint32_t(a)}, {}, layered);
    // This outline glyph is what gives the file its outline table, which the "outline table
    // without its chunk" case depends on.
    builder.SetOutlineGlyph(a, FontBuilder::Rectangle(-0.05f, -0.05f, 0.55f, 0.75f), 0.05f);
    builder.AddChunk(kChunkCapHeight, {0.7f});
    builder.SetDecoration(kChunkUnderline, 0.05f, -0.1f);
    builder.SetDecoration(kChunkStrikethrough, 0.05f, 0.3f);
    // When a layout is passed, Build fills in the byte offsets of the blocks and tables it wrote,
    // and the damage cases use them to find the words they overwrite.
    return builder.Build(layout);
}

template <typename T>
void Poke(std::vector<uint8_t>& bytes, size_t at, T value)
{
    // memcpy writes the raw bytes in host order at any offset, aligned or not; nothing checks the
    // bounds, so at plus sizeof(T) must stay within the vector.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T>
T Peek(const std::vector<uint8_t>& bytes, size_t at)
{
    // Reading through memcpy rather than a cast avoids unaligned and aliasing reads at arbitrary
    // offsets.
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

TEST(DataFileValidate, BuiltFilesPass)
{
    const std::vector<uint8_t> font = RichFont();
    EXPECT_EQ(ValidateFontFile(font.data(), font.size()), kResultOkay);
    EXPECT_TRUE(ReadWholeFont(reinterpret_cast<const DataFileHeader*>(font.data())));
    // A builder with nothing added still yields a file the check accepts.
    const std::vector<uint8_t> empty = FontBuilder().Build();
    EXPECT_EQ(ValidateFontFile(empty.data(), empty.size()), kResultOkay);
}

// The bytes from the smaller texel block offset on: where the builders write the texels, last.
uint64_t TexelStart(const std::vector<uint8_t>& file)
{
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data());
    // The two descriptors' data offsets mark the texel blocks; the nearer one is where the
    // non-texel records must end.
    return uint64_t(std::min(header->curveDescriptor.dataOffset, header->bandDescriptor.dataOffset));
}

// A copy of exactly the first bytes, so that the sanitizer catches any read past them.
std::vector<uint8_t> Records(const std::vector<uint8_t>& file, uint64_t end)
{
    // end must not exceed file.size(); the copy has exactly end bytes, so a read at or past end
    // falls outside its allocation.
    return std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(end));
}

TEST(DataFileValidate, EveryTruncationFails)
{
    const std::vector<uint8_t> font = RichFont();
    // Every prefix length from 0 up to one byte short of the full file; the full size is left out
    // because it passes.
    for (size_t size = 0; size < font.size(); ++size)
    {
        // A copy of exactly the prefix, so that any read past it is caught.
        const std::vector<uint8_t> prefix(font.begin(), font.begin() + size);
        EXPECT_NE(ValidateFontFile(prefix.data(), prefix.size()), kResultOkay) << size;
    }
}

TEST(DataFileValidate, DamagedFontsFailWithTheirReason)
{
    FontBuilder::Layout layout;
    const std::vector<uint8_t> good = RichFont(&layout);
    // The offsets come from the layout, so the cases keep working if the builder moves its tables.
    const size_t block = layout.fontBlock;
    // This skips the first glyph record, so glyphA is the record at index 1.
    const size_t glyphA = layout.glyphTable + sizeof(GlyphRecord);
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        ResultCode expected;
    };
    // Each case expects one exact result code, which pins down which check must fire first when
    // several could apply. For example, a huge glyph count must fail as truncated, while a
    // negative one must fail on the count. Offsets 32 and 56 are taken as the header's curve and
    // band descriptors, with their fields at +4, +8, +12, +16 and +20.
    const Case cases[] = {
        {"curve block past the end", [](auto& f) { Poke<int32_t>(f, 32 + 20, int32_t(f.size())); }, kResultDataTruncated},
        {"negative curve block offset", [](auto& f) { Poke<int32_t>(f, 32 + 20, -8); }, kResultDataTruncated},
        {"compressed size past the end", [](auto& f) { Poke<uint32_t>(f, 56 + 12, kCompressionLz); Poke<uint32_t>(f, 56 + 16, 0x7FFFFFFF); }, kResultDataTruncated},
        {"curve texture too wide", [](auto& f) { Poke<uint32_t>(f, 32 + 4, 4097); }, kResultTextureSize},
        {"curve texture too high", [](auto& f) { Poke<uint32_t>(f, 32 + 8, 8193); }, kResultTextureSize},
        {"huge texture size", [](auto& f) { Poke<uint32_t>(f, 56 + 4, 0xFFFFFFFF); Poke<uint32_t>(f, 56 + 8, 0xFFFFFFFF); }, kResultTextureSize},
        {"band rows narrower than 4096", [](auto& f) { Poke<uint32_t>(f, 56 + 8, 2); }, kResultTextureSize},
        {"glyph count too large", [&](auto& f) { Poke<int32_t>(f, block + 20, 0x01000000); }, kResultDataTruncated},
        {"negative glyph count", [&](auto& f) { Poke<int32_t>(f, block + 20, -1); }, kResultDataCount},
        {"no glyphs", [&](auto& f) { Poke<int32_t>(f, block + 20, 0); }, kResultDataCount},
        {"glyph table misaligned", [&](auto& f) { Poke<int32_t>(f, block + 24, Peek<int32_t>(f, block + 24) + 2); }, kResultDataAlignment},
        {"glyph table past the end", [&](auto& f) { Poke<int32_t>(f, block + 24, int32_t(f.size())); }, kResultDataTruncated},
        {"chunk count too large", [&](auto& f) { Poke<int32_t>(f, block, 1 << 28); }, kResultDataTruncated},
        {"chunk payload past the end", [&](auto& f) { Poke<int32_t>(f, block + Peek<int32_t>(f, block + 4) + 4, int32_t(f.size())); }, kResultDataTruncated},
        {"page count too large", [&](auto& f) { Poke<int32_t>(f, block + 8, 1 << 30); }, kResultDataTruncated},
        {"negative page count", [&](auto& f) { Poke<int32_t>(f, block + 8, -2); }, kResultDataCount},
        {"page index past the page table", [&](auto& f) { Poke<int16_t>(f, block + Peek<int32_t>(f, block + 12), 0x7FFF); }, kResultDataTruncated},
        {"curve run outside the texture", [&](auto& f) { Poke<uint32_t>(f, layout.curveRunTable, MakeCurveRun(4090, 0, 4)); }, kResultDataCurveRun},
        {"curve run row outside the texture", [&](auto& f) { Poke<uint32_t>(f, layout.curveRunTable, MakeCurveRun(0, 100, 4)); }, kResultDataCurveRun},
        {"curve count beyond its runs", [&](auto& f) { Poke<uint16_t>(f, glyphA + 32, 5); }, kResultDataCurveRun},
        {"curve runs past the table", [&](auto& f) { Poke<uint32_t>(f, glyphA + 36, 0x40000000); }, kResultDataTruncated},
        {"band location outside", [&](auto& f) { Poke<uint16_t>(f, glyphA + 18, 7); }, kResultDataLocation},
        {"band headers past the row", [&](auto& f) { Poke<uint16_t>(f, glyphA + 20, 4095); }, kResultDataLocation},
        {"too many horizontal bands", [&](auto& f) { Poke<uint16_t>(f, glyphA + 22, 257); }, kResultDataCount},
        {"kern list past the table", [&](auto& f) { Poke<uint32_t>(f, glyphA + 100, MakeList20(4095, 0xFFFFF)); }, kResultDataTruncated},
        {"layer names a glyph outside", [&](auto& f) { Poke<int32_t>(f, block + Peek<int32_t>(f, block + 44), 77); }, kResultDataIndex},
        {"decomposition names a glyph outside", [&](auto& f) { Poke<int32_t>(f, block + Peek<int32_t>(f, block + 40), -1); }, kResultDataIndex},
        {"substitution names a glyph outside", [&](auto& f) { Poke<int32_t>(f, block + Peek<int32_t>(f, block + 68) + 4, 5); }, kResultDataIndex},
        {"rule shorter than its items", [&](auto& f) { Poke<uint32_t>(f, layout.ruleTable, 0x1 | 4u << 16); }, kResultDataCount},
        {"rule result outside", [&](auto& f) { Poke<int32_t>(f, layout.ruleTable + 4 * 6, 1000); }, kResultDataIndex},
        {"rule class list past the end", [&](auto& f) { Poke<uint32_t>(f, layout.ruleTable + 8, kRuleItemClass | 0x00FFFFFF); }, kResultDataTruncated},
        {"anchor list past the table", [&](auto& f) { Poke<uint32_t>(f, glyphA + 92, MakeList24(255, 0xFFFFFF)); }, kResultDataTruncated},
        {"outline table without its chunk", [&](auto& f) {
             // The chunk directory's offset sits at block + 4 and the chunk count at block; each
             // 8-byte entry holds a tag and then a payload offset.
             const int32_t directory = Peek<int32_t>(f, block + 4);
             // Renaming the outline chunk's tag leaves the outline table in the file with no chunk
             // announcing it.
             for (int32_t i = 0; i < Peek<int32_t>(f, block); ++i)
                 if (Peek<uint32_t>(f, block + directory + 8 * i) == kChunkOutline)
                     Poke<uint32_t>(f, block + directory + 8 * i, 'XXXX');
         }, kResultDataOutline},
        {"underline band location outside", [&](auto& f) {
             // This walks the same directory, but here the payload offset is counted from the
             // entry itself, and the band location word lies 10 bytes into the underline payload.
             const int32_t directory = Peek<int32_t>(f, block + 4);
             for (int32_t i = 0; i < Peek<int32_t>(f, block); ++i)
             {
                 const size_t entry = block + directory + 8 * i;
                 if (Peek<uint32_t>(f, entry) == kChunkUnderline)
                     Poke<uint16_t>(f, entry + Peek<int32_t>(f, entry + 4) + 10, 9);
             }
         }, kResultDataLocation},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps the damage from building up, so each result comes from
        // one fault alone.
        std::vector<uint8_t> damaged = good;
        c.damage(damaged);
        EXPECT_EQ(ValidateFontFile(damaged.data(), damaged.size()), c.expected) << c.name;
    }
}

TEST(DataFileValidate, MisalignedBufferFails)
{
    const std::vector<uint8_t> font = RichFont();
    // One extra leading byte puts the data one byte off the vector's alignment while the length
    // and contents stay the same, so alignment is the only check that can fail.
    std::vector<uint8_t> shifted(font.size() + 1);
    std::memcpy(shifted.data() + 1, font.data(), font.size());
    EXPECT_EQ(ValidateFontFile(shifted.data() + 1, font.size()), kResultDataAlignment);
}

TEST(DataFileValidate, SharedListsCannotMakeTheCheckRunLong)
{
    // Every glyph names the same long rule list: legal in form, but the check would walk it
    // once per glyph; the work bound stops it.
    FontBuilder builder;
    // The file is valid in form; only the cost of checking it is the problem.
    const Outline box = FontBuilder::Rectangle(0, 0, 1, 1);
    for (int g = 0; g < 200; ++g)
        builder.AddGlyph(box, 1.0f, 1, 1);
    for (int r = 0; r < 4000; ++r)
        builder.AddRule(1, 1, 0, {1, 1, 1}, {}, {}, 1);
    FontBuilder::Layout layout;
    std::vector<uint8_t> font = builder.Build(&layout);
    ASSERT_EQ(ValidateFontFile(font.data(), font.size()), kResultOkay);
    // The rule list word at +108 in record 1 is read, then copied into records 0 to 200, so all of
    // them share one list of 4000 rules.
    const uint32_t ruleList = Peek<uint32_t>(font, layout.glyphTable + sizeof(GlyphRecord) + 108);
    for (int g = 0; g < 201; ++g)
        Poke<uint32_t>(font, layout.glyphTable + g * sizeof(GlyphRecord) + 108, ruleList);
    // Walking 4000 rules once for each of 201 records goes past the check's work bound, so the
    // result is the work error and not a pass.
    EXPECT_EQ(ValidateFontFile(font.data(), font.size()), kResultDataWork);
}

// Deterministic random damage: one to four words or bytes overwritten with values that are
// likely to matter (small, negative, huge, near the file size).
TEST(DataFileValidate, RandomDamageNeverReadsOutside)
{
    const std::vector<uint8_t> good = RichFont();
    // A fixed seed and a 64-bit linear congruential step make every run damage the same bytes, so
    // any failure can be reproduced.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Shifting by 33 keeps the 31 highest bits, which are the best mixed bits of the state.
        return uint32_t(state >> 33);
    };
    int passed = 0;
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        std::vector<uint8_t> damaged = good;
        // One to four overwrites are made per iteration.
        const int count = 1 + next() % 4;
        for (int k = 0; k < count; ++k)
        {
            // The remainder keeps at below size - 4, so a 4-byte write stays inside the file. Half
            // the time the mask clears the low two bits, which aligns at down to a word boundary
            // that is still in range.
            const size_t at = next() % (damaged.size() - 4) & ~size_t(next() % 2 ? 3 : 0);
            // These are the values most likely to make a check matter: random, small, small
            // negative, INT32_MAX, the file size, a value set only in the top byte, and two 16-bit
            // ones packed together.
            const uint32_t choices[] = {next(), next() % 16, uint32_t(-int32_t(next() % 16)), 0x7FFFFFFF,
                                        uint32_t(damaged.size()), next() % 256 << 24, 0x00010001};
            // One write in three replaces a single byte instead of a whole word.
            if (next() % 3 == 0)
                damaged[at] = uint8_t(next());
            else
                Poke<uint32_t>(damaged, at, choices[next() % 7]);
        }
        uint64_t recordEnd = 0;
        // recordEnd receives the end of the non-texel records when the check passes.
        if (ValidateFontFile(damaged.data(), damaged.size(), 1, &recordEnd) == kResultOkay)
        {
            ++passed;
            // Whatever passes the check must also read back in full.
            EXPECT_TRUE(ReadWholeFont(reinterpret_cast<const DataFileHeader*>(damaged.data())));
            // Nothing but the texels is read at or after the record end.
            ASSERT_LE(recordEnd, damaged.size());
            // The Records copy is a temporary that lives until the end of this full expression, so
            // its pointer stays valid for the whole call. Any record read at or past recordEnd
            // falls outside that copy, where the sanitizer catches it.
            EXPECT_TRUE(ReadWholeFont(reinterpret_cast<const DataFileHeader*>(damaged.data()),
                                      reinterpret_cast<const DataFileHeader*>(Records(damaged, recordEnd).data())));
        }
    }
    // Damage to texels and to unread words passes; the sweep must exercise both outcomes.
    EXPECT_GT(passed, 100);
    // An upper bound of 2900 shows that at least some damage is caught, while a lower bound of 100
    // shows that some damage passes and reaches the read-back.
    EXPECT_LT(passed, 2900);
}

std::vector<uint8_t> SmallAlbum()
{
    AlbumBuilder builder;
    builder.SetTextures(16, 1, 64, 1);
    // bandLocation[0] is set to 10 before the layer is added; the album cases then damage this
    // layer's fields.
    LayerRecord layer = AlbumBuilder::MakeLayer(0, 0, 1, 1, 2, 2);
    layer.bandLocation[0] = 10;
    const int32_t fill = builder.AddLayer(layer);
    builder.AddPicture();
    builder.AddFill(fill, {255, 0, 0, 255}, {1, 0, 0, 1}, 0, 0);
    // The mesh vertex is zero apart from dilation[0] and jacobianScale, which are set to 1.
    MeshVertex v = {};
    v.dilation[0] = 1.0f;
    v.jacobianScale = 1.0f;
    // The first picture holds a fill and a four-vertex stroke of two triangles; the second holds a
    // three-vertex stroke of one triangle.
    builder.AddStroke({v, v, v, v}, {{0, 1, 2}, {1, 3, 2}}, {1, 0, 0, 1}, 0, 0);
    builder.AddPicture();
    builder.AddStroke({v, v, v}, {{0, 1, 2}}, {1, 0, 0, 1}, 0, 0);
    return builder.Build();
}

TEST(DataFileValidate, DamagedAlbumsFail)
{
    const std::vector<uint8_t> good = SmallAlbum();
    ASSERT_EQ(ValidateAlbumFile(good.data(), good.size()), kResultOkay);
    EXPECT_TRUE(ReadWholeAlbum(reinterpret_cast<const DataFileHeader*>(good.data())));
    // The album header is read at byte 80. The picture, entry, mesh and triangle positions below
    // are counted from it, or from the picture record for offsets stored in that record.
    const AlbumHeader album = Peek<AlbumHeader>(good, 80);
    const size_t picture0 = 80 + album.pictureTableOffset;
    // The picture record holds its entry list offset at +40 and its mesh list offset at +44, both
    // counted from the record's start.
    const size_t entries0 = picture0 + Peek<int32_t>(good, picture0 + 40);
    const size_t meshes0 = picture0 + Peek<int32_t>(good, picture0 + 44);
    const size_t triangles = 80 + album.triangleOffset;
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        ResultCode expected;
    };
    const Case cases[] = {
        {"layer count too large", [](auto& f) { Poke<uint32_t>(f, 80, 1000000); }, kResultDataTruncated},
        {"layer count negative", [](auto& f) { Poke<uint32_t>(f, 80, 0x80000000); }, kResultDataCount},
        {"layer table misaligned", [](auto& f) { Poke<int32_t>(f, 84, 113); }, kResultDataAlignment},
        {"picture count too large", [](auto& f) { Poke<uint32_t>(f, 88, 1 << 20); }, kResultDataTruncated},
        {"picture table past the end", [](auto& f) { Poke<int32_t>(f, 92, int32_t(f.size())); }, kResultDataTruncated},
        {"entry count too large", [&](auto& f) { Poke<int32_t>(f, picture0 + 36, 1 << 24); }, kResultDataTruncated},
        {"entry list before the file", [&](auto& f) { Poke<int32_t>(f, picture0 + 40, -100000); }, kResultDataTruncated},
        {"layer index outside", [&](auto& f) { Poke<int32_t>(f, entries0, 1); }, kResultDataIndex},
        {"mesh entry past the end", [&](auto& f) { Poke<int32_t>(f, entries0 + 32, ~1000000); }, kResultDataTruncated},
        {"mesh vertices past the end", [&](auto& f) { Poke<int32_t>(f, meshes0 + 4, 1 << 26); }, kResultDataTruncated},
        {"negative first vertex", [&](auto& f) { Poke<int32_t>(f, meshes0, -1); }, kResultDataIndex},
        {"triangles past the end", [&](auto& f) { Poke<int32_t>(f, meshes0 + 12, 1 << 28); }, kResultDataTruncated},
        {"triangle names a vertex of no mesh", [&](auto& f) { Poke<uint16_t>(f, triangles, 4); }, kResultDataIndex},
        {"band location outside", [](auto& f) { Poke<uint16_t>(f, 192 + 16, 63); }, kResultDataLocation},
        {"layer table location outside", [](auto& f) { Poke<uint16_t>(f, 192 + 70, 1); }, kResultDataLocation},
        {"too many horizontal bands", [](auto& f) { Poke<uint16_t>(f, 192 + 22, 300); }, kResultDataCount},
        {"band texture past the end", [](auto& f) { Poke<uint32_t>(f, 56 + 4, 65); }, kResultDataTruncated},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> damaged = good;
        c.damage(damaged);
        EXPECT_EQ(ValidateAlbumFile(damaged.data(), damaged.size()), c.expected) << c.name;
    }
    // Every truncation of the album must fail as well.
    for (size_t size = 0; size < good.size(); ++size)
    {
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + size);
        EXPECT_NE(ValidateAlbumFile(prefix.data(), prefix.size()), kResultOkay) << size;
    }
}

TEST(DataFileValidate, RecordsEndWhereTheTexelsBegin)
{
    const std::vector<uint8_t> font = RichFont();
    uint64_t fontEnd = 0;
    ASSERT_EQ(ValidateFontFile(font.data(), font.size(), 1, &fontEnd), kResultOkay);
    // The builders write the texels last, so the records end exactly at the texel start.
    EXPECT_EQ(fontEnd, TexelStart(font));
    EXPECT_TRUE(ReadWholeFont(reinterpret_cast<const DataFileHeader*>(font.data()),
                              reinterpret_cast<const DataFileHeader*>(Records(font, fontEnd).data())));
    const std::vector<uint8_t> album = SmallAlbum();
    uint64_t albumEnd = 0;
    ASSERT_EQ(ValidateAlbumFile(album.data(), album.size(), &albumEnd), kResultOkay);
    // The album's tables end padded to its alignment.
    EXPECT_EQ((albumEnd + kAlbumAlignment - 1) / kAlbumAlignment * kAlbumAlignment, TexelStart(album));
    EXPECT_TRUE(ReadWholeAlbum(reinterpret_cast<const DataFileHeader*>(Records(album, albumEnd).data())));
    // A record after the texel blocks (a copy of the glyph table moved to the end, offsets
    // counting from the font block): the records reach past the texels to the file's end.
    std::vector<uint8_t> moved = font;
    // Padding to a multiple of 4 keeps the appended glyph table aligned, since a misaligned table
    // fails the check. For example, a size of 1001 becomes 1004.
    moved.resize((moved.size() + 3) & ~size_t(3));
    FontBlock block = Peek<FontBlock>(moved, kDataFileContentOffset);
    const uint64_t glyphTable = kDataFileContentOffset + uint64_t(block.glyphTableOffset);
    const size_t glyphBytes = size_t(block.glyphRecordCount) * sizeof(GlyphRecord);
    // The table lies wholly inside the records, so copying it from the unpadded font gives the
    // same bytes.
    ASSERT_LE(glyphTable + glyphBytes, fontEnd);
    const uint64_t copyAt = moved.size();
    moved.insert(moved.end(), font.begin() + std::ptrdiff_t(glyphTable),
                 font.begin() + std::ptrdiff_t(glyphTable + glyphBytes));
    // The glyph table offset counts from the font block at kDataFileContentOffset, not from the
    // file's start.
    block.glyphTableOffset = int32_t(copyAt - kDataFileContentOffset);
    Poke(moved, kDataFileContentOffset, block);
    uint64_t movedEnd = 0;
    ASSERT_EQ(ValidateFontFile(moved.data(), moved.size(), 1, &movedEnd), kResultOkay);
    // The records now reach past the texel blocks, so the reported end is the file's end and not
    // the texel start.
    EXPECT_EQ(movedEnd, moved.size());
    EXPECT_TRUE(ReadWholeFont(reinterpret_cast<const DataFileHeader*>(moved.data()),
                              reinterpret_cast<const DataFileHeader*>(Records(moved, movedEnd).data())));
}

} // namespace
} // namespace Vorn
