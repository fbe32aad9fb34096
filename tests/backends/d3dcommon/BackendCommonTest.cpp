/*
 * Tests the shared Direct3D back-end helpers: how shader slots map to joined shader text and fall
 * back to substitute shaders, that each slot's text passes a shader model 4 check, how render
 * flags choose a blend mode, how the constant block is packed, how adapter names are narrowed, and
 * how a D3D12 copy row pitch is rounded. SlotText and Joined rebuild texts so each slot can be
 * compared with the pieces its shader is made from. The substitute test points the global
 * gSubstituteShaders at local tables and clears it before it ends, because later tests here read
 * slots through that same global and expect the real texts.
 */
#include "backends/d3dcommon/BackendCommon.h"
#include "backends/d3d12/CopyLayout.h"
#include "renderer/shader/RenderFlags.h"
#include "renderer/shader/ShaderSource.h"
#include "support/FlatShaders.h"
#include "support/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace Vorn
{
namespace
{

// Holds JoinShaderText's buffer in a unique_ptr<char[]>, which frees it with delete[]; a null
// result, as for an out-of-range slot, becomes an empty string, and size keeps whatever
// JoinShaderText wrote.
std::string SlotText(int32_t slot, int32_t* size)
{
    std::unique_ptr<char[]> text(JoinShaderText(slot, size));
    return text ? std::string(text.get()) : std::string();
}

// Appends the first count pieces in order; a count of zero gives an empty string.
std::string Joined(int32_t count, const char* const* pieces)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += pieces[i];
    return text;
}

TEST(D3dShaderSlots, EachSlotHoldsTheTextOfItsShader)
{
    const char* pieces[kMaxPixelShaderPieces];
    // The expected text is built with both the prologue and entry-point options, the form each
    // slot's text is compared against.
    const uint32_t options = kShaderPrologue | kShaderEntryPoints;
    int32_t size = 0;
    const std::string vertex = SlotText(kVertexShaderSlot, &size);
    EXPECT_EQ(vertex, Joined(GetVertexShaderPieces(0, pieces, options), pieces));
    // size counts the terminating null, so it is one more than the string length.
    EXPECT_EQ(size, int32_t(vertex.size() + 1));
    // Pixel shader indices 0 through 255, each turned into its slot by PixelShaderSlot.
    for (int32_t index = 0; index < 256; ++index)
    {
        const std::string pixel = SlotText(PixelShaderSlot(index), &size);
        ASSERT_EQ(pixel, Joined(GetPixelShaderPieces(index, pieces, options), pieces)) << index;
        ASSERT_EQ(size, int32_t(pixel.size() + 1)) << index;
    }
    EXPECT_EQ(SlotText(kOverlayShaderSlot, &size),
              "float4 main(void) : SV_Target\n{\nreturn (float4(0.0, 0.5, 0.0, 1.0));\n}\n");
    EXPECT_EQ(size, int32_t(std::strlen(kOverlayPixelShaderText) + 1));
    // A negative slot, the first index past the last slot and a far-out value all give null rather
    // than text.
    for (int32_t slot : {-1, kShaderSlotCount, 1000})
        EXPECT_EQ(JoinShaderText(slot, &size), nullptr) << slot;
}

// The test programs' stand-ins: the vertex text for the vertex slot, the pixel text for every
// pixel slot, the overlay text for the overlay slot or, without one, the overlay's own.
TEST(D3dShaderSlots, SubstituteShadersStandInForTheScenes)
{
    const SubstituteShaders withOverlay = {"vertex", "stand-in pixel", "overlay"};
    const SubstituteShaders withoutOverlay = {"vertex", "stand-in pixel", nullptr};
    int32_t size = 0;
    // JoinShaderText reads this global; it points at a local table, so it must be cleared before
    // the test returns.
    gSubstituteShaders = &withOverlay;
    EXPECT_EQ(SlotText(kVertexShaderSlot, &size), "vertex");
    // "vertex" has six characters plus the null, giving 7.
    EXPECT_EQ(size, 7);
    for (int32_t index : {0, 37, 255})
        EXPECT_EQ(SlotText(PixelShaderSlot(index), &size), "stand-in pixel") << index;
    EXPECT_EQ(SlotText(kOverlayShaderSlot, &size), "overlay");
    // Out-of-range slots still give null while substitutes are set.
    EXPECT_EQ(JoinShaderText(kShaderSlotCount, &size), nullptr);
    gSubstituteShaders = &withoutOverlay;
    // A null overlay entry falls back to the built-in overlay text.
    EXPECT_EQ(SlotText(kOverlayShaderSlot, &size), kOverlayPixelShaderText);
    gSubstituteShaders = nullptr;
    // With the global cleared, pixel slot 0 gives the real shader text again.
    EXPECT_EQ(SlotText(PixelShaderSlot(0), &size).find("stand-in"), std::string::npos);
}

// The flat test shaders compile as the Direct3D 11 profiles get them and as OpenGL 3.3 gets
// them, and keep clear of what wine's HLSL compiler refuses.
TEST(FlatShaders, CompileForBothInterfacesAndStayWithinWinesCompiler)
{
    using Vorn::Test::ShaderStage;
    const struct
    {
        const char* text;
        ShaderStage stage;
    } hlsl[] = {{Vorn::Test::kFlatVertexHlsl, ShaderStage::kVertex},
                {Vorn::Test::kFlatPixelHlsl, ShaderStage::kPixel},
                {Vorn::Test::kFlatOverlayHlsl, ShaderStage::kPixel}};
    for (const auto& shader : hlsl)
    {
        std::string log;
        EXPECT_TRUE(Vorn::Test::CheckHlslShaderModel4(shader.text, shader.stage, &log)) << shader.text << log;
        const std::string text = shader.text;
        // Each of these tokens must be absent from the HLSL text.
        for (const char* refused : {"(void)", "?", "sqrt", "frac", "fwidth", "ddx", "asint", "asfloat", "break"})
            EXPECT_EQ(text.find(refused), std::string::npos) << refused;
        // A digit followed by 'u' is an unsigned literal suffix such as 1u, so any such pair
        // fails.
        for (size_t i = 1; i < text.size(); ++i)
            EXPECT_FALSE(text[i] == 'u' && text[i - 1] >= '0' && text[i - 1] <= '9') << text.substr(i - 5, 10);
        // Calls of own functions: main is the only function.
        EXPECT_EQ(text.find(") {"), std::string::npos);
        // The first and last occurrences of "main" coincide, so it appears at most once.
        EXPECT_EQ(text.find("main"), text.rfind("main"));
    }
    // The compile check puts the version line first itself.
    const std::string version = "#version 330\n";
    for (const auto& [text, stage] : {std::pair<const char*, ShaderStage>(Vorn::Test::kFlatVertexGlsl, ShaderStage::kVertex),
                                      std::pair<const char*, ShaderStage>(Vorn::Test::kFlatPixelGlsl, ShaderStage::kPixel)})
    {
        const std::string glsl = text;
        // Each GLSL text must start with the version line, which is cut off before compiling.
        ASSERT_EQ(glsl.compare(0, version.size(), version), 0) << glsl;
        std::string log;
        EXPECT_TRUE(Vorn::Test::CompileWithGlslang(glsl.substr(version.size()), stage,
                                                   Vorn::Test::ShaderDialect::kGlsl330, &log))
            << log;
    }
}

TEST(D3dShaderSlots, NamesInMessages)
{
    const struct
    {
        int32_t slot;
        const char* name;
    } cases[] = {{kVertexShaderSlot, "vertex shader"}, {PixelShaderSlot(0), "pixel shader 0"},
                 {PixelShaderSlot(255), "pixel shader 255"}, {kOverlayShaderSlot, "overlay pixel shader"}};
    for (const auto& c : cases)
    {
        // 32 bytes hold the longest expected name, "overlay pixel shader", 20 characters plus the
        // null.
        char name[32];
        DescribeShaderSlot(c.slot, name, sizeof(name));
        EXPECT_STREQ(name, c.name);
    }
}

// Every shader the Direct3D 11 back end compiles for vs_4_0 and ps_4_0, checked by glslang's
// HLSL front end for what shader model 4 lacks.
TEST(D3dShaderSlots, EveryShaderFitsShaderModel4)
{
    for (int32_t slot = 0; slot < kShaderSlotCount; ++slot)
    {
        int32_t size = 0;
        const std::string text = SlotText(slot, &size);
        std::string log;
        // Only the vertex slot is checked as a vertex stage; every other slot, the overlay
        // included, as a pixel stage.
        const Vorn::Test::ShaderStage stage = slot == kVertexShaderSlot ? Vorn::Test::ShaderStage::kVertex : Vorn::Test::ShaderStage::kPixel;
        ASSERT_TRUE(Vorn::Test::CheckHlslShaderModel4(text, stage, &log)) << "slot " << slot << ": " << log;
    }
}

TEST(D3dShaderSlots, TheShaderModel4CheckFindsLaterIntrinsics)
{
    const struct
    {
        const char* body;
        const char* found;
    } cases[] = {
        {"return float4(countbits(uint(p.x)), 0, 0, 1);", "countbits"},
        {"return float4(firstbithigh(uint(p.x)), 0, 0, 1);", "firstbithigh"},
        {"return float4(reversebits(uint(p.x)), 0, 0, 1);", "reversebits"},
        {"return float4(f16tof32(uint(p.x)), 0, 0, 1);", "f16tof32"},
        {"return float4(mad(p.x, p.y, 1.0), 0, 0, 1);", "mad/fma"},
        {"return float4(ddx_fine(p.x), 0, 0, 1);", "ddx_fine"},
        {"double d = p.x; return float4(float(d * 2.0), 0, 0, 1);", "double"},
    };
    for (const auto& c : cases)
    {
        // Each body is wrapped in a minimal pixel main whose SV_Position input p gives it values
        // to work on.
        const std::string text = std::string("float4 main(float4 p : SV_Position) : SV_Target\n{\n") + c.body + "\n}\n";
        std::string log;
        EXPECT_FALSE(Vorn::Test::CheckHlslShaderModel4(text, Vorn::Test::ShaderStage::kPixel, &log)) << c.body;
        // The log must name the intrinsic that shader model 4 lacks; mad is reported as "mad/fma".
        EXPECT_NE(log.find(c.found), std::string::npos) << c.body << ": " << log;
    }
    std::string log;
    // ddx and frac are within shader model 4, so this control case must pass.
    EXPECT_TRUE(Vorn::Test::CheckHlslShaderModel4(
        "float4 main(float4 p : SV_Position) : SV_Target\n{\nreturn float4(ddx(p.x), frac(p.y), 0, 1);\n}\n",
        Vorn::Test::ShaderStage::kPixel, &log))
        << log;
    // An undeclared identifier must fail too, so plain compile errors are caught as well.
    EXPECT_FALSE(Vorn::Test::CheckHlslShaderModel4("float4 main() : SV_Target { return undeclared; }",
                                             Vorn::Test::ShaderStage::kPixel, &log));
}

TEST(D3dBlend, RenderFlagsPickTheFirstMatchingRow)
{
    const struct
    {
        uint32_t flags;
        BlendMode mode;
    } cases[] = {
        {0, BlendMode::SourceAlpha},
        {kRenderWeight | kRenderSuper | kRenderGradient, BlendMode::SourceAlpha},
        {kRenderMulticolor, BlendMode::Premultiplied},
        {kRenderCoverage, BlendMode::Premultiplied},
        {kRenderInverseCoverage, BlendMode::Minimum},
        {kRenderCoverage | kRenderInverseCoverage, BlendMode::Premultiplied},
        {kRenderMulticolor | kRenderInverseCoverage, BlendMode::Premultiplied},
        {kRenderInverseCoverage | kRenderEvenOdd, BlendMode::Minimum},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendModeOf(c.flags), c.mode) << std::hex << c.flags;
}

TEST(D3dConstants, MatrixRowsThenViewport)
{
    const Matrix4 matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    float constants[kShaderConstantCount];
    // The matrix's 16 values land in constants 0 to 15 in row order, so 1 to 16, then the viewport
    // width and height at 16 and 17.
    PackShaderConstants(matrix, 1920, 1080, constants);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(constants[i], float(i + 1)) << i;
    EXPECT_EQ(constants[16], 1920.0f);
    EXPECT_EQ(constants[17], 1080.0f);
}

TEST(D3dAdapterName, LowBytesOfAtMost127Units)
{
    char name[kDeviceNameSize];
    std::memset(name, 'x', sizeof(name));
    // An ASCII name passes through unchanged.
    CopyAdapterName(L"llvmpipe (LLVM 15.0.6, 256 bits)", name);
    EXPECT_STREQ(name, "llvmpipe (LLVM 15.0.6, 256 bits)");

    // A unit above U+00FF keeps its low 8 bits: U+0141 gives 0x41, U+20AC gives 0xAC.
    CopyAdapterName(L"\u0141\u20ac9", name);
    // The literal is split in two so "\xac" and "9" are not read as the single hex escape \xac9.
    EXPECT_EQ(std::string(name), std::string("\x41\xac" "9"));

    // 200 units cycling a to z; only the first 127 survive, and index 127 holds the terminator.
    std::wstring longName(200, L'a');
    for (size_t i = 0; i < longName.size(); ++i)
        longName[i] = wchar_t(L'a' + i % 26);
    // Refilled with 'x' so a missing terminator would show up.
    std::memset(name, 'x', sizeof(name));
    CopyAdapterName(longName.c_str(), name);
    EXPECT_EQ(std::strlen(name), 127u);
    EXPECT_EQ(name[127], '\0');
    for (size_t i = 0; i < 127; ++i)
        ASSERT_EQ(name[i], char('a' + i % 26)) << i;

    // Exactly 127 units fit in full.
    std::wstring exact(127, L'z');
    CopyAdapterName(exact.c_str(), name);
    EXPECT_EQ(std::string(name), std::string(127, 'z'));
}

TEST(D3d12TextureCopy, RowsStartAtMultiplesOf256Bytes)
{
    const struct
    {
        uint64_t rowBytes, pitch;
    } cases[] = {
        {4096 * 16, 65536}, // a 4096-texel 'FLT4' curve row
        {1 * 8, 256},       // one half-float texel
        {4096 * 4, 16384},  // a band row
        {256, 256},
        {257, 512},
        {0, 0},
    };
    // The pitch rounds rowBytes up to a multiple of 256: 8 becomes 256, 257 becomes 512, 256 stays
    // 256 and 0 stays 0.
    for (const auto& c : cases)
        EXPECT_EQ(TextureCopyPitch(c.rowBytes), c.pitch) << c.rowBytes;
}

} // namespace
} // namespace Vorn
