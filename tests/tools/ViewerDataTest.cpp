// The viewer's data folder as tools/make-viewer-data.sh leaves it in build/viewer (./test.sh
// makes it before the tests run): every font and album file passes the renderer's validating
// load and expands its textures, and each file holds what its pages need of it.
#include "renderer/data/AlbumRecords.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/data/FontRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

const std::string kDataDirectory = VORN_SOURCE_DIR "/build/viewer/";

// A whole file in a 64-byte aligned buffer, as the viewer reads it.
struct LoadedFile
{
    std::unique_ptr<uint8_t[]> allocation;
    uint8_t* data = nullptr;
    uint64_t size = 0;

    bool Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size = bytes.size();
        allocation.reset(new uint8_t[size + 63]);
        data = allocation.get() + (64 - reinterpret_cast<uintptr_t>(allocation.get()) % 64) % 64;
        std::memcpy(data, bytes.data(), size);
        return true;
    }

    const DataFileHeader* Header() const { return reinterpret_cast<const DataFileHeader*>(data); }
};

// Both textures expand to exactly their described sizes.
void CheckTextures(const LoadedFile& file, const std::string& name)
{
    std::vector<uint8_t> curve(GetCurveTextureByteSize(file.Header()));
    std::vector<uint8_t> band(GetBandTextureByteSize(file.Header()));
    EXPECT_EQ(ReadCurveTexels(file.Header(), curve.data()), kResultOkay) << name;
    EXPECT_EQ(ReadBandTexels(file.Header(), band.data()), kResultOkay) << name;
}

// True when the font converter of this build has the subset option, without which the CJK
// font of slot 10 is not made (its whole face would be hundreds of MB).
bool ConverterMakesSubsets()
{
    std::string command = VORN_BINARY_DIR "/tools/vorn-font-convert 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string usage;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        usage += buffer;
    pclose(pipe);
    return usage.find("-subset") != std::string::npos;
}

struct FontCase
{
    const char* name;
    bool capitals; // page 7 sets A to Z in it
    bool capHeight; // the overlay and page 17 divide by its 'HITE' chunk
};

// The font files by font index, as the viewer reads them.
const FontCase kFonts[] = {
    {"arial.vorn", false, true},    {"times.vorn", false, true},     {"timesi.vorn", false, false},
    {"timesbd.vorn", false, false}, {"consola.vorn", false, false},  {"math5b.vorn", false, false},
    {"seguiemj.vorn", false, false}, {"twemoji.vorn", false, false}, {"minion.vorn", false, false},
    {"gillbd.vorn", false, false},  {"notocjk.vorn", false, false},  {"story.vorn", false, false},
    {"chalk.vorn", true, false},    {"jokerman.vorn", true, false},  {"royal.vorn", true, false},
    {"scratch.vorn", true, false},  {"webs.vorn", true, false},      {"wildwood.vorn", true, false},
};

TEST(ViewerDataTest, FontsLoadAndCarryWhatTheirPagesNeed)
{
    const bool subsets = ConverterMakesSubsets();
    for (const FontCase& c : kFonts)
    {
        const std::string path = kDataDirectory + "Fonts/" + c.name;
        LoadedFile file;
        if (!file.Load(path))
        {
            // The one font a converter without the subset option cannot make.
            EXPECT_TRUE(std::strcmp(c.name, "notocjk.vorn") == 0 && !subsets)
                << path << " is missing: ./test.sh makes it with tools/make-viewer-data.sh";
            continue;
        }
        ASSERT_EQ(ValidateFontFile(file.data, file.size), kResultOkay) << path;
        CheckTextures(file, path);
        const FontBlock* font = GetFontBlock(file.Header(), 0);
        ASSERT_NE(font, nullptr) << path;
        for (uint32_t code = 'A'; c.capitals && code <= 'Z'; ++code)
            EXPECT_NE(LookupGlyph(font, code), 0) << path << " has no glyph for " << char(code);
        if (c.capHeight)
        {
            const float* height = static_cast<const float*>(FindChunk(font, kChunkCapHeight));
            ASSERT_NE(height, nullptr) << path;
            EXPECT_GT(*height, 0.5f) << path;
            EXPECT_LT(*height, 0.9f) << path;
        }
    }
}

// The viewer's reset camera shows about x -300 to 300 and, on a 16:9 screen, y -169 to 169
// (y down); the page texts sit below y -85 (the header) and from y 70 on page 9 (the caption).
constexpr float kVisibleX = 300.0f;
constexpr float kVisibleY = 169.0f;

struct AlbumCase
{
    const char* name;
    int32_t page;
    uint32_t requiredFlags; // PictureRecord flags the page's picture must have
};

const AlbumCase kAlbums[] = {
    {"logo.vorn", 0, kPictureStrokes},
    {"figure.vorn", 9, kPictureStrokes},
    {"tiger.vorn", 10, 0},
    {"geranium.vorn", 11, 0},
    {"park.vorn", 12, kPictureGradient},
    {"trumpet.vorn", 13, 0},
    {"owl.vorn", 14, 0},
    {"beach.vorn", 15, kPictureGradient},
    {"lizard.vorn", 16, kPictureGradient},
};

// Where the viewer puts picture 0 of an album: a picture point (x, y), y up, goes to
// (originX + scale x, originY - scale y) in the page's y-down units.
struct Placement
{
    float scale, originX, originY;
};

Placement PlaceOnPage(int32_t page, const PictureRecord& picture)
{
    const float cx = (picture.bounds[0] + picture.bounds[2]) / 2;
    const float cy = (picture.bounds[1] + picture.bounds[3]) / 2;
    if (page <= 5)
        return {0.5f, -0.5f * cx, -100.0f};
    if (page == 9)
        return {0.8f, -0.8f * cx, 0.8f * cy - 50.0f};
    return {0.195f, -0.195f * cx, 0.195f * cy};
}

TEST(ViewerDataTest, AlbumsLoadAndFitTheirPages)
{
    for (const AlbumCase& c : kAlbums)
    {
        const std::string path = kDataDirectory + "Albums/" + c.name;
        LoadedFile file;
        ASSERT_TRUE(file.Load(path)) << path << " is missing: ./test.sh makes it with tools/make-viewer-data.sh";
        ASSERT_EQ(ValidateAlbumFile(file.data, file.size), kResultOkay) << path;
        CheckTextures(file, path);
        const AlbumHeader* album = reinterpret_cast<const AlbumHeader*>(file.data + sizeof(DataFileHeader));
        // One picture: the page shows picture 0, and the sources hold one Layer each.
        ASSERT_EQ(album->pictureCount, 1u) << path;
        const PictureRecord& picture =
            *reinterpret_cast<const PictureRecord*>(reinterpret_cast<const uint8_t*>(album) + album->pictureTableOffset);
        EXPECT_EQ(picture.flags & c.requiredFlags, c.requiredFlags) << path;
        EXPECT_GT(picture.entryCount, 0) << path;

        const Placement at = PlaceOnPage(c.page, picture);
        const float left = at.originX + at.scale * picture.bounds[0];
        const float right = at.originX + at.scale * picture.bounds[2];
        const float top = at.originY - at.scale * picture.bounds[3];
        const float bottom = at.originY - at.scale * picture.bounds[1];
        std::printf("%-14s page %2d: %zu bytes, %u layers, %d entries, flags %x, drawn at x %.0f to %.0f, "
                    "y %.0f to %.0f\n",
            c.name, c.page, size_t(file.size), album->layerCount, picture.entryCount, picture.flags, left, right,
            top, bottom);
        EXPECT_GE(left, -kVisibleX) << path;
        EXPECT_LE(right, kVisibleX) << path;
        EXPECT_GE(top, -kVisibleY) << path;
        EXPECT_LE(bottom, kVisibleY) << path;
        // A picture filling less than a fifth of the view's width is too small to show.
        EXPECT_GT(right - left, 0.2f * kVisibleX) << path;
        // The logo stays above the header and the figure above its caption.
        const float lowest = c.page <= 5 ? -88.0f : c.page == 9 ? 68.0f : kVisibleY;
        EXPECT_LT(bottom, lowest) << path << " reaches the text below it";
    }
}

} // namespace
} // namespace Vorn
