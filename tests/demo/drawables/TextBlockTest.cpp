/*
 * Tests TextBlock against the recording renderer using compiled test fonts. The checks cover the
 * leading '!' ellipsis mark and cutting to a width, the circle transform and per-glyph layout,
 * splitting glyphs among several fonts into slots, rect geometry, empty text and later builds, and
 * how text past the line and vertex limits continues in following blocks. Drawn glyphs are
 * identified by reading back vertices and mapping each glyph's band location to its character. The
 * fixture owns the scratch folder, the session and the letters font; on teardown it releases the
 * font and fails on any recorded violation.
 */
#include "demo/drawables/TextBlock.h"

#include "demo/DemoTestSupport.h"
#include "renderer/data/FontFile.h"
#include "renderer/text/Truncation.h"
#include "support/GeometryReadback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace Vorn
{
namespace
{

// Bytes per vertex, used to step to a slot's first vertex and to compare raw vertex memory.
constexpr uint32_t kVertexBytes = 68;
// The letters font includes '.' so the ellipsis can be drawn, and '!' and space for the mark and
// wrapping tests.
const std::string kLetters = "abcdefghijklmnopqrstuvwxyz.! H";

FormatState QuadFormat(uint32_t geometryType = kGeometryQuad)
{
    FormatState format;
    InitFormatState(format);
    // At size 16 an advance of (6 + code % 4) / 16 em becomes 6 to 9 units; for example, 'a' is 7.
    format.size = 16.0f;
    format.geometryType = geometryType;
    format.renderFlags = 0x2;
    return format;
}

// The first vertex a slot draws: the smallest vertex its indices name ('RECT': firstIndex).
uint32_t SlotFirstVertex(const DrawState& state, int32_t slot, uint32_t geometryType)
{
    if (geometryType == kGeometryRect)
        return state.firstIndex[slot];
    // Takes the minimum over the slot's 16-bit indices, read two bytes at a time from firstIndex
    // on; an empty slot gives UINT32_MAX.
    uint32_t first = UINT32_MAX;
    for (uint32_t i = 0; i < state.indexCount[slot]; ++i)
    {
        uint16_t index;
        std::memcpy(&index, state.indices.data() + size_t(state.firstIndex[slot] + i) * 2, 2);
        first = index < first ? index : first;
    }
    return first;
}

// The characters whose glyphs a slot draws, in vertex order, told apart by the band location
// every vertex of a glyph carries ('?' where no glyph of codes matches).
std::string DrawnText(const DrawState& state, int32_t slot, const FontBlock* font, const std::string& codes,
                      uint32_t geometryType = kGeometryQuad)
{
    std::map<uint32_t, char> byLocation;
    for (char c : codes)
    {
        const GlyphRecord* record = GetGlyphRecord(font, LookupGlyph(font, uint8_t(c)));
        // The space glyph has no outline and so no bands; it is left out of the map, since it
        // never produces vertices.
        if (record->bandCount[0] != 0)
            byLocation[uint32_t(record->bandLocation[0]) | uint32_t(record->bandLocation[1]) << 16] = c;
    }
    if (state.vertexCount[slot] == 0)
        return "";
    const uint32_t first = SlotFirstVertex(state, slot, geometryType);
    const std::vector<DecodedVertex> vertices =
        DecodeVertices(state.vertices.data() + size_t(first) * kVertexBytes, state.vertexCount[slot], 0);
    // Rect glyphs have 3 vertices and quads have 4, so reading the first vertex of each group
    // names one glyph.
    const uint32_t perGlyph = geometryType == kGeometryRect ? 3 : 4;
    std::string text;
    for (size_t k = 0; k < vertices.size(); k += perGlyph)
    {
        const auto found = byLocation.find(vertices[k].bandLocation);
        text += found != byLocation.end() ? found->second : '?';
    }
    return text;
}

class TextBlockTest : public ::testing::Test
{
protected:
    ScratchDirectory folder;
    RecordingSession session;
    // Members initialise in declaration order, so the font is written once folder is the working
    // directory and loaded while the session's renderer is gRenderer.
    FontResource* letters = LoadTestFont(folder, "letters.vorn", kLetters);

    // Members are destroyed after this body runs, so the font is released while the session still
    // exists.
    ~TextBlockTest() override
    {
        letters->Release();
        EXPECT_TRUE(session.renderer.violations.empty());
        for (const std::string& v : session.renderer.violations)
            ADD_FAILURE() << v;
    }
};

TEST_F(TextBlockTest, EllipsisFormHidesTheMarkAndCutsToTheWidth)
{
    const FormatState format = QuadFormat();
    struct Case
    {
        const char* text;
        int32_t mode;
        float width;
        const char* drawn;
    };
    // Advances at size 16: a 7, b 8, c 9, d 6, e 7, '.' 8; the ellipsis is 24 wide.
    const Case cases[] = {
        {"!abc", kLayoutSingleLine, 1000.0f, "abc"},
        {"!abcdef", kLayoutSingleLine, 40.0f, "ab..."},
        {"!abcdef", kLayoutSingleLine, 45.0f, "abcdef"},
        {"!a!b", kLayoutSingleLine, 1000.0f, "a!b"},
        {"abc", kLayoutSingleLine, 1000.0f, "abc"},
        {"!!", kLayoutSingleLine, 1000.0f, "!"},
    };
    FontResource* fonts[1] = {letters};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Worked: at width 40, 'ab' plus the 24-wide ellipsis is 39, while 'abc...' would be 48,
        // so the result is 'ab...'. At 45 the whole 'abcdef' is 7+8+9+6+7+8 = 45 and fits uncut.
        // Only a leading '!' is hidden, as '!a!b' and '!!' show.
        TextBlock block(1, fonts, nullptr, &format, c.text, 0.0f, 0.0f, c.mode, c.width, nullptr);
        EXPECT_EQ(DrawnText(block.drawState, 0, letters->GetFontBlock(), kLetters), c.drawn);
        // builtEnd counts the whole string, the '!' included, even when the line is cut.
        EXPECT_EQ(block.builtEnd, int32_t(std::strlen(c.text)));
    }

    // The cut line is what the renderer's own truncation builds for the text after the '!'.
    TextBlock block(1, fonts, nullptr, &format, "!abcdef", 0.0f, 0.0f, kLayoutSingleLine, 40.0f, nullptr);
    GeometryOutput expected(0, 64, 64);
    // Scale 1 and baseline offset 0, the values a single-font block uses (see
    // SingleFontUsesNoFontMap).
    const FontSlot slot = {letters->GetFontBlock(), 1.0f, 0.0f};
    const float pen[2] = {0.0f, 0.0f};
    // Truncates 'abcdef' to width 40 with '...' from pen (0, 0), the same input the block has once
    // the mark is removed.
    BuildTruncatedLineString(1, &slot, nullptr, format, "abcdef", -1, "...", 0, pen, 40.0f, 0, nullptr,
                             &expected.buffer, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(block.drawState.vertexCount[0], expected.VertexCount());
    // The raw vertex bytes must match, so placement and every attribute agree, not only which
    // glyphs are drawn.
    EXPECT_EQ(std::memcmp(block.drawState.vertices.data(), expected.vertexMemory.data(),
                          expected.VertexCount() * kVertexBytes),
              0);

    // Wrapped: every line is built, the last one cut with the ellipsis, and no '!' anywhere.
    TextBlock wrapped(1, fonts, nullptr, &format, "!ab ab ab ab ab ab", 0.0f, 0.0f, kLayoutWrapped, 40.0f, nullptr);
    const std::string drawn = DrawnText(wrapped.drawState, 0, letters->GetFontBlock(), kLetters);
    EXPECT_EQ(drawn.find('!'), std::string::npos) << drawn;
    EXPECT_EQ(drawn.substr(0, 2), "ab");
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "...") << drawn;
}

TEST_F(TextBlockTest, CircleTransformTurnsAQuarterWhereThetaIsZero)
{
    const FontBlock* font = letters->GetFontBlock();
    const int32_t glyph = LookupGlyph(font, 'c');
    const GlyphRecord* record = GetGlyphRecord(font, glyph);
    // A matrix with off-diagonal terms, so the checks show entries being swapped and negated
    // rather than only scaled.
    const float m[4] = {16.0f, 0.5f, 2.0f, -16.0f};
    // c is the centre of the glyph's box in x, scaled by m[0]; starting the pen at -c puts that
    // centre at 0, where theta is 0.
    const float c = 0.5f * (record->box[0] + record->box[2]) * m[0];
    ASSERT_GT(c, 0.0f);
    float position[2] = {-c, 7.0f};
    float matrix[4] = {m[0], m[1], m[2], m[3]};
    CircleGlyphTransform(font, uint32_t(glyph), position, matrix);
    // At theta 0 the pen's x becomes the incoming y minus the radius 50, and its y becomes c.
    EXPECT_FLOAT_EQ(position[0], 7.0f - 50.0f);
    EXPECT_FLOAT_EQ(position[1], c);
    // The matrix turns a quarter: (a, b, c, d) becomes (-b, a, -d, c).
    EXPECT_FLOAT_EQ(matrix[0], -m[1]);
    EXPECT_FLOAT_EQ(matrix[1], m[0]);
    EXPECT_FLOAT_EQ(matrix[2], -m[3]);
    EXPECT_FLOAT_EQ(matrix[3], m[2]);
}

TEST_F(TextBlockTest, PerGlyphFollowsTheCircleAtOneRadianPerFiftyUnits)
{
    const FormatState format = QuadFormat();
    FontResource* fonts[1] = {letters};
    const char* text = "abcdefghij";
    // The same text laid out flat serves as the reference for each glyph's pen and vertex
    // positions.
    TextBlock line(1, fonts, nullptr, &format, text, 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
    TextBlock circle(1, fonts, nullptr, &format, text, 0.0f, 0.0f, kLayoutPerGlyph, 0.0f, &CircleGlyphTransform);
    const size_t glyphs = std::strlen(text);
    // Four vertices per glyph in both layouts, so vertices 4k to 4k + 3 belong to glyph k in each.
    ASSERT_EQ(line.drawState.vertexCount[0], 4 * glyphs);
    ASSERT_EQ(circle.drawState.vertexCount[0], 4 * glyphs);
    const std::vector<DecodedVertex> flat = DecodeVertices(line.drawState.vertices.data(), 4 * glyphs, 0);
    const std::vector<DecodedVertex> bent = DecodeVertices(circle.drawState.vertices.data(), 4 * glyphs, 0);

    // Glyph k's pen lies at the sum of the advances before it; its centre c from the pen is half
    // its advance (the outline spans 1/16 to advance - 1/16). The glyph turns to the angle
    // theta = (pen + c) / 50 around the circle: pen' = (-50 cos theta - c sin theta,
    // -50 sin theta + c cos theta), and its matrix M becomes R M with
    // R = (sin theta, -cos theta; cos theta, sin theta). The writers place em point e at
    // pen + F M e with F = diag(1, -1) (layout y runs down), so every point q of the flat glyph
    // goes to pen' + F R F (q - pen), F R F = (sin theta, cos theta; -cos theta, sin theta).
    double pen = 0.0;
    double previousTheta = 0.0;
    for (size_t k = 0; k < glyphs; ++k)
    {
        // At size 16: for example, 'a' advances 7 and its centre lies 3.5 from its pen.
        const double advance = TestAdvance(uint8_t(text[k])) * 16.0;
        const double c = 0.5 * advance;
        const double theta = (pen + c) / 50.0;
        if (k > 0)
        {
            // Successive centres: the angle grows by the distance between them over 50.
            const double distance = c + 0.5 * TestAdvance(uint8_t(text[k - 1])) * 16.0;
            // Worked: 'a' then 'b' have centres at 3.5 and 7 + 4 = 11, so theta grows by 7.5 / 50
            // = 0.15.
            EXPECT_NEAR(theta - previousTheta, distance / 50.0, 1e-9);
        }
        previousTheta = theta;
        const double s = std::sin(theta);
        const double co = std::cos(theta);
        const double penX = -50.0 * co - c * s;
        const double penY = -50.0 * s + c * co;
        for (size_t v = 4 * k; v < 4 * k + 4; ++v)
        {
            // The flat line's pen y is 0, so only x needs the pen subtracted.
            const double qx = flat[v].position[0] - pen;
            const double qy = flat[v].position[1];
            // The 2e-4 tolerance covers float vertex data compared against the double reference.
            EXPECT_NEAR(bent[v].position[0], penX + s * qx + co * qy, 2e-4) << "glyph " << k << " vertex " << v;
            EXPECT_NEAR(bent[v].position[1], penY - co * qx + s * qy, 2e-4) << "glyph " << k << " vertex " << v;
        }
        pen += advance;
    }
}

TEST_F(TextBlockTest, SeveralFontsDrawOneSlotAfterAnother)
{
    // Two more fonts, digits and '*#', each starting at refCount 1 from LoadTestFont.
    FontResource* digits = LoadTestFont(folder, "digits.vorn", "0123456789");
    FontResource* symbols = LoadTestFont(folder, "symbols.vorn", "*#");
    FontResource* fonts[3] = {letters, digits, symbols};
    const uint32_t keys[1] = {0};
    const uint8_t slots[3] = {0, 1, 2};
    // One key, 0, listing slots 0, 1 and 2, so each character can go to whichever font has it.
    const FontMap map = {1, 3, keys, slots};
    const FormatState format = QuadFormat();
    {
        // 'ab1*c2#' has 3 letters, 2 digits and 2 symbols, 7 glyphs in all, placed at (5, 6).
        TextBlock block(3, fonts, &map, &format, "ab1*c2#", 5.0f, 6.0f, kLayoutSingleLine, 0.0f, nullptr);
        // The block adds one reference to each font.
        EXPECT_EQ(letters->refCount, 2);
        EXPECT_EQ(digits->refCount, 2);
        EXPECT_EQ(symbols->refCount, 2);
        const auto allocations = session.renderer.CallsOf(BackendCall::AllocateBuffers);
        ASSERT_EQ(allocations.size(), 1u);
        // One allocation covers the whole block: 7 quads give 28 vertices and 14 triangles, which
        // is the 42 indices checked below.
        EXPECT_EQ(allocations[0].args[0], 28u);
        EXPECT_EQ(allocations[0].args[1], 14u);
        const DrawState& state = block.drawState;
        EXPECT_EQ(state.vertexCount[0], 12u);
        EXPECT_EQ(state.vertexCount[1], 8u);
        EXPECT_EQ(state.vertexCount[2], 8u);
        EXPECT_EQ(state.indexCount[0], 18u);
        EXPECT_EQ(state.indexCount[1], 12u);
        EXPECT_EQ(state.indexCount[2], 12u);
        // The slots lie back to back in one index buffer: 0, 0 + 18, 18 + 12.
        EXPECT_EQ(state.firstIndex[0], 0u);
        EXPECT_EQ(state.firstIndex[1], 18u);
        EXPECT_EQ(state.firstIndex[2], 30u);
        // The same holds in the vertex buffer: slot 1 at 12 and slot 2 at 12 + 8.
        EXPECT_EQ(SlotFirstVertex(state, 1, kGeometryQuad), 12u);
        EXPECT_EQ(SlotFirstVertex(state, 2, kGeometryQuad), 20u);
        EXPECT_EQ(DrawnText(state, 0, letters->GetFontBlock(), kLetters), "abc");
        EXPECT_EQ(DrawnText(state, 1, digits->GetFontBlock(), "0123456789"), "12");
        EXPECT_EQ(DrawnText(state, 2, symbols->GetFontBlock(), "*#"), "*#");

        for (bool overlay : {false, true})
        {
            SCOPED_TRACE(overlay ? "with overlay" : "without overlay");
            const size_t start = session.renderer.calls.size();
            session.BeginFrame();
            const Matrix4 page(1, 0, 0, 100, 0, 1, 0, 200, 0, 0, 1, 0, 0, 0, 0, 1);
            block.Draw(page, overlay);
            session.EndFrame();
            // Skips one call at the start and two at the end, so only the calls from block.Draw
            // remain.
            std::vector<RecordedCall> calls(session.renderer.calls.begin() + long(start) + 1,
                                            session.renderer.calls.end() - 2);
            // Seven calls a pass: one pipeline bind, then a texture bind and a draw for each of
            // the three slots.
            ASSERT_EQ(calls.size(), overlay ? 14u : 7u);
            for (int pass = 0; pass < (overlay ? 2 : 1); ++pass)
            {
                // Pass 1, the overlay, repeats the pattern starting with BindOverlayPipeline.
                const RecordedCall* p = &calls[size_t(pass) * 7];
                EXPECT_EQ(p[0].call, pass == 0 ? BackendCall::BindPipeline : BackendCall::BindOverlayPipeline);
                // The model translation (5, 6) after the page matrix.
                EXPECT_EQ(p[0].matrix(0, 3), 105.0f);
                EXPECT_EQ(p[0].matrix(1, 3), 206.0f);
                for (int32_t i = 0; i < 3; ++i)
                {
                    EXPECT_EQ(p[1 + 2 * i].call, BackendCall::BindTextures);
                    EXPECT_EQ(p[1 + 2 * i].object, fonts[i]->textureSet.serial);
                    EXPECT_EQ(p[2 + 2 * i].call, BackendCall::Draw);
                    // The draw's first argument is the slot and its third is the pass.
                    EXPECT_EQ(p[2 + 2 * i].args[0], uint32_t(i));
                    EXPECT_EQ(p[2 + 2 * i].args[2], uint32_t(pass));
                }
            }
        }
    }
    // Leaving the scope gave back every block reference, so letters is back to the fixture's one.
    EXPECT_EQ(letters->refCount, 1);
    digits->Release();
    symbols->Release();
}

TEST_F(TextBlockTest, RectGeometryRecordsFirstVertices)
{
    // Turned on before the block is made, since the block is made with kGeometryRect below.
    session.renderer.fillRectangleSupported = true;
    FontResource* digits = LoadTestFont(folder, "digits.vorn", "0123456789");
    FontResource* fonts[2] = {letters, digits};
    const uint32_t keys[1] = {0};
    const uint8_t slots[2] = {0, 1};
    const FontMap map = {1, 2, keys, slots};
    const FormatState format = QuadFormat(kGeometryRect);
    {
        TextBlock block(2, fonts, &map, &format, "ab12c3", 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
        const auto allocations = session.renderer.CallsOf(BackendCall::AllocateBuffers);
        ASSERT_EQ(allocations.size(), 1u);
        // Rect glyphs take 3 vertices each: 6 glyphs give 18, with no triangles.
        EXPECT_EQ(allocations[0].args[0], 18u);
        EXPECT_EQ(allocations[0].args[1], 0u);
        EXPECT_EQ(block.drawState.vertexCount[0], 9u);
        EXPECT_EQ(block.drawState.vertexCount[1], 9u);
        EXPECT_EQ(block.drawState.firstIndex[0], 0u);
        // In rect geometry firstIndex holds the first vertex, so slot 1 starts after slot 0's 9
        // vertices.
        EXPECT_EQ(block.drawState.firstIndex[1], 9u);
        EXPECT_EQ(DrawnText(block.drawState, 1, digits->GetFontBlock(), "0123456789", kGeometryRect), "123");
        session.BeginFrame();
        block.Draw(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), true);
        session.EndFrame();
    }
    digits->Release();
}

TEST_F(TextBlockTest, TextWithoutGlyphsAllocatesNothing)
{
    FontResource* digits = LoadTestFont(folder, "digits.vorn", "0123456789");
    FontResource* fonts[2] = {letters, digits};
    const FormatState format = QuadFormat();
    // Empty text, spaces only, a newline only, and a control character: none of them has a glyph
    // in either font.
    for (const char* text : {"", "   ", "\n", "\x01"})
    {
        for (int32_t count : {1, 2})
        {
            SCOPED_TRACE(std::string("\"") + text + "\" with " + std::to_string(count) + " fonts");
            const size_t start = session.renderer.calls.size();
            TextBlock block(count, fonts, nullptr, &format, text, 0.0f, 0.0f, kLayoutWrapped, 100.0f, nullptr);
            for (int32_t i = 0; i < count; ++i)
                EXPECT_EQ(block.drawState.vertexCount[i], 0u);
            session.BeginFrame();
            block.Draw(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), false);
            session.EndFrame();
            size_t allocations = 0;
            size_t pipelineBinds = 0;
            for (size_t k = start; k < session.renderer.calls.size(); ++k)
            {
                allocations += session.renderer.calls[k].call == BackendCall::AllocateBuffers;
                pipelineBinds += session.renderer.calls[k].call == BackendCall::BindPipeline;
            }
            EXPECT_EQ(allocations, 0u);
            // Drawing still binds the pipeline once, even though nothing was allocated.
            EXPECT_EQ(pipelineBinds, 1u);
        }
    }
    // A block made without text is built later.
    TextBlock later(1, fonts, nullptr, &format, nullptr, 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
    EXPECT_EQ(later.drawState.vertexCount[0], 0u);
    // Nothing is allocated until Build is called.
    EXPECT_EQ(later.drawState.allocationCount, 0);
    later.Build("abc");
    EXPECT_EQ(DrawnText(later.drawState, 0, letters->GetFontBlock(), kLetters), "abc");
    later.Build("hi");
    // Each Build allocates again, so two builds give an allocation count of 2.
    EXPECT_EQ(later.drawState.allocationCount, 2);
    EXPECT_EQ(DrawnText(later.drawState, 0, letters->GetFontBlock(), kLetters), "hi");
    digits->Release();
}

TEST_F(TextBlockTest, SingleFontUsesNoFontMap)
{
    // This map sends every format to slot 1 only: a block of one font that used it would map
    // nothing; a block of two fonts that uses it maps only what font 1 has.
    const uint32_t keys[1] = {0};
    const uint8_t slots[1] = {1};
    const FontMap map = {1, 1, keys, slots};
    const FormatState format = QuadFormat();
    FontResource* fonts[1] = {letters};
    TextBlock withMap(1, fonts, &map, &format, "abc1", 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
    TextBlock withoutMap(1, fonts, nullptr, &format, "abc1", 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
    // '1' is not in letters and is dropped; the map has no effect with one font.
    EXPECT_EQ(DrawnText(withMap.drawState, 0, letters->GetFontBlock(), kLetters), "abc");
    ASSERT_EQ(withMap.drawState.vertexCount[0], withoutMap.drawState.vertexCount[0]);
    // The vertex bytes are the same with and without the map.
    EXPECT_EQ(withMap.drawState.vertices, withoutMap.drawState.vertices);
    EXPECT_EQ(withMap.fontSlots[0].scale, 1.0f);
    EXPECT_EQ(withMap.fontSlots[0].baselineOffset, 0.0f);

    FontResource* digits = LoadTestFont(folder, "digits.vorn", "0123456789");
    FontResource* two[2] = {letters, digits};
    TextBlock twoFonts(2, two, &map, &format, "abc1", 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
    // With two fonts the map applies: slot 0 gets nothing, and only '1' reaches the digits slot.
    EXPECT_EQ(twoFonts.drawState.vertexCount[0], 0u);
    EXPECT_EQ(DrawnText(twoFonts.drawState, 1, digits->GetFontBlock(), "0123456789"), "1");
    digits->Release();
}

// Blocks made one after another from the text each previous block did not build.
struct BlockChain
{
    std::string drawn;           // every block's glyphs, in order
    uint64_t vertices = 0;
    std::vector<int32_t> lines;  // lines built per block
    std::vector<uint32_t> blockVertices;
};

// Each block starts at the character after the previous block's builtEnd; a block that builds
// nothing ends the loop so it cannot spin.
BlockChain BuildChain(FontResource* font, const FormatState& format, const std::string& text, float width)
{
    BlockChain chain;
    FontResource* fonts[1] = {font};
    size_t start = 0;
    while (start < text.size())
    {
        TextBlock block(1, fonts, nullptr, &format, text.c_str() + start, 0.0f, 0.0f, kLayoutWrapped, width, nullptr);
        chain.drawn += DrawnText(block.drawState, 0, font->GetFontBlock(), kLetters);
        chain.vertices += block.drawState.vertexCount[0];
        chain.blockVertices.push_back(block.drawState.vertexCount[0]);
        chain.lines.push_back(block.builtLines);
        EXPECT_GT(block.builtEnd, 0);
        if (block.builtEnd <= 0)
            break;
        start += size_t(block.builtEnd);
    }
    // The chain must consume all of the text.
    EXPECT_EQ(start, text.size());
    return chain;
}

// Drops spaces and newlines, which draw no glyph, so the result compares directly with the drawn
// text.
std::string WithoutSpaces(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        if (c != ' ' && c != '\n')
            result += c;
    }
    return result;
}

TEST_F(TextBlockTest, TextPastTheLineLimitContinuesInTheNextBlock)
{
    std::string text;
    // 300 lines of two letters each, 3 characters per line with the newline.
    for (int k = 0; k < 300; ++k)
        text += std::string(1, char('a' + k % 26)) + "b\n";
    const FormatState format = QuadFormat();
    FontResource* fonts[1] = {letters};
    TextBlock first(1, fonts, nullptr, &format, text.c_str(), 0.0f, 0.0f, kLayoutWrapped, 500.0f, nullptr);
    // The first block holds 256 lines of 3 characters, so it ends at 768.
    EXPECT_EQ(first.builtLines, kMaxTextLines);
    EXPECT_EQ(first.builtEnd, 256 * 3);
    // Each line is 1.2 em high, 19.2 units at size 16.
    EXPECT_NEAR(first.builtHeight, 256 * 1.2 * 16.0, 1e-2);

    const BlockChain chain = BuildChain(letters, format, text, 500.0f);
    ASSERT_EQ(chain.lines.size(), 2u);
    // The second block holds the remaining 300 - 256 = 44 lines.
    EXPECT_EQ(chain.lines[1], 44);
    EXPECT_EQ(chain.drawn, WithoutSpaces(text));
}

TEST_F(TextBlockTest, TextPastTheVertexLimitIsSplitIntoBlocksThatFit)
{
    // With a shadow every glyph is drawn twice: 8 vertices a glyph. 40,000 characters pass both
    // the 65,536 vertices of one block and the characters one layout holds.
    FormatState format = QuadFormat();
    // A shadow draws each glyph twice, giving 8 vertices per glyph instead of 4.
    format.effect = kEffectShadow;
    format.shadow.offset[0] = 0.05f;
    format.shadow.offset[1] = 0.05f;
    std::string text;
    // Each repeat is 15 characters, 13 of them glyphs, added until the text reaches 40,000.
    while (text.size() < 40000)
        text += "abcdefg hijklm ";
    const BlockChain chain = BuildChain(letters, format, text, 2000.0f);
    ASSERT_GE(chain.blockVertices.size(), 3u);
    for (uint32_t vertices : chain.blockVertices)
        EXPECT_LE(vertices, kMaxBlockVertices);
    // The first block fills to within 2000 vertices of the limit rather than stopping early.
    EXPECT_GT(chain.blockVertices[0], kMaxBlockVertices - 2000);
    // Each non-space character is drawn exactly once across the chain, at 8 vertices each.
    EXPECT_EQ(chain.vertices, 8 * WithoutSpaces(text).size());

    // A single line past the limit keeps the glyphs that fit.
    FontResource* fonts[1] = {letters};
    const std::string line(12000, 'a');
    TextBlock block(1, fonts, nullptr, &format, line.c_str(), 0.0f, 0.0f, kLayoutSingleLine, 0.0f, nullptr);
    EXPECT_EQ(block.drawState.vertexCount[0], kMaxBlockVertices);
    // Every 'a' is one glyph of 8 vertices, so builtEnd stops at kMaxBlockVertices / 8 characters.
    EXPECT_EQ(block.builtEnd, int32_t(kMaxBlockVertices / 8));
}

} // namespace
} // namespace Vorn
