/*
 * Builds the shader text in pieces, selects pixel variants from render flags and checks the result
 * with glslang. JoinPieces, PixelShaderText and VertexShaderText join the pointer lists from
 * GetPixelShaderPieces and GetVertexShaderPieces into one string through SumPieceLengths and
 * ConcatPieces. The RenderFlags tests pin the mapping from the ten flag bits to the 256 pixel
 * variants and to their "#define" lines. The ShaderSource tests pin which pieces appear in which
 * order, and check that every variant compiles in the four dialects.
 */
#include "renderer/shader/RenderFlags.h"
#include "renderer/shader/ShaderSource.h"
#include "support/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

using Test::CompileWithGlslang;
using Test::ShaderDialect;
using Test::ShaderStage;

std::string JoinPieces(int32_t count, const char* const* pieces)
{
    // SumPieceLengths counts the terminator, so the buffer is exactly large enough. It is filled
    // with 0x7F rather than zero, so a terminator that ConcatPieces fails to write makes the check
    // below fail.
    std::vector<char> text(size_t(SumPieceLengths(count, pieces)), '\x7F');
    ConcatPieces(count, pieces, text.data());
    // The last byte must be the terminator that ConcatPieces wrote; constructing the string from
    // data() relies on it.
    EXPECT_EQ(text.back(), 0);
    return std::string(text.data());
}

// The default options add the prologue and entry points, which gives the complete text a compiler
// accepts.
std::string PixelShaderText(int32_t index, uint32_t options = kShaderPrologue | kShaderEntryPoints)
{
    const char* pieces[kMaxPixelShaderPieces];
    int32_t count = GetPixelShaderPieces(index, pieces, options);
    return JoinPieces(count, pieces);
}

// Index 0 is the only vertex index that GetShaderIndices produces in the tests below.
std::string VertexShaderText()
{
    const char* pieces[kMaxVertexShaderPieces];
    int32_t count = GetVertexShaderPieces(0, pieces, kShaderPrologue | kShaderEntryPoints);
    return JoinPieces(count, pieces);
}

// The option lines of a pixel variant, in order: every piece that is one "#define" line.
std::vector<std::string> OptionLines(int32_t index)
{
    const char* pieces[kMaxPixelShaderPieces];
    int32_t count = GetPixelShaderPieces(index, pieces, 0);
    std::vector<std::string> lines;
    // With options 0 the last piece is the shader body (see PieceOrderAndCounts), so every earlier
    // piece is an option or output "#define".
    for (int32_t i = 0; i < count - 1; ++i)
        lines.push_back(pieces[i]);
    return lines;
}

// GetShaderIndices must always return vertex index 0. The pixel indices below follow one pattern.
// Bits 0x2 to 0x40 are shifted down by one (0x7E gives 63). 0x1 adds 64, 0x100 adds 128 and 0x200
// adds 192, and the first of these in that order wins (0x300 gives 128, 0x3FF gives 63 + 64 =
// 127). 0x80 and bits above 0x3FF are ignored. For example, 0x100 | 0x40 gives 32 + 128 = 160.
TEST(RenderFlags, ShaderIndicesOfTheEdgeCases)
{
    struct Case
    {
        uint32_t flags;
        int32_t index;
    };
    const Case cases[] = {
        {0x0, 0},
        {0x2, 1},
        {0x7E, 63},
        {0x80, 0},
        {0x1 | 0x100 | 0x200, 64},
        {0x300, 128},
        {0x200, 192},
        {0x3FF, 127},
        {0xFFFFFFFF, 127},
        {0x100 | 0x40, 160},
    };
    for (const Case& c : cases)
    {
        int32_t vertexIndex = -1;
        int32_t pixelIndex = -1;
        GetShaderIndices(c.flags, &vertexIndex, &pixelIndex);
        EXPECT_EQ(vertexIndex, 0) << std::hex << c.flags;
        EXPECT_EQ(pixelIndex, c.index) << std::hex << c.flags;
    }
}

// Every combination of the ten flag bits selects the variant whose option lines name exactly
// the options of its flags, in bit order, with multicolour over coverage over inverse coverage.
TEST(RenderFlags, EveryFlagCombinationSelectsTheVariantOfItsOptions)
{
    const struct
    {
        uint32_t flag;
        const char* line;
    } kOptions[] = {
        {kRenderWeight, "#define VORN_WEIGHT\n"},
        {kRenderSuper, "#define VORN_SUPER\n"},
        {kRenderLinear, "#define VORN_LINEAR\n"},
        {kRenderStroke, "#define VORN_STROKE\n"},
        {kRenderGradient, "#define VORN_GRADIENT\n"},
        {kRenderEvenOdd, "#define VORN_EVENODD\n"},
    };
    // 0x400 combinations cover all ten flag bits. The expected lines are built in kOptions order,
    // followed by at most one output line from the if/else chain.
    for (uint32_t flags = 0; flags < 0x400; ++flags)
    {
        std::vector<std::string> expected;
        for (const auto& option : kOptions)
        {
            if (flags & option.flag)
                expected.push_back(option.line);
        }
        if (flags & kRenderMulticolor)
            expected.push_back("#define VORN_MULTICOLOR\n");
        else if (flags & kRenderCoverage)
            expected.push_back("#define VORN_COVERAGE\n");
        else if (flags & kRenderInverseCoverage)
            expected.push_back("#define VORN_INVERSE_COVERAGE\n");
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(flags, &vertexIndex, &pixelIndex);
        ASSERT_GE(pixelIndex, 0);
        ASSERT_LT(pixelIndex, 256);
        // ASSERT stops at the first mismatch, so one wrong mapping does not flood the log with all
        // 1024 cases.
        ASSERT_EQ(OptionLines(pixelIndex), expected) << "flags " << std::hex << flags;
    }
}

// Picture bits 0x1, 0x2, 0x4 and 0x8 control Linear, Stroke, Gradient and EvenOdd. A missing bit
// clears the matching render flag, the other render bits pass through, and picture bits above 0x8
// are not read.
TEST(RenderFlags, PictureFlagsSetAndClearTheirFourOptions)
{
    struct Case
    {
        uint32_t pictureFlags;
        uint32_t renderFlags;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x0, 0x0, 0x0},
        {0x1, 0x0, kRenderLinear},
        {0x2, 0x0, kRenderStroke},
        {0x4, 0x0, kRenderGradient},
        {0x8, 0x0, kRenderEvenOdd},
        {0xF, 0x0, kRenderLinear | kRenderStroke | kRenderGradient | kRenderEvenOdd},
        // Cleared when the picture lacks them; the other bits stay.
        {0x0, 0x3FF, 0x3FF & ~(kRenderLinear | kRenderStroke | kRenderGradient | kRenderEvenOdd)},
        {0x5, kRenderStroke | kRenderEvenOdd | kRenderWeight, kRenderLinear | kRenderGradient | kRenderWeight},
        // Picture bits beyond the four are not read.
        {0xFFFFFFF0, kRenderCoverage, kRenderCoverage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetPictureRenderFlags(c.pictureFlags, c.renderFlags), c.expected) << c.pictureFlags;
}

TEST(ShaderSource, PieceOrderAndCounts)
{
    const char* all[kMaxPixelShaderPieces];
    const char* none[kMaxPixelShaderPieces];
    const char* prologueOnly[kMaxPixelShaderPieces];
    const char* entryOnly[kMaxPixelShaderPieces];
    // Variant 63 has six options and no output line, so its pieces are six defines, then the
    // optional prologue, the body and the optional entry points: 9, 7 or 8 pieces.
    ASSERT_EQ(GetPixelShaderPieces(63, all, kShaderPrologue | kShaderEntryPoints), 9);
    ASSERT_EQ(GetPixelShaderPieces(63, none, 0), 7);
    ASSERT_EQ(GetPixelShaderPieces(63, prologueOnly, kShaderPrologue), 8);
    ASSERT_EQ(GetPixelShaderPieces(63, entryOnly, kShaderEntryPoints), 8);
    // The pieces are compared as pointers below, so the prologue, body and entry strings must be
    // shared, not copied per variant or per option set.
    const char* prologue = all[6];
    const char* body = all[7];
    const char* entry = all[8];
    EXPECT_EQ(none[6], body);
    EXPECT_EQ(prologueOnly[6], prologue);
    EXPECT_EQ(prologueOnly[7], body);
    EXPECT_EQ(entryOnly[6], body);
    EXPECT_EQ(entryOnly[7], entry);
    EXPECT_STREQ(all[0], "#define VORN_WEIGHT\n");
    EXPECT_STREQ(all[5], "#define VORN_EVENODD\n");

    // The most pieces: six options, an output line, prologue, body and entry points.
    const char* most[kMaxPixelShaderPieces];
    // Variant 255 adds the inverse coverage line after the six options: 6 + 1 + 3 =
    // kMaxPixelShaderPieces, which the callers' arrays are sized for.
    EXPECT_EQ(GetPixelShaderPieces(255, most, kShaderPrologue | kShaderEntryPoints), kMaxPixelShaderPieces);
    EXPECT_STREQ(most[6], "#define VORN_INVERSE_COVERAGE\n");
    EXPECT_EQ(most[7], prologue);

    const char* vertex[kMaxVertexShaderPieces];
    const char* vertexBare[kMaxVertexShaderPieces];
    // The vertex shader shares the pixel prologue but has its own body and entry points. Index 17
    // with no options still yields one piece, the same body as index 0.
    ASSERT_EQ(GetVertexShaderPieces(0, vertex, kShaderPrologue | kShaderEntryPoints), 3);
    ASSERT_EQ(GetVertexShaderPieces(17, vertexBare, 0), 1);
    EXPECT_EQ(vertex[0], prologue);
    EXPECT_EQ(vertexBare[0], vertex[1]);
    EXPECT_NE(vertex[2], entry);

    const char* single[kMaxPixelShaderPieces];
    // Variant 1 has only the first option: one define plus the body.
    ASSERT_EQ(GetPixelShaderPieces(1, single, 0), 2);
    EXPECT_STREQ(single[0], "#define VORN_WEIGHT\n");
}

TEST(ShaderSource, JoinedPiecesEqualTheirConcatenation)
{
    const char* pieces[] = {"ab", "", "cde", "\n"};
    EXPECT_EQ(SumPieceLengths(4, pieces), 7);
    // An empty list still needs one byte for the terminator, and it joins to an empty string.
    EXPECT_EQ(SumPieceLengths(0, pieces), 1);
    EXPECT_EQ(JoinPieces(4, pieces), "abcde\n");
    EXPECT_EQ(JoinPieces(0, pieces), "");

    const char* shader[kMaxPixelShaderPieces];
    int32_t count = GetPixelShaderPieces(200, shader, kShaderPrologue | kShaderEntryPoints);
    std::string expected;
    for (int32_t i = 0; i < count; ++i)
        expected += shader[i];
    // Variant 200 is checked against plain concatenation: the sum is the text length plus the
    // terminator.
    EXPECT_EQ(SumPieceLengths(count, shader), int32_t(expected.size() + 1));
    EXPECT_EQ(JoinPieces(count, shader), expected);
}

TEST(ShaderCompiler, RejectsBrokenText)
{
    std::string log;
    std::string broken = PixelShaderText(0);
    // This changes "float4" to "float3" at the start of "float4 VornRender". If the text did not
    // contain that string, find would return npos and replace would throw std::out_of_range.
    broken.replace(broken.find("float4 VornRender"), 6, "float3");
    for (ShaderDialect dialect : {ShaderDialect::kGlsl330, ShaderDialect::kHlsl})
    {
        EXPECT_FALSE(CompileWithGlslang(broken, ShaderStage::kPixel, dialect, &log));
        EXPECT_FALSE(log.empty());
    }
    // A GLSL vertex shader that assigns an undeclared name must also fail.
    EXPECT_FALSE(CompileWithGlslang("void main() { undeclared = 1; }", ShaderStage::kVertex, ShaderDialect::kGlsl330,
        &log));
}

// The vertex shader and all 256 pixel variants compile and link in every dialect the back ends
// use; the three-operation root code (VORN_LOP3) compiles too.
TEST(ShaderSource, EveryVariantCompilesInEveryDialect)
{
    // The names array runs parallel to dialects, for the failure messages.
    const ShaderDialect dialects[] = {
        ShaderDialect::kGlsl330, ShaderDialect::kGlslEs300, ShaderDialect::kGlslVulkan, ShaderDialect::kHlsl};
    const char* names[] = {"GLSL 330", "GLSL ES 300", "Vulkan GLSL", "HLSL"};
    std::string log;
    std::string vertex = VertexShaderText();
    for (int d = 0; d < 4; ++d)
    {
        EXPECT_TRUE(CompileWithGlslang(vertex, ShaderStage::kVertex, dialects[d], &log)) << names[d] << "\n" << log;
        for (int32_t index = 0; index < 256; ++index)
        {
            std::string pixel = PixelShaderText(index);
            ASSERT_TRUE(CompileWithGlslang(pixel, ShaderStage::kPixel, dialects[d], &log))
                << names[d] << " pixel variant " << index << "\n" << log;
        }
    }
    // Stepping by 5 covers 0, 5, ... 255 with VORN_LOP3 prepended, in GLSL 330 and HLSL only.
    for (int32_t index = 0; index < 256; index += 5)
    {
        std::string pixel = "#define VORN_LOP3\n" + PixelShaderText(index);
        for (ShaderDialect dialect : {ShaderDialect::kGlsl330, ShaderDialect::kHlsl})
            ASSERT_TRUE(CompileWithGlslang(pixel, ShaderStage::kPixel, dialect, &log)) << index << "\n" << log;
    }
    // VORN_SIG is defined as a quoted root-signature string and is compiled only as HLSL, for both
    // stages.
    std::string signed_ = "#define VORN_SIG \"RootFlags(0)\"\n";
    EXPECT_TRUE(CompileWithGlslang(signed_ + vertex, ShaderStage::kVertex, ShaderDialect::kHlsl, &log)) << log;
    EXPECT_TRUE(CompileWithGlslang(signed_ + PixelShaderText(0), ShaderStage::kPixel, ShaderDialect::kHlsl, &log))
        << log;
}

} // namespace
} // namespace Vorn
