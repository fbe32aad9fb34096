/*
 * Tests for loading fonts, albums, raw files and the story text. Each font or album test writes
 * its data file into a ScratchDirectory, constructs or loads the resource from it, and compares
 * what it kept with the file bytes. It compares the texture set made through the
 * RecordingSession's renderer with texels that `Expand` gets by running the renderer's own readers
 * on the same file. Each load or release is balanced so the session can check that its texture
 * sets are freed, and the tests end with no renderer violations. Failures are checked through
 * `ClearLoadFailure` and `GetLastLoadFailure`, which must name the failing path. The FileBuffer
 * and StoryText tests cover alignment, allocation reuse, path truncation and cutting long stories
 * at a break.
 */
#include "demo/resources/AlbumResource.h"
#include "demo/resources/FileBuffer.h"
#include "demo/resources/FontResource.h"
#include "demo/resources/StoryText.h"

#include "demo/DemoTestSupport.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/FontFile.h"
#include "support/AlbumBuilder.h"
#include "support/FontBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <string>

namespace Vorn
{
namespace
{

// The texel blocks of a valid file, expanded by the renderer's own reader: what a texture set
// made from the file must hold.
struct ExpandedTexels
{
    // Copied straight from the header's curve descriptor, so it is the format code the file
    // declares, not one chosen by the loader.
    uint32_t curveFormat;
    std::vector<uint8_t> curve;
    std::vector<uint8_t> band;
};

// Reads the DataFileHeader at the start of the file without checking its size, so the file must
// hold at least a whole header. Buffers are sized by the header's byte-size helpers before
// reading. A failed read is only a non-fatal EXPECT failure, and the partly filled vectors are
// still returned.
ExpandedTexels Expand(const std::vector<uint8_t>& file)
{
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data());
    ExpandedTexels texels;
    texels.curveFormat = header->curveDescriptor.format;
    texels.curve.resize(GetCurveTextureByteSize(header));
    texels.band.resize(GetBandTextureByteSize(header));
    EXPECT_EQ(ReadCurveTexels(header, texels.curve.data()), kResultOkay);
    EXPECT_EQ(ReadBandTexels(header, texels.band.data()), kResultOkay);
    return texels;
}

// Builds a 6 by 3 curve texture and a 5 by 1 band texture (the album test checks these sizes), one
// layer, one picture and one fill. floatTexels switches the curve texels between 16 and 8 bytes
// each.
std::vector<uint8_t> SmallAlbum(bool floatTexels)
{
    AlbumBuilder album;
    album.SetTextures(6, 3, 5, 1);
    album.SetFloatCurveTexels(floatTexels);
    album.SetTexelPattern(17);
    const int32_t layer = album.AddLayer(AlbumBuilder::MakeLayer(0.0f, 0.0f, 1.0f, 1.0f));
    album.AddPicture();
    album.AddFill(layer, ColorRgba8{10, 20, 30, 255}, {10.0f, 0.0f, 0.0f, 10.0f}, 0.0f, 0.0f);
    return album.Build();
}

TEST(FontResource, LoadsTheTexelsTheFileHolds)
{
    struct Case
    {
        const char* name;
        bool floatTexels;
        bool compressed;
        uint32_t createdFormat; // half-float fonts pass 0, as the back ends read any non-'FLT4' code
    };
    const Case cases[] = {
        {"half", false, false, 0},
        {"half, compressed", false, true, 0},
        {"float", true, false, kTexelFormatFloat},
        {"float, compressed", true, true, kTexelFormatFloat},
    };
    // Each case gets a fresh folder and session, so texture-set counts and violations from one
    // case cannot leak into the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        RecordingSession session;
        TestFontOptions options;
        options.floatTexels = c.floatTexels;
        options.compressed = c.compressed;
        const std::vector<uint8_t> file = BuildTestFont("Habc", options);
        // The compressed file's texels expand to those of the same font stored as it is.
        TestFontOptions plainOptions = options;
        plainOptions.compressed = false;
        // The expectation is built from the uncompressed twin of the font, so a compressed case
        // passes only if decompression reproduces exactly the stored texels.
        const ExpandedTexels expected = Expand(BuildTestFont("Habc", plainOptions));
        folder.Write("Fonts/test.vorn", file);

        // The constructor loads at once, and the reference it holds starts at 1. The bare name is
        // resolved under the Fonts/ folder, as the path check below shows.
        FontResource* font = new FontResource("test.vorn");
        ASSERT_TRUE(font->loaded);
        EXPECT_EQ(font->refCount, 1);
        EXPECT_EQ(font->fontIndex, 0);
        EXPECT_STREQ(font->path, "Fonts/test.vorn");
        ASSERT_NE(font->GetFontBlock(), nullptr);
        // The kept file bytes start on a 64-byte boundary, matching what ReadWholeFile guarantees.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(font->file.data) % 64, 0u);
        EXPECT_EQ(font->fileSize, int64_t(file.size()));
        // The font keeps the file up to its texel blocks, which the test fonts write last.
        const DataFileHeader* written = reinterpret_cast<const DataFileHeader*>(file.data());
        // The kept size is the smaller of the two data offsets, so the bytes stop where the first
        // texel block begins, whichever of the two that is.
        EXPECT_EQ(font->file.size,
                  std::min(written->curveDescriptor.dataOffset, written->bandDescriptor.dataOffset));
        // The kept prefix is byte-for-byte the start of the file as written, compressed or not.
        EXPECT_EQ(std::memcmp(font->file.data, file.data(), size_t(font->file.size)), 0);
        EXPECT_NE(LookupGlyph(font->GetFontBlock(), 'H'), 0);

        const TextureSet& textures = font->textureSet;
        ASSERT_TRUE(textures.created);
        EXPECT_EQ(textures.curveFormat, c.createdFormat);
        const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data());
        EXPECT_EQ(textures.curveWidth, int32_t(header->curveDescriptor.width));
        EXPECT_EQ(textures.curveHeight, int32_t(header->curveDescriptor.height));
        EXPECT_EQ(textures.bandWidth, int32_t(header->bandDescriptor.width));
        EXPECT_EQ(textures.bandHeight, int32_t(header->bandDescriptor.height));
        EXPECT_EQ(textures.curveTexels, expected.curve);
        EXPECT_EQ(textures.bandTexels, expected.band);
        // Release balances the single reference from construction before the session's violations
        // are checked.
        font->Release();
        EXPECT_TRUE(session.renderer.violations.empty());
    }
}

// Slots whose files hold the same bytes share one font, whatever the files' names; a file that
// differs anywhere, even only in its texels, is loaded apart.
TEST(FontResource, IdenticalFilesLoadOnce)
{
    ScratchDirectory folder;
    RecordingSession session;
    const std::vector<uint8_t> font = BuildTestFont("Habc");
    std::vector<uint8_t> otherTexels = font;
    // Flipping one bit of the final byte makes a file equal to the first except in its texels.
    otherTexels.back() ^= 1; // the last band texel
    folder.Write("Fonts/first.vorn", font);
    folder.Write("Fonts/copy.vorn", font);
    folder.Write("Fonts/texels.vorn", otherTexels);
    folder.Write("Fonts/other.vorn", BuildTestFont("Habd"));
    struct Case
    {
        const char* name;
        int32_t sharedWith; // the slot it shares, or -1
    };
    // copy.vorn appears twice: the second load of an already-shared name must again return slot
    // 0's font.
    const Case cases[] = {{"first.vorn", -1}, {"copy.vorn", 0}, {"texels.vorn", -1}, {"other.vorn", -1}, {"copy.vorn", 0}};
    constexpr int32_t kCount = int32_t(sizeof cases / sizeof cases[0]);
    LoadWorkspace work;
    FontResource* fonts[kCount];
    for (int32_t i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // LoadShared is given the slots filled so far (fonts, i) and one workspace reused across
        // calls, so it can only match against slots 0 to i-1.
        fonts[i] = FontResource::LoadShared(cases[i].name, work, fonts, i);
        ASSERT_TRUE(fonts[i]->loaded);
        if (cases[i].sharedWith >= 0)
            EXPECT_EQ(fonts[i], fonts[cases[i].sharedWith]);
        // The sharedWith < 0 clause makes this loop run only for fresh loads, checking that each
        // one differs from every earlier slot.
        for (int32_t j = 0; j < i && cases[i].sharedWith < 0; ++j)
            EXPECT_NE(fonts[i], fonts[j]);
    }
    // Slots 0, 1 and 4 hold the same font, so it carries three references. The path stays that of
    // the first file loaded, not the copy.
    EXPECT_EQ(fonts[0]->refCount, 3);
    EXPECT_STREQ(fonts[0]->path, "Fonts/first.vorn");
    // Three distinct fonts (first, texels, other), so exactly three texture sets are created;
    // sharing creates none.
    EXPECT_EQ(session.renderer.CountCalls(BackendCall::CreateTextures), 3u);
    EXPECT_EQ(session.renderer.liveTextureSets, 3);
    // One Release per slot, so the shared font is released three times to match its count; zero
    // live sets afterwards shows each set freed once.
    for (FontResource* f : fonts)
        f->Release();
    EXPECT_EQ(session.renderer.liveTextureSets, 0);
    EXPECT_TRUE(session.renderer.violations.empty());
}

TEST(AlbumResource, PassesTheCurveFormatOn)
{
    for (bool floatTexels : {false, true})
    {
        SCOPED_TRACE(floatTexels ? "float" : "half");
        ScratchDirectory folder;
        RecordingSession session;
        const std::vector<uint8_t> file = SmallAlbum(floatTexels);
        folder.Write("Albums/pictures.vorn", file);
        AlbumResource* album = new AlbumResource("pictures.vorn");
        ASSERT_TRUE(album->loaded);
        ASSERT_NE(album->GetAlbumHeader(), nullptr);
        EXPECT_EQ(album->GetAlbumHeader()->pictureCount, 1u);
        const ExpandedTexels expected = Expand(file);
        // The album keeps the file up to the end of its tables, which the builder pads to the
        // album alignment and follows with the texel blocks.
        const DataFileHeader* written = reinterpret_cast<const DataFileHeader*>(file.data());
        // Rounding the kept size up to kAlbumAlignment must land on the first texel block. For
        // instance, were the alignment 16, a kept size of 200 would round to 208.
        EXPECT_EQ((album->file.size + kAlbumAlignment - 1) / kAlbumAlignment * kAlbumAlignment,
                  std::min(written->curveDescriptor.dataOffset, written->bandDescriptor.dataOffset));
        EXPECT_EQ(std::memcmp(album->file.data, file.data(), size_t(album->file.size)), 0);
        const TextureSet& textures = album->textureSet;
        // Albums record the half format explicitly, unlike half-float fonts, which pass 0.
        EXPECT_EQ(textures.curveFormat, floatTexels ? kTexelFormatFloat : kTexelFormatHalf);
        EXPECT_EQ(textures.curveWidth, 6);
        EXPECT_EQ(textures.curveHeight, 3);
        EXPECT_EQ(textures.bandWidth, 5);
        EXPECT_EQ(textures.bandHeight, 1);
        // 6 × 3 texels at 16 bytes each for float or 8 for half: 288 or 144 bytes.
        EXPECT_EQ(textures.curveTexels.size(), size_t(6 * 3 * (floatTexels ? 16 : 8)));
        EXPECT_EQ(textures.curveTexels, expected.curve);
        EXPECT_EQ(textures.bandTexels, expected.band);
        album->Release();
        EXPECT_TRUE(session.renderer.violations.empty());
    }
}

// Every way a file can be unusable: loading fails, names the file, and makes no texture set.
TEST(Resources, BadFilesFailNamingTheFile)
{
    const std::vector<uint8_t> font = BuildTestFont("Habc");
    const std::vector<uint8_t> album = SmallAlbum(false);
    struct Case
    {
        const char* name;
        bool isFont;
        std::vector<uint8_t> bytes;
        // When false, no file is written, so the load meets a missing file rather than an empty
        // one.
        bool write;
    };
    std::vector<Case> cases;
    cases.push_back({"missing font", true, {}, false});
    cases.push_back({"missing album", false, {}, false});
    cases.push_back({"empty font", true, {}, true});
    cases.push_back({"font cut in half", true, std::vector<uint8_t>(font.begin(), font.begin() + font.size() / 2), true});
    // Keeps only the first 80 bytes, the part before byte 80, where the damage cases below place
    // the font block and album header.
    cases.push_back({"font header only", true, std::vector<uint8_t>(font.begin(), font.begin() + 80), true});
    cases.push_back({"album cut short", false, std::vector<uint8_t>(album.begin(), album.end() - 1), true});
    {
        // A glyph table offset far outside the file.
        std::vector<uint8_t> damaged = font;
        const int32_t offset = 0x7FFFFFF0;
        // Overwrites the glyph table offset inside the font block at byte 80 with a value near the
        // top of the int32 range.
        std::memcpy(damaged.data() + 80 + offsetof(FontBlock, glyphTableOffset), &offset, 4);
        cases.push_back({"font with a wild table offset", true, damaged, true});
    }
    {
        // A curve texture larger than its block.
        std::vector<uint8_t> damaged = font;
        // Widening the declared curve texture makes its computed byte size exceed what the file
        // stores for that block.
        const uint32_t width = 4096;
        std::memcpy(damaged.data() + offsetof(DataFileHeader, curveDescriptor) + offsetof(TextureDescriptor, width),
                    &width, 4);
        cases.push_back({"font with an oversized texture", true, damaged, true});
    }
    {
        // A picture table past the end of the album.
        std::vector<uint8_t> damaged = album;
        // An offset equal to the album's size puts the table exactly at the end of the file, with
        // no bytes left to read.
        const int32_t offset = int32_t(album.size());
        std::memcpy(damaged.data() + 80 + offsetof(AlbumHeader, pictureTableOffset), &offset, 4);
        cases.push_back({"album with a wild picture table", false, damaged, true});
    }
    {
        // A compressed curve block whose stream is damaged.
        TestFontOptions options;
        options.compressed = true;
        // Many glyphs give the curve block enough data to compress. The ASSERT confirms
        // compression was applied; otherwise the case would not test decompression.
        std::vector<uint8_t> damaged = BuildTestFont("Habcdefghijklmnopqrstuvwxyz", options);
        const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(damaged.data());
        ASSERT_NE(header->curveDescriptor.compression, 0u);
        const uint32_t stored = header->curveDescriptor.compressedSize;
        // Every stored compressed byte becomes 0xFF, so decompression of the block must fail.
        for (uint32_t i = 0; i < stored; ++i)
            damaged[size_t(header->curveDescriptor.dataOffset) + i] = 0xFF;
        cases.push_back({"font with a damaged compressed block", true, damaged, true});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        RecordingSession session;
        const std::string path = c.isFont ? "Fonts/bad.vorn" : "Albums/bad.vorn";
        if (c.write)
            folder.Write(path, c.bytes);
        // Cleared before each load so the message checked below comes from this load alone.
        ClearLoadFailure();
        bool loaded;
        if (c.isFont)
        {
            FontResource* resource = new FontResource("bad.vorn");
            loaded = resource->loaded;
            // The constructor returns an object even when loading fails. Its accessor then gives
            // null, and it still needs its Release.
            EXPECT_EQ(resource->GetFontBlock(), nullptr);
            resource->Release();
        }
        else
        {
            AlbumResource* resource = new AlbumResource("bad.vorn");
            loaded = resource->loaded;
            EXPECT_EQ(resource->GetAlbumHeader(), nullptr);
            resource->Release();
        }
        EXPECT_FALSE(loaded);
        const std::string message = GetLastLoadFailure();
        // The message must hold the full path with its folder prefix, not only the bare name
        // passed in.
        EXPECT_NE(message.find(path), std::string::npos) << message;
        // A failed load must not create textures and free them again; no CreateTextures call is
        // made at all.
        EXPECT_EQ(session.renderer.CountCalls(BackendCall::CreateTextures), 0u);
        EXPECT_TRUE(session.renderer.violations.empty());
    }
}

TEST(FontResource, CapHeightFromTheChunkOrMeasured)
{
    ScratchDirectory folder;
    RecordingSession session;
    TestFontOptions withChunk;
    withChunk.capHeight = 0.7f;
    TestFontOptions withoutChunk;
    withoutChunk.capHeightChunk = false;

    FontResource* chunk = LoadTestFont(folder, "chunk.vorn", "Habc", withChunk);
    // A chunk value is returned exactly, with no measuring.
    EXPECT_EQ(chunk->GetCapHeight(), 0.7f);
    EXPECT_TRUE(chunk->RequireCapHeight());

    // No 'HITE': the top of the outline of 'H'.
    FontResource* measured = LoadTestFont(folder, "measured.vorn", "Habc", withoutChunk);
    ASSERT_TRUE(measured->loaded);
    // Without the chunk, the height is measured from the outline of 'H', which the test fonts draw
    // kTestGlyphHeight tall.
    EXPECT_EQ(measured->GetCapHeight(), kTestGlyphHeight);
    EXPECT_TRUE(measured->RequireCapHeight());

    // Neither: refused with a message naming the file.
    FontResource* none = LoadTestFont(folder, "none.vorn", "abc", withoutChunk);
    ASSERT_TRUE(none->loaded);
    // With neither chunk nor 'H', the height reads as 0. RequireCapHeight then fails and reports
    // the path, hence the clear just before it.
    EXPECT_EQ(none->GetCapHeight(), 0.0f);
    ClearLoadFailure();
    EXPECT_FALSE(none->RequireCapHeight());
    EXPECT_NE(std::string(GetLastLoadFailure()).find("Fonts/none.vorn"), std::string::npos);

    // A chunk holding no usable height counts as none.
    TestFontOptions zeroChunk;
    zeroChunk.capHeight = 0.0f;
    FontResource* zero = LoadTestFont(folder, "zero.vorn", "Habc", zeroChunk);
    // A zero in the chunk falls back to measuring 'H', as if the chunk were absent.
    EXPECT_EQ(zero->GetCapHeight(), kTestGlyphHeight);

    for (FontResource* font : {chunk, measured, none, zero})
        font->Release();
}

TEST(FileBuffer, PathsAreCutToTheirRoom)
{
    char path[256];
    // The last argument caps how many name characters are copied. 6 folder characters plus 249
    // give 255, leaving room for the terminator in 256 bytes.
    BuildDataPath(path, "Fonts/", "arial.vorn", 249);
    EXPECT_STREQ(path, "Fonts/arial.vorn");
    const std::string longName(400, 'n');
    BuildDataPath(path, "Fonts/", longName.c_str(), 249);
    EXPECT_EQ(std::strlen(path), 255u);
    EXPECT_EQ(std::string(path), "Fonts/" + std::string(249, 'n'));
    // 7 folder characters plus 248 again give 255, so each folder needs its own cap.
    BuildDataPath(path, "Albums/", longName.c_str(), 248);
    EXPECT_EQ(std::string(path), "Albums/" + std::string(248, 'n'));
}

TEST(FileBuffer, ReadsWholeFilesAligned)
{
    ScratchDirectory folder;
    // The sizes cover empty, one byte, either side of the 64-byte alignment, and a large file.
    for (size_t size : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(100000)})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 31 + 7);
        folder.Write("file.bin", bytes);
        FileBuffer file;
        ASSERT_TRUE(ReadWholeFile(file, "file.bin"));
        EXPECT_EQ(file.size, int64_t(size));
        ASSERT_NE(file.data, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(file.data) % 64, 0u);
        // data lies within the first 64 bytes of the allocation: the allocation is padded and data
        // is moved forward to the boundary.
        EXPECT_GE(file.data, static_cast<uint8_t*>(file.allocation));
        EXPECT_LT(file.data, static_cast<uint8_t*>(file.allocation) + 64);
        // memcmp is skipped for an empty file, where data holds no bytes to compare.
        EXPECT_TRUE(size == 0 || std::memcmp(file.data, bytes.data(), size) == 0);
    }
    FileBuffer missing;
    ClearLoadFailure();
    // A failed read leaves data null and size 0, and its message names the file.
    EXPECT_FALSE(ReadWholeFile(missing, "no such file"));
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.size, 0);
    EXPECT_NE(std::string(GetLastLoadFailure()).find("no such file"), std::string::npos);
}

// A buffer read into again keeps its allocation while the files fit and grows to at least
// twice its capacity when one does not.
TEST(FileBuffer, ReadsReuseTheAllocation)
{
    ScratchDirectory folder;
    FileBuffer file;
    void* previous = nullptr;
    int64_t capacity = 0;
    // Traced: capacity 0 → 5000 (max of 5000 and 0); 100, 0 and 5000 fit; 6000 grows it to
    // max(6000, 10000) = 10000; 9000 fits; 30000 grows it to max(30000, 20000) = 30000.
    for (size_t size : {size_t(5000), size_t(100), size_t(0), size_t(5000), size_t(6000), size_t(9000), size_t(30000)})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 13 + size);
        folder.Write("file.bin", bytes);
        ASSERT_TRUE(ReadWholeFile(file, "file.bin"));
        ASSERT_EQ(file.size, int64_t(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(file.data) % 64, 0u);
        EXPECT_TRUE(size == 0 || std::memcmp(file.data, bytes.data(), size) == 0);
        if (int64_t(size) <= capacity)
        {
            EXPECT_EQ(file.allocation, previous);
            EXPECT_EQ(file.capacity, capacity);
        }
        else
        {
            EXPECT_EQ(file.capacity, std::max(int64_t(size), 2 * capacity));
        }
        previous = file.allocation;
        capacity = file.capacity;
    }
    // A copy of the start has exactly its own size.
    FileBuffer start;
    // The copy is sized to the bytes asked for, with no spare capacity.
    ASSERT_TRUE(CopyFileStart(start, file, 1000));
    EXPECT_EQ(start.size, 1000);
    EXPECT_EQ(start.capacity, 1000);
    EXPECT_EQ(std::memcmp(start.data, file.data, 1000), 0);
    // The end of a file compared with the file on disk.
    EXPECT_TRUE(FileEndEquals("file.bin", file, 0));
    // Both offsets 0 and 29999 reach the file's final byte, so flipping byte 29999 below makes
    // both comparisons fail.
    EXPECT_TRUE(FileEndEquals("file.bin", file, 29999));
    file.data[29999] ^= 1;
    EXPECT_TRUE(FileEndEquals("file.bin", file, 0) == false && FileEndEquals("file.bin", file, 29999) == false);
    // The 1000-byte copy does not equal the 30000-byte file on disk.
    EXPECT_FALSE(FileEndEquals("file.bin", start, 0));
    EXPECT_FALSE(FileEndEquals("no such file", file, 0));
}

TEST(StoryText, FileEmptyOrBuiltIn)
{
    ScratchDirectory folder;
    const char* builtIn = LoadStoryText();
    // With no story.txt, the built-in text's own pointer is returned. Freeing it must leave it
    // intact, as the next check shows.
    EXPECT_EQ(builtIn, GetBuiltInStoryText());
    EXPECT_EQ(std::strlen(builtIn), size_t(kBuiltInStoryLength));
    FreeStoryText(builtIn);
    EXPECT_EQ(std::strlen(GetBuiltInStoryText()), size_t(kBuiltInStoryLength));

    folder.WriteText("story.txt", "");
    const char* empty = LoadStoryText();
    // An empty file yields its own empty string, not the built-in text.
    EXPECT_NE(empty, GetBuiltInStoryText());
    EXPECT_STREQ(empty, "");
    FreeStoryText(empty);

    const std::string story = "Once upon a time.\nThe end.\n";
    folder.WriteText("story.txt", story);
    const char* text = LoadStoryText();
    EXPECT_EQ(std::string(text), story);
    FreeStoryText(text);
}

// A file longer than kMaxStoryBytes is read only in part and cut after its last line feed or
// space there; without either, before a character the limit cuts in two. The size of the whole
// file is given back so that the page can tell how much it shows.
TEST(StoryText, LongFilesAreReadInPartAndCutAtABreak)
{
    const size_t limit = size_t(kMaxStoryBytes);
    std::string words;
    while (words.size() < limit + 5000)
        words += words.size() % 7 == 0 ? "far away\n" : "the old keeper ";
    // find_last_of searches up to byte limit - 1, and the + 1 keeps the break character itself in
    // the expected text.
    const std::string lastBreak = words.substr(0, words.find_last_of(" \n", limit - 1) + 1);
    std::string twoByte = "a";
    while (twoByte.size() < limit + 10)
        twoByte += "\xC3\xA9"; // U+00E9: byte limit - 1 is a lead byte whose second byte lies past the limit
    struct Case
    {
        const char* name;
        std::string file;
        std::string shown;
    };
    const Case cases[] = {
        {"words", words, lastBreak},
        {"exactly the limit", std::string(limit, 'x'), std::string(limit, 'x')},
        {"one word past the limit", std::string(limit + 10, 'x'), std::string(limit, 'x')},
        {"a character across the limit", twoByte, twoByte.substr(0, limit - 1)},
    };
    ScratchDirectory folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.WriteText("story.txt", c.file);
        // Starting at -1 shows whether the loader filled the count at all.
        int64_t fileBytes = -1;
        const char* text = LoadStoryText(&fileBytes);
        // The whole file's size is reported even when only part of it is shown.
        EXPECT_EQ(fileBytes, int64_t(c.file.size()));
        EXPECT_TRUE(std::string(text) == c.shown) << std::strlen(text) << " bytes instead of " << c.shown.size();
        FreeStoryText(text);
    }
    // Removing story.txt makes the loader fall back to the built-in text, which reports its own
    // length.
    std::filesystem::remove("story.txt");
    int64_t builtInBytes = -1;
    const char* builtIn = LoadStoryText(&builtInBytes);
    EXPECT_EQ(builtInBytes, int64_t(kBuiltInStoryLength));
    FreeStoryText(builtIn);
}

// The notice that only part of the story is shown is one line, and a rebuilt scene showing the
// same part of the same file does not repeat it.
TEST(StoryText, PartShownNoticeIsOneLineOnce)
{
    testing::internal::CaptureStderr();
    ReportStoryShownInPart(524281, 52428801);
    // A call repeating the previous shown and total counts prints nothing. A different shown count
    // prints a new line.
    ReportStoryShownInPart(524281, 52428801);
    ReportStoryShownInPart(16384, 52428801);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "vorn-demo: the story page shows only the first 524281 of the 52428801 bytes of story.txt\n"
                       "vorn-demo: the story page shows only the first 16384 of the 52428801 bytes of story.txt\n");
}

} // namespace
} // namespace Vorn
