#include "demo/scene/SceneTestData.h"

#include "compiler/driver/CompilerDriver.h"
#include "demo/scene/DemoScene.h"
#include "demo/scene/PageTexts.h"
#include "base/text/Utf8.h"
#include "support/FontBuilder.h"
#include "tools/fonts/FontConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Vorn
{
namespace
{

namespace fs = std::filesystem;

// Raise when the data below changes, so that an older cached folder is not used.
constexpr int kOwnDataVersion = 2;

// A converted Debian font (from fonts-dejavu-core, fonts-liberation and fonts-freefont-otf,
// which tools/install-deps.sh installs) for each font slot; null: built in memory.
struct FontSource
{
    const char* path;
    int32_t polygonVertexCount;
};

// The story font: printable ASCII as boxes of varied widths, each drawn by a six-vertex
// polygon, so that a block of the story passes 65,536 vertices well before the text engine's
// 16,383 characters.
std::vector<uint8_t> BuildStoryFont()
{
    FontBuilder builder;
    builder.AddChunk('HITE', {0.7f});
    builder.Map(0x20, builder.AddGlyph({}, 0.25f));
    for (uint32_t code = 0x21; code < 0x7F; ++code)
    {
        const float width = 0.3f + 0.05f * float(code % 7);
        const float top = code >= 'a' && code <= 'z' ? 0.5f : 0.7f;
        const int32_t glyph = builder.AddGlyph(FontBuilder::Rectangle(0.05f, 0.0f, width, top), width + 0.1f);
        const float middle = top * 0.5f;
        builder.SetPolygon(glyph,
                           {{0.05f, -0.02f}, {width, -0.02f}, {width + 0.04f, middle}, {width, top + 0.02f},
                            {0.05f, top + 0.02f}, {0.01f, middle}},
                           13);
        builder.Map(code, glyph);
    }
    return builder.Build();
}

const FontSource kFontSources[kSceneFontCount] = {
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 4},
    // Latin, Greek, Cyrillic, Arabic and Hebrew with U+25CC.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 4},
    {"/usr/share/fonts/opentype/freefont/FreeSerifItalic.otf", 4},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 4},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 4},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf", 4},
    {nullptr, 0}, // colour emoji
    {nullptr, 0}, // colour emoji, the fallback
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 4},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 4},
    {nullptr, 0}, // the CJK sample's characters
    {nullptr, 0}, // the story font: six-vertex polygons
    {"/usr/share/fonts/opentype/freefont/FreeSansBold.otf", 4},
    {"/usr/share/fonts/opentype/freefont/FreeMonoBold.otf", 4},
    {"/usr/share/fonts/opentype/freefont/FreeSerifBoldItalic.otf", 4},
    {"/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf", 4},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 4},
    {"/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf", 4},
};

// Albums compiled from the repository's sample pictures.
struct AlbumSource
{
    const char* name;
    const char* sample;
};

const AlbumSource kAlbumSources[] = {
    {kLogoAlbumName, "emblem.svg"}, {kFigureAlbumName, "sign.svg"}, {"page10.vorn", "badge.txt"},
    {"page11.vorn", "tiles.txt"},   {"page12.vorn", "emblem.svg"},   {"page13.vorn", "sign.svg"},
    {"page14.vorn", "badge.txt"},   {"page15.vorn", "tiles.txt"},    {"page16.vorn", "emblem.svg"},
};

// Code points of the page samples set in the emoji fonts.
std::set<uint32_t> SampleEmojiCodes()
{
    std::set<uint32_t> codes;
    for (const PageSampleText& sample : kPageSampleTexts)
    {
        if (sample.fonts[0] != kFontEmoji && !(sample.fontCount > 1))
            continue;
        for (const char* p = sample.text; *p != '\0';)
        {
            uint32_t code = 0;
            const int32_t size = DecodeUtf8(p, code);
            p += size > 0 ? size : 1;
            if (code >= 0x2600 && code != 0xFE0F)
                codes.insert(code);
        }
    }
    return codes;
}

std::vector<EmojiPlanEntry> MakeEmojiPlan()
{
    std::set<uint32_t> layered = SampleEmojiCodes();
    std::set<uint32_t> plain;
    // Every fourth code of the first range without layers, which the chart leaves out there.
    for (uint32_t k = 0; k < 48; ++k)
        (k % 4 == 3 ? plain : layered).insert(0x2600 + 5 * k);
    // Unlayered codes of the second range count for the chart all the same.
    for (uint32_t k = 0; k < 60; ++k)
        (k % 5 == 0 ? plain : layered).insert(0x1F300 + 13 * k);
    std::vector<EmojiPlanEntry> plan;
    for (uint32_t code : layered)
        if (plain.count(code) == 0)
            plan.push_back({code, true});
    for (uint32_t code : plain)
        plan.push_back({code, false});
    std::sort(plan.begin(), plan.end(), [](const EmojiPlanEntry& a, const EmojiPlanEntry& b) { return a.code < b.code; });
    return plan;
}

// A colour emoji font: every planned code a glyph of a rounded box, layered ones with two or
// three coloured layers; the joiner and variation selector without outline and a space.
std::vector<uint8_t> BuildEmojiFont()
{
    FontBuilder builder;
    builder.AddChunk('HITE', {0.7f});
    const int32_t layers[3] = {
        builder.AddGlyph(FontBuilder::Rectangle(0.1f, -0.1f, 0.9f, 0.8f), 1.0f),
        builder.AddGlyph(FontBuilder::Rectangle(0.25f, 0.4f, 0.45f, 0.6f), 1.0f),
        builder.AddGlyph(FontBuilder::Rectangle(0.55f, 0.4f, 0.75f, 0.6f), 1.0f),
    };
    const int32_t space = builder.AddGlyph({}, 0.3f);
    builder.Map(0x20, space);
    const int32_t empty = builder.AddGlyph({}, 0.0f);
    builder.Map(0x200D, empty);
    builder.Map(0xFE0F, empty);
    for (const EmojiPlanEntry& entry : OwnEmojiPlan())
    {
        const int32_t glyph = builder.AddGlyph(FontBuilder::Rectangle(0.1f, -0.1f, 0.9f, 0.8f), 1.0f);
        builder.Map(entry.code, glyph);
        if (!entry.layered)
            continue;
        const uint8_t shade = uint8_t(entry.code * 37);
        builder.AddColorLayer(glyph, layers[0], 255, shade, 40, 255);
        builder.AddColorLayer(glyph, layers[1], 20, 20, 20, 255);
        if (entry.code % 2 == 0)
            builder.AddColorLayer(glyph, layers[2], 20, 20, 20, 255);
    }
    return builder.Build();
}

// The CJK sample's characters as boxes of one em.
std::vector<uint8_t> BuildCjkFont()
{
    FontBuilder builder;
    builder.AddChunk('HITE', {0.7f});
    builder.Map(0x20, builder.AddGlyph({}, 0.3f));
    for (const char* p = kPageSampleTexts[kSampleChinese].text; *p != '\0';)
    {
        uint32_t code = 0;
        p += DecodeUtf8(p, code);
        builder.Map(code, builder.AddGlyph(FontBuilder::Rectangle(0.05f, -0.1f, 0.95f, 0.85f), 1.0f));
    }
    return builder.Build();
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

void MakeOwnData(const fs::path& folder)
{
    fs::create_directories(folder / "Fonts");
    fs::create_directories(folder / "Albums");
    const std::vector<uint8_t> emoji = BuildEmojiFont();
    for (int32_t i = 0; i < kSceneFontCount; ++i)
    {
        const fs::path out = folder / "Fonts" / kFontFileNames[i];
        if (i == kFontEmoji || i == kFontEmojiFallback)
        {
            WriteFile(out, emoji);
            continue;
        }
        if (i == kFontCjk)
        {
            WriteFile(out, BuildCjkFont());
            continue;
        }
        if (i == kFontStory)
        {
            WriteFile(out, BuildStoryFont());
            continue;
        }
        FontConvertSettings settings;
        settings.polygonVertexCount = kFontSources[i].polygonVertexCount;
        std::vector<uint8_t> file;
        FontConvertReport report;
        std::string error;
        if (!ConvertFont(kFontSources[i].path, settings, &file, &report, &error))
        {
            ADD_FAILURE() << "cannot convert " << kFontSources[i].path << ": " << error;
            continue;
        }
        WriteFile(out, file);
    }
    for (const AlbumSource& album : kAlbumSources)
    {
        const std::string input = (fs::path(VORN_SOURCE_DIR) / "samples" / album.sample).string();
        const std::string output = (folder / "Albums" / album.name).string();
        const char* argv[] = {"vorn-compile", "-pict", "-o", output.c_str(), input.c_str()};
        if (RunCompiler(5, argv, stderr) != 0)
            ADD_FAILURE() << "cannot compile " << input;
    }
}

// Our own data under the build folder, made once: test programs running at the same time wait
// on a lock while the first makes it, and it is built beside its final name and renamed into
// place, so that no program ever sees half a folder.
fs::path OwnDataFolder()
{
    const fs::path folder =
        fs::path(VORN_BINARY_DIR) / "demo-scene-data" / ("v" + std::to_string(kOwnDataVersion));
    const fs::path done = folder / "Albums" / kPictureAlbumNames[6];
    if (fs::exists(done))
        return folder;
    fs::create_directories(folder.parent_path());
    const int lock = open((folder.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    if (!fs::exists(done))
    {
        const fs::path partial = folder.string() + ".partial-" + std::to_string(getpid());
        fs::remove_all(partial);
        MakeOwnData(partial);
        std::error_code error;
        fs::rename(partial, folder, error);
        if (error)
            fs::remove_all(partial);
    }
    if (lock >= 0)
        close(lock);
    return folder;
}

} // namespace

const std::vector<EmojiPlanEntry>& OwnEmojiPlan()
{
    static const std::vector<EmojiPlanEntry> plan = MakeEmojiPlan();
    return plan;
}

bool UsingOwnSceneData()
{
    const char* real = std::getenv("VORN_VIEWER_DATA");
    return real == nullptr || real[0] == '\0';
}

fs::path SceneDataFolder()
{
    if (!UsingOwnSceneData())
        return fs::absolute(std::getenv("VORN_VIEWER_DATA"));
    static const fs::path folder = OwnDataFolder();
    return folder;
}

SceneWorkFolder::SceneWorkFolder(const std::string* story)
{
    const fs::path data = SceneDataFolder();
    previous_ = fs::current_path();
    folder_ = fs::path(VORN_BINARY_DIR) / "demo-scene-work" / std::to_string(getpid());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::create_directory_symlink(data / "Fonts", folder_ / "Fonts");
    fs::create_directory_symlink(data / "Albums", folder_ / "Albums");
    if (story != nullptr)
    {
        std::ofstream out(folder_ / "story.txt", std::ios::binary);
        out.write(story->data(), std::streamsize(story->size()));
    }
    fs::current_path(folder_);
}

SceneWorkFolder::~SceneWorkFolder()
{
    fs::current_path(previous_);
    std::error_code error;
    fs::remove_all(folder_, error);
}

std::vector<uint8_t> ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Vorn
