// The OpenGL back end itself (Renderer, DrawState, TextureSet) on Mesa's software rasteriser
// through its offscreen EGL build, 1280 x 720 into an sRGB target: text laid out and written by
// the renderer into the back end's buffers, drawn and read back, against the exact area coverage
// of the same glyph outlines.
#include "backends/gl/BackendClasses.h"
#include "backends/gl/GlOffscreenEgl.h"
#include "backends/gl/GlPrograms.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/format/FormatState.h"
#include "renderer/shader/RenderFlags.h"
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineGeometry.h"
#include "renderer/text/TextAnalysis.h"
#include "support/CoverageOracle.h"
#include "support/FlatShaders.h"
#include "support/GlHarness.h"
#include "tools/fonts/FontConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

namespace Support = Vorn::Test;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kText[] = "Hamburgefonstiv 0123 & @";

double DecodeSrgb(uint8_t value)
{
    double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Pixels (0, 0) top left to (W, H) bottom right, as the viewer's screen matrix.
Matrix4 ScreenMatrix()
{
    return Matrix4(2.0f / kWidth, 0.0f, 0.0f, -1.0f, 0.0f, -2.0f / kHeight, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}

// DejaVu Sans converted once per test program, with its textures in a TextureSet per test.
struct ConvertedFont
{
    std::vector<uint8_t> file;
    const DataFileHeader* header = nullptr;
    FontSlot slot = {nullptr, 1.0f, 0.0f};
    Support::DataFileTexels texels;
};

const ConvertedFont& DejaVu()
{
    static ConvertedFont* font = [] {
        auto* f = new ConvertedFont;
        FontConvertReport report;
        std::string error;
        if (!ConvertFont(kFontPath, FontConvertSettings(), &f->file, &report, &error) ||
            ValidateFontFile(f->file.data(), f->file.size()) != kResultOkay)
            return f;
        f->header = reinterpret_cast<const DataFileHeader*>(f->file.data());
        f->slot.font = GetFontBlock(f->header, 0);
        if (!Support::ReadDataFileTexels(f->header, &f->texels))
            f->header = nullptr;
        return f;
    }();
    return *font;
}

class GlBackend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The software rasteriser, whatever the machine has, and its shader cache in the build folder.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_NE(DejaVu().header, nullptr) << "cannot convert " << kFontPath;
        renderer = new Renderer(kWidth, kHeight);
        gRenderer = renderer;
        ASSERT_TRUE(renderer->Init(nullptr, nullptr));
        initialised = true;
        const Support::GlTextureData& t = DejaVu().texels.textures;
        textures = new TextureSet;
        textures->Create(t.curveFormat, t.curveWidth, t.curveHeight, t.curveTexels, t.bandWidth, t.bandHeight,
                         t.bandTexels);
    }

    void TearDown() override
    {
        delete textures;
        if (initialised)
        {
            renderer->WaitIdle();
            renderer->Shutdown();
        }
        delete renderer;
        gRenderer = nullptr;
    }

    FormatState TextFormat(uint32_t renderFlags, float size, const float color[4]) const
    {
        FormatState format;
        InitFormatState(format);
        format.size = size;
        format.renderFlags = renderFlags;
        std::copy(color, color + 4, format.main.gradient.color);
        return format;
    }

    // Builds the text line at pen (x, baseline y) into the DrawState as the demo does: count,
    // allocate, write through the renderer's geometry writers, finish.
    void BuildText(DrawState* state, const FormatState& format, const char* text, float x, float y, bool pipeline = true)
    {
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(format.renderFlags, &vertexIndex, &pixelIndex);
        if (pipeline)
            state->BuildPipeline(format.geometryType, uint32_t(vertexIndex), uint32_t(pixelIndex), format.renderFlags);
        const FontSlot& slot = DejaVu().slot;
        const TextLayout* layout = LayoutString(1, &slot, nullptr, format, text, -1, nullptr, nullptr);
        int32_t vertices = 0;
        int32_t triangles = 0;
        CountLineGeometry(*layout, nullptr, 1, &slot, &vertices, &triangles, nullptr);
        GeometryBuffer buffer;
        ASSERT_TRUE(state->AllocateBuffers(uint32_t(vertices), uint32_t(triangles), &buffer));
        ASSERT_NE(buffer.vertexData, nullptr);
        const float pen[2] = {x, y};
        BuildLineGlyphs(*layout, nullptr, 1, &slot, pen, &buffer, nullptr, nullptr, nullptr);
        state->FinishBuffers();
        EXPECT_LE(buffer.vertexOffset, size_t(vertices) * 68);
        state->vertexCount[0] = buffer.baseVertex;
        state->indexCount[0] = uint32_t(buffer.indexOffset / 2);
        state->firstIndex[0] = 0;
    }

    void DrawText(DrawState* state, bool overlay = false)
    {
        state->BindPipeline(ScreenMatrix());
        textures->Bind();
        state->Draw(0, kGeometryQuad, false);
        if (overlay)
        {
            state->BindOverlayPipeline(ScreenMatrix());
            state->Draw(0, kGeometryQuad, true);
        }
    }

    std::vector<uint8_t> Pixels() const
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        ReadOffscreenPixels(*renderer, pixels.data());
        return pixels;
    }

    // One frame of the given draws, read back.
    template <typename Draws>
    std::vector<uint8_t> Frame(Draws draws)
    {
        EXPECT_TRUE(renderer->BeginFrame());
        draws();
        std::vector<uint8_t> pixels = Pixels();
        renderer->EndFrame();
        return pixels;
    }

    Renderer* renderer = nullptr;
    TextureSet* textures = nullptr;
    bool initialised = false;
};

const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

size_t CountPixels(const std::vector<uint8_t>& pixels, bool (*test)(const uint8_t*))
{
    size_t count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += test(&pixels[i]);
    return count;
}

TEST_F(GlBackend, StartsOnTheSoftwareRasteriserWithoutFillRectangle)
{
    EXPECT_NE(std::strstr(renderer->deviceName, "llvmpipe"), nullptr) << renderer->deviceName;
    // llvmpipe lists no GL_NV_fill_rectangle, so the viewer builds no 'RECT' geometry here and
    // the rectangle draw path cannot run; what it can check is that such geometry gets vertex
    // storage and no index storage.
    EXPECT_FALSE(renderer->fillRectangleSupported);
    DrawState state;
    state.BuildPipeline(kGeometryRect, 0, 0, 0);
    GeometryBuffer buffer;
    ASSERT_TRUE(state.AllocateBuffers(3, 0, &buffer));
    EXPECT_NE(buffer.vertexData, nullptr);
    EXPECT_EQ(buffer.indexData, nullptr);
    EXPECT_FALSE(state.indexMapped);
    state.FinishBuffers();
}

TEST_F(GlBackend, ClearsToWhiteWithZeroAlpha)
{
    std::vector<uint8_t> pixels = Frame([] {});
    EXPECT_EQ(CountPixels(pixels, [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 0; }),
              size_t(kWidth) * kHeight);
}

// Black text at 40 px per em against the exact area of its outlines under the nonzero rule, the
// page's white showing through as one minus coverage.
TEST_F(GlBackend, TextMatchesExactCoverage)
{
    const float size = 40.0f;
    const float penX = 100.25f;
    const float penY = 300.5f;
    FormatState format = TextFormat(0, size, kBlack);
    DrawState state;
    BuildText(&state, format, kText, penX, penY);
    std::vector<uint8_t> pixels = Frame([&] { DrawText(&state); });

    // The same glyphs placed by the renderer's glyph location, their curves read from the font.
    const ConvertedFont& font = DejaVu();
    const TextLayout* layout = LayoutString(1, &font.slot, nullptr, format, kText, -1, nullptr, nullptr);
    std::vector<int32_t> glyphs(64);
    std::vector<Point2> positions(64);
    std::vector<Matrix2> matrices(64);
    const float pen[2] = {penX, penY};
    int32_t count = LocateGlyphs(*layout, nullptr, 1, &font.slot, pen, nullptr, glyphs.data(), positions.data(),
                                 matrices.data(), nullptr, nullptr, nullptr);
    ASSERT_GT(count, 10);
    // The oracle grid: a window round the line, its origin at pixel (x0, y0).
    const int32_t x0 = 80;
    const int32_t y0 = 240;
    const int32_t w = 720;
    const int32_t h = 100;
    std::vector<Support::OracleCurve> curves;
    for (int32_t g = 0; g < count; ++g)
    {
        uint32_t n = GetGlyphCurveCount(font.slot.font, glyphs[g]);
        std::vector<float> c(6 * n);
        n = ExtractGlyphCurves(font.slot.font, glyphs[g], font.header, font.texels.curve.data(), c.data());
        const Matrix2& m = matrices[g];
        for (uint32_t k = 0; k < n; ++k)
        {
            Support::OracleCurve curve;
            for (int p = 0; p < 3; ++p)
            {
                double ex = c[6 * k + 2 * p];
                double ey = c[6 * k + 2 * p + 1];
                curve.x[p] = positions[g].x + m(0, 0) * ex + m(0, 1) * ey - x0;
                // Em y runs up, layout y down.
                curve.y[p] = positions[g].y - (m(1, 0) * ex + m(1, 1) * ey) - y0;
            }
            curves.push_back(curve);
        }
    }
    const std::vector<double> exact = Support::ExactCoverage(curves, w, h, Support::FillRule::kNonZero);
    double sum = 0.0;
    double worst = 0.0;
    size_t edges = 0;
    size_t inked = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const uint8_t* p = &pixels[(size_t(y0 + y) * kWidth + size_t(x0 + x)) * 4];
            double ours = 1.0 - DecodeSrgb(p[0]);
            double e = exact[size_t(y) * w + x];
            inked += e > 0.5;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x0 + x << ", " << y0 + y;
            if (e == 0.0 || e == 1.0)
            {
                // Inside or outside the outline, more than the antialiasing away from an edge
                // the pixel is pure: the shader's estimate matches the exact area there.
                if (std::fabs(ours - e) > 0.4)
                    ADD_FAILURE() << "pixel " << x0 + x << ", " << y0 + y << ": " << ours << " against " << e;
            }
            if (e > 0.0 && e < 1.0)
            {
                double error = std::fabs(ours - e);
                sum += error;
                worst = std::max(worst, error);
                ++edges;
            }
        }
    ASSERT_GT(edges, 1000u);
    EXPECT_GT(inked, 2000u);
    // The bounds the shader tests hold each view of real glyphs to (their worst view: mean
    // 0.027, max 0.35); half a level of sRGB rounding adds at most 0.005. Measured: mean 0.020.
    std::printf("edge pixels %zu: mean error %.4f, max %.4f\n", edges, sum / double(edges), worst);
    EXPECT_LE(sum / double(edges), 0.03);
    EXPECT_LE(worst, 0.4);
    // Moved by a quarter pixel the oracle disagrees far more: the text stands where it was put.
    for (Support::OracleCurve& curve : curves)
        for (double& x : curve.x)
            x += 0.25;
    const std::vector<double> moved = Support::ExactCoverage(curves, w, h, Support::FillRule::kNonZero);
    double movedSum = 0.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            double e = moved[size_t(y) * w + x];
            if (e > 0.0 && e < 1.0)
                movedSum += std::fabs(1.0 - DecodeSrgb(pixels[(size_t(y0 + y) * kWidth + size_t(x0 + x)) * 4]) - e);
        }
    EXPECT_GT(movedSum, 3.0 * sum);
    // Nothing outside the grid.
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
        {
            if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h)
            {
                ASSERT_EQ(pixels[(size_t(y) * kWidth + x) * 4], 255) << x << ", " << y;
            }
        }
    }
}

TEST_F(GlBackend, OverlayAddsGreenLinesAndKeepsAlpha)
{
    DrawState state;
    BuildText(&state, TextFormat(kRenderWeight, 32.0f, kBlack), kText, 50.0f, 100.0f);
    auto green = [](const uint8_t* p) { return p[0] <= 1 && std::abs(int(p[1]) - 188) <= 1 && p[2] <= 1; };
    std::vector<uint8_t> plain = Frame([&] { DrawText(&state); });
    std::vector<uint8_t> overlaid = Frame([&] { DrawText(&state, true); });
    EXPECT_EQ(CountPixels(plain, green), 0u);
    // Two triangles per glyph quad, outlined.
    EXPECT_GT(CountPixels(overlaid, green), 1000u);
    for (const auto* pixels : {&plain, &overlaid})
        EXPECT_EQ(CountPixels(*pixels, [](const uint8_t* p) { return p[3] != 0; }), 0u);
    // The lines lie on the quads: nothing green far from the text.
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
        {
            if (y < 50 || y > 120)
            {
                ASSERT_FALSE(green(&overlaid[(size_t(y) * kWidth + x) * 4])) << x << ", " << y;
            }
        }
    }
}

// White text drawn with inverse coverage comes out dark on the white page, and where two glyphs
// overlap the darker of the two stands, not their sum.
TEST_F(GlBackend, InverseCoverageKeepsTheDarkest)
{
    FormatState format = TextFormat(kRenderInverseCoverage, 60.0f, kWhite);
    DrawState first;
    DrawState second;
    BuildText(&first, format, "OOO", 200.0f, 200.0f);
    BuildText(&second, format, "OOO", 215.0f, 208.0f);
    std::vector<uint8_t> a = Frame([&] { DrawText(&first); });
    std::vector<uint8_t> b = Frame([&] { DrawText(&second); });
    std::vector<uint8_t> both = Frame([&] {
        DrawText(&first);
        DrawText(&second);
    });
    size_t dark = 0;
    size_t overlap = 0;
    for (size_t i = 0; i < both.size(); i += 4)
    {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(both[i + c], std::min(a[i + c], b[i + c])) << i / 4;
        dark += both[i] < 20;
        overlap += a[i] < 128 && b[i] < 128;
    }
    EXPECT_GT(dark, 1000u);
    EXPECT_GT(overlap, 100u);
}

// Coverage output is premultiplied and blended as such: the same as straight alpha.
TEST_F(GlBackend, CoverageBlendMatchesStraightAlpha)
{
    const float red[4] = {0.8f, 0.1f, 0.05f, 1.0f};
    DrawState straight;
    DrawState premultiplied;
    BuildText(&straight, TextFormat(0, 36.0f, red), kText, 40.0f, 500.0f);
    BuildText(&premultiplied, TextFormat(kRenderCoverage, 36.0f, red), kText, 40.0f, 500.0f);
    std::vector<uint8_t> a = Frame([&] { DrawText(&straight); });
    std::vector<uint8_t> b = Frame([&] { DrawText(&premultiplied); });
    size_t tinted = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_LE(std::abs(int(a[i]) - int(b[i])), 1) << i / 4;
        tinted += (i & 3) == 1 && a[i] < 128;
    }
    EXPECT_GT(tinted, 1000u);
}

// The per-frame rebuild: new storage for the same DrawState inside a frame leaves the draw made
// from the old storage as it was.
TEST_F(GlBackend, ReallocatingInsideAFrameKeepsEarlierDraws)
{
    FormatState format = TextFormat(kRenderWeight, 28.0f, kBlack);
    DrawState rebuilt;
    DrawState upper;
    DrawState lower;
    BuildText(&rebuilt, format, "first line", 30.0f, 100.0f);
    BuildText(&upper, format, "first line", 30.0f, 100.0f);
    BuildText(&lower, format, "second line", 30.0f, 200.0f);
    std::vector<uint8_t> once = Frame([&] {
        DrawText(&rebuilt);
        BuildText(&rebuilt, format, "second line", 30.0f, 200.0f, false);
        DrawText(&rebuilt);
    });
    std::vector<uint8_t> separate = Frame([&] {
        DrawText(&upper);
        DrawText(&lower);
    });
    EXPECT_EQ(once, separate);
    // Drawables of one shader index share the Renderer's program, compiled once.
    EXPECT_EQ(upper.pipeline, lower.pipeline);
    EXPECT_GT(CountPixels(once, [](const uint8_t* p) { return p[0] < 128; }), 500u);
}

TEST_F(GlBackend, GpuTimerReportsFromTheFourthFrame)
{
    DrawState state;
    BuildText(&state, TextFormat(kRenderWeight, 48.0f, kBlack), kText, 20.0f, 360.0f);
    for (int frame = 0; frame < 8; ++frame)
    {
        ASSERT_TRUE(renderer->BeginFrame());
        EXPECT_EQ(renderer->BeginGpuTimer(), frame & 3);
        // llvmpipe times only the rasterising done inside the query, and it rasterises a light
        // frame when it is flushed, after the query: enough draws to fill its bins.
        for (int k = 0; k < 30; ++k)
            DrawText(&state);
        int32_t microseconds = renderer->EndGpuTimer();
        renderer->EndFrame();
        if (frame < 3)
            EXPECT_EQ(microseconds, 0) << frame;
        else
        {
            // A real time, neither nothing nor the bogus first-query value of a fresh context.
            EXPECT_GT(microseconds, 0) << frame;
            EXPECT_LT(microseconds, 2000000) << frame;
        }
    }
    EXPECT_EQ(renderer->frameCounter, 8u);
}

TEST_F(GlBackend, ShaderThatFailsIsReportedOnceAndLeftOut)
{
    const uint32_t flags = kRenderWeight | kRenderSuper;
    int32_t vertexIndex = 0;
    int32_t failing = 0;
    GetShaderIndices(flags, &vertexIndex, &failing);
    renderer->failingPixelShader = failing;
    FormatState broken = TextFormat(flags, 40.0f, kBlack);
    DrawState first;
    DrawState second;
    DrawState working;
    testing::internal::CaptureStderr();
    BuildText(&first, broken, kText, 40.0f, 100.0f);
    BuildText(&second, broken, kText, 40.0f, 200.0f);
    BuildText(&working, TextFormat(kRenderWeight, 40.0f, kBlack), kText, 40.0f, 300.0f);
    std::string messages = testing::internal::GetCapturedStderr();
    const std::string name = "pixel shader " + std::to_string(failing) + " does not compile";
    size_t at = messages.find(name);
    ASSERT_NE(at, std::string::npos) << messages;
    EXPECT_EQ(messages.find(name, at + 1), std::string::npos) << messages;
    EXPECT_NE(messages.find("forced by a test"), std::string::npos) << messages;
    EXPECT_EQ(first.pipeline, nullptr);
    EXPECT_NE(working.pipeline, nullptr);
    std::vector<uint8_t> pixels = Frame([&] {
        DrawText(&first, true);
        DrawText(&second, true);
        DrawText(&working);
    });
    // Only the working line drew.
    for (int32_t y = 0; y < 250; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixels[(size_t(y) * kWidth + x) * 4 + 1], 255) << x << ", " << y;
    }
    EXPECT_GT(CountPixels(pixels, [](const uint8_t* p) { return p[0] < 128; }), 500u);
}

// The flat test shaders in place of the scene's: every pixel the real shaders touch lies inside
// the bounding polygons, which the flat shaders fill in the vertex colour (black: 0 after the
// sRGB encode), and nothing is drawn outside the line's band. The overlay keeps its green.
TEST_F(GlBackend, FlatShadersFillTheBoundingPolygonsInTheVertexColour)
{
    DrawState real;
    BuildText(&real, TextFormat(kRenderWeight, 32.0f, kBlack), kText, 50.0f, 100.0f);
    std::vector<uint8_t> glyphs = Frame([&] { DrawText(&real); });
    static const GlSubstituteShaders flat = {Support::kFlatVertexGlsl, Support::kFlatPixelGlsl};
    ReleasePrograms(*renderer);
    gGlSubstituteShaders = &flat;
    DrawState polygons;
    BuildText(&polygons, TextFormat(kRenderWeight, 32.0f, kBlack), kText, 50.0f, 100.0f);
    std::vector<uint8_t> filled = Frame([&] { DrawText(&polygons, true); });
    gGlSubstituteShaders = nullptr;
    ReleasePrograms(*renderer);
    size_t touched = 0;
    size_t black = 0;
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint8_t* g = &glyphs[(size_t(y) * kWidth + x) * 4];
            const uint8_t* f = &filled[(size_t(y) * kWidth + x) * 4];
            const bool flat = f[0] == 0 && f[2] == 0 && (f[1] == 0 || std::abs(int(f[1]) - 188) <= 1);
            if (g[0] < 255)
            {
                ++touched;
                ASSERT_TRUE(flat) << x << ", " << y << ": " << int(f[0]) << " " << int(f[1]) << " " << int(f[2]);
            }
            if (y < 50 || y > 120)
            {
                ASSERT_EQ(f[0] + f[1] + f[2], 3 * 255) << x << ", " << y;
            }
            black += f[0] == 0 && f[1] == 0 && f[2] == 0;
        }
    }
    EXPECT_GT(touched, 2000u);
    EXPECT_GT(black, touched);
    EXPECT_GT(CountPixels(filled, [](const uint8_t* p) { return p[0] == 0 && std::abs(int(p[1]) - 188) <= 1; }),
              500u);
}

TEST(GlBackendStart, FailureSaysWhatFailedAndLeavesNothing)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Larger than any renderbuffer the driver allows.
    Renderer renderer(1 << 20, 16);
    gRenderer = &renderer;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(renderer.Init(nullptr, nullptr));
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("OpenGL: no sRGB offscreen target of: 1048576 x 16\n"), std::string::npos) << messages;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    EXPECT_EQ(renderer.glContext, nullptr);
    EXPECT_EQ(renderer.framebuffer, 0u);
    // A second Renderer starts normally afterwards.
    Renderer good(64, 64);
    gRenderer = &good;
    ASSERT_TRUE(good.Init(nullptr, nullptr));
    good.Shutdown();
    gRenderer = nullptr;
}

} // namespace
} // namespace Vorn
