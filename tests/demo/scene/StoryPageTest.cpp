// Page 6: the story split into wrapped blocks. Whatever ends a block (its 256 lines, its 65,536
// vertices or the text engine's character limit), the next starts at the first character not
// built, one line below, so that the blocks together draw every glyph of the story once. A
// story too long for the page's bounds is shown in part, as a story.txt of that part would be,
// and one line on standard error says how much.
#include "demo/DemoTestSupport.h"
#include "demo/resources/StoryText.h"
#include "demo/scene/DemoScene.h"
#include "demo/scene/SceneBuilder.h"
#include "demo/scene/SceneChecks.h"
#include "demo/scene/SceneTestData.h"
#include "renderer/shader/RenderFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Vorn
{
namespace
{

constexpr int32_t kStoryPage = 6;
constexpr float kTop = -130.0f;

// Vertices the story font draws for each code point: its glyph's bounding polygon ('POLY', 4
// for a glyph without one), 0 for a glyph without outline. Read from the font file's bytes.
struct StoryFontVertices
{
    std::vector<uint8_t> bytes;

    explicit StoryFontVertices(const std::filesystem::path& font) : bytes(ReadFileBytes(font)) {}

    template <typename T>
    T At(size_t offset) const
    {
        T value{};
        if (offset + sizeof(T) <= bytes.size())
            std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    uint32_t Vertices(uint32_t code) const
    {
        const size_t block = 80;
        const int32_t pageCount = At<int32_t>(block + 8);
        int32_t glyph = 0;
        if (int32_t(code >> 8) < pageCount)
        {
            const int16_t page = At<int16_t>(block + size_t(At<int32_t>(block + 12)) + (code >> 8) * 2);
            if (page >= 0)
                glyph = At<int32_t>(block + size_t(At<int32_t>(block + 16)) + (size_t(page) * 256 + (code & 255)) * 4);
        }
        const size_t record = block + size_t(At<int32_t>(block + 24)) + size_t(glyph) * 128;
        if (At<uint16_t>(record + 20) == 0) // no vertical bands: no outline
            return 0;
        const uint32_t polygon = At<uint16_t>(record + 34) & 15;
        return polygon >= 3 ? polygon : 4;
    }
};

// Words of a few letters, without the letter pairs a ligature could join, so that every
// character is one glyph.
std::string Words(int32_t count, uint32_t seed)
{
    static const char kLetters[] = "abcdeghjkmnopqrsuvwxyz";
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        const int32_t length = 2 + int32_t((seed >> 16) % 8);
        for (int32_t k = 0; k < length; ++k)
        {
            seed = seed * 1103515245u + 12345u;
            text += kLetters[(seed >> 16) % (sizeof kLetters - 1)];
        }
        text += i + 1 < count ? " " : "";
    }
    return text;
}

struct StoryBlocks
{
    std::vector<int32_t> starts; // byte offset of each block's text in the story
    std::vector<float> ys;
    uint64_t vertices = 0;
    uint64_t allocatedVertices = 0;
    uint64_t digest = 14695981039346656037u; // FNV-1a of every block's counts, vertices and indices
};

void AddToDigest(uint64_t& digest, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        digest = (digest ^ bytes[i]) * 1099511628211u;
}

// Builds a scene with story.txt holding story (none when null) and checks its story blocks:
// font 11, x -250, width 520; each starting where the previous one stopped, one line below it;
// every block within 65,536 vertices and its counts matching its geometry.
StoryBlocks BuildStory(const std::string* story, const std::string& expectedText)
{
    SceneWorkFolder work(story);
    RecordingSession session;
    DemoScene scene(kRenderWeight);
    StoryBlocks result;
    EXPECT_TRUE(scene.complete);
    const PointerArray<TextBlock>& blocks = scene.pageTexts[kStoryPage];
    int32_t position = 0;
    float y = kTop;
    for (int32_t i = 0; i < blocks.GetCount(); ++i)
    {
        const TextBlock& block = *blocks[i];
        const std::string what = "story block " + std::to_string(i);
        EXPECT_EQ(block.fonts[0], scene.fonts[11]) << what;
        EXPECT_EQ(block.layoutMode, kLayoutWrapped) << what;
        EXPECT_EQ(block.wrapWidth, 520.0f) << what;
        EXPECT_FLOAT_EQ(block.model(0, 3), -250.0f) << what;
        EXPECT_FLOAT_EQ(block.model(1, 3), y) << what;
        EXPECT_LE(block.drawState.allocatedVertices, 65536u) << what;
        EXPECT_LE(block.builtLines, 256) << what;
        ExpectCountsMatchGeometry(block.drawState, 1, kGeometryPolygon, what);
        result.starts.push_back(position);
        result.ys.push_back(y);
        result.vertices += block.drawState.vertexCount[0];
        result.allocatedVertices += block.drawState.allocatedVertices;
        const DrawState& state = block.drawState;
        AddToDigest(result.digest, &block.model, sizeof block.model);
        AddToDigest(result.digest, state.vertexCount, sizeof state.vertexCount);
        AddToDigest(result.digest, state.indexCount, sizeof state.indexCount);
        AddToDigest(result.digest, state.firstIndex, sizeof state.firstIndex);
        AddToDigest(result.digest, state.vertices.data(), state.vertices.size());
        AddToDigest(result.digest, state.indices.data(), state.indices.size());
        position += block.builtEnd;
        y += block.builtHeight;
        // A block that is not the last ends after a break character: no word is cut in two.
        if (i + 1 < blocks.GetCount())
        {
            EXPECT_GT(block.builtEnd, 0) << what;
            if (size_t(position) > expectedText.size())
            {
                ADD_FAILURE() << what << " ends past the text expected";
                break;
            }
            const char last = expectedText[size_t(position - 1)];
            EXPECT_TRUE(last == ' ' || last == '\n') << what << " ends inside a word at byte " << position;
        }
    }
    EXPECT_EQ(position, int32_t(expectedText.size()));
    EXPECT_TRUE(session.renderer.violations.empty()) << session.renderer.violations.front();
    return result;
}

uint64_t ExpectedVertices(const std::string& text)
{
    const StoryFontVertices font(SceneDataFolder() / "Fonts" / kFontFileNames[11]);
    uint64_t vertices = 0;
    for (char c : text)
        vertices += (c == ' ' || c == '\n' || c == '\t') ? 0 : font.Vertices(uint8_t(c));
    return vertices;
}

TEST(StoryPage, MissingStoryUsesTheBuiltInText)
{
    const char* builtIn = GetBuiltInStoryText();
    ASSERT_EQ(std::strlen(builtIn), 1952u);
    const StoryBlocks blocks = BuildStory(nullptr, builtIn);
    EXPECT_EQ(blocks.starts.size(), 1u);
}

TEST(StoryPage, EmptyStoryGivesOneEmptyBlock)
{
    const std::string empty;
    SceneWorkFolder work(&empty);
    RecordingSession session;
    DemoScene scene(kRenderWeight);
    ASSERT_TRUE(scene.complete);
    ASSERT_EQ(scene.pageTexts[kStoryPage].GetCount(), 1);
    const TextBlock& block = *scene.pageTexts[kStoryPage][0];
    EXPECT_EQ(block.drawState.vertexCount[0], 0u);
    EXPECT_EQ(block.drawState.allocationCount, 0);
}

// 600 short paragraphs: three blocks of at most 256 lines, the second starting after the 256th
// line feed and the third after the 512th, each one line below the last line of the one
// before. Every line is a paragraph, so a full block is 256 x (1.5 + 1) x 10 = 6400 units high.
TEST(StoryPage, SixHundredLineFeedsGiveThreeBlocks)
{
    std::string story;
    for (int32_t i = 1; i <= 600; ++i)
        story += "Line " + std::to_string(i) + "\n";
    const StoryBlocks blocks = BuildStory(&story, story);
    ASSERT_EQ(blocks.starts.size(), 3u);
    for (size_t k = 1; k < 3; ++k)
    {
        const std::string before = story.substr(0, size_t(blocks.starts[k]));
        EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 256 * int32_t(k));
        EXPECT_FLOAT_EQ(blocks.ys[k] - blocks.ys[k - 1], 6400.0f);
    }
}

// A story of about 40,000 characters in long paragraphs: a block would pass 65,536 vertices and
// the text engine takes 16,383 characters at a time; the blocks still draw every glyph once.
TEST(StoryPage, LongStorySplitsWithinTheVertexLimit)
{
    std::string story;
    for (int32_t p = 0; p < 8; ++p)
        story += Words(800, 17u + uint32_t(p)) + "\n";
    ASSERT_GT(story.size(), 40000u);
    const uint64_t expected = ExpectedVertices(story);
    ASSERT_GT(expected, 65536u);
    const StoryBlocks blocks = BuildStory(&story, story);
    EXPECT_GE(blocks.starts.size(), 2u);
    EXPECT_EQ(blocks.vertices, expected);
}

// Paragraphs that wrap to more than 256 lines between fewer than 256 line feeds: the lines past
// a block's 256th continue in the next block instead of being dropped. A paragraph is about 1.3
// lines of single letters each followed by a tab (the story has a tab stop every four widths
// of 'A') and a space to break after, so 180 of them take 360 lines with few enough glyphs
// that neither the vertex limit nor the character limit comes first.
TEST(StoryPage, ParagraphsPastTheLineLimitContinue)
{
    const std::filesystem::path font = SceneDataFolder() / "Fonts" / kFontFileNames[11];
    const float stop = 4.0f * ReadGlyphAdvance(font, 'A');
    ASSERT_GT(stop, ReadGlyphAdvance(font, 'W') + ReadGlyphAdvance(font, ' '));
    // Line width 520 at size 10: 52 em.
    const int32_t units = int32_t(std::ceil(1.3f * 52.0f / stop));
    std::string paragraph;
    for (int32_t i = 0; i < units; ++i)
        paragraph += i + 1 < units ? "W\t " : "W";
    std::string story;
    for (int32_t p = 0; p < 180; ++p)
        story += paragraph + "\n";
    const uint64_t expected = ExpectedVertices(story);
    const StoryBlocks blocks = BuildStory(&story, story);
    ASSERT_EQ(blocks.starts.size(), 2u);
    // 256 lines: 128 paragraphs of two lines each.
    const std::string first = story.substr(0, size_t(blocks.starts[1]));
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 128);
    EXPECT_EQ(blocks.vertices, expected);
}

// The line the viewer prints when it shows only the first shown bytes of a story.txt of file
// bytes.
std::string PartShownNotice(size_t shown, size_t file)
{
    return "vorn-demo: the story page shows only the first " + std::to_string(shown) + " of the " +
           std::to_string(file) + " bytes of story.txt\n";
}

// A story of three times kMaxStoryBytes in paragraphs of plain sentences: the page shows the
// part that was read, cut after a space or line feed near the limit, exactly as it shows a
// story.txt holding only that part, and says so in one line.
TEST(StoryPage, LargeStoryShowsItsFirstPartAndSaysSo)
{
    std::string story;
    for (uint32_t p = 0; story.size() < 3 * size_t(kMaxStoryBytes); ++p)
        story += Words(40 + int32_t(p % 90), p) + ".\n";
    // The part read, cut after its last space or line feed: every word shown is whole.
    const std::string shown = story.substr(0, story.find_last_of(" \n", size_t(kMaxStoryBytes) - 1) + 1);
    ASSERT_GT(shown.size(), size_t(kMaxStoryBytes) - 16); // the words have at most 9 letters
    testing::internal::CaptureStderr();
    const StoryBlocks large = BuildStory(&story, shown);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), PartShownNotice(shown.size(), story.size()));
    EXPECT_LT(large.starts.size(), size_t(kMaxStoryBlocks));
    testing::internal::CaptureStderr();
    const StoryBlocks part = BuildStory(&shown, shown);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(large.starts, part.starts);
    EXPECT_EQ(large.digest, part.digest);
    EXPECT_EQ(large.vertices, ExpectedVertices(shown));
}

// Lines of a few bytes fill a block's 256 lines with little text: the page stops after
// kMaxStoryBlocks blocks, well inside the bytes read, and says how much it shows.
TEST(StoryPage, ShortLinesStopAtTheBlockLimit)
{
    std::string story;
    for (int32_t i = 1; i <= 256 * kMaxStoryBlocks + 1000; ++i)
        story += "Line " + std::to_string(i) + "\n";
    ASSERT_LT(story.size(), size_t(kMaxStoryBytes));
    size_t shown = 0;
    for (int32_t i = 0; i < 256 * kMaxStoryBlocks; ++i)
        shown = story.find('\n', shown) + 1;
    testing::internal::CaptureStderr();
    const StoryBlocks blocks = BuildStory(&story, story.substr(0, shown));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), PartShownNotice(shown, story.size()));
    EXPECT_EQ(blocks.starts.size(), size_t(kMaxStoryBlocks));
    EXPECT_LE(blocks.allocatedVertices, uint64_t(kMaxStoryBlocks) * 65536u);
}

} // namespace
} // namespace Vorn
