// Compiling every glyph of a real font into curve texels, band texels and a layer record, against
// FreeType rendering the same glyphs as 64-pixel anti-aliased bitmaps.
#include "renderer/compile/BandLists.h"
#include "renderer/compile/BandTexels.h"
#include "renderer/compile/CurveTexels.h"
#include "renderer/compile/GlyphCompile.h"
#include "renderer/compile/PolygonFit.h"
#include "support/FreeTypeOutlines.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Both the outline load and the FreeType peer read this fixed system path, so without that file
// every benchmark here is skipped rather than failing.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The compiler's defaults.
constexpr int32_t kPolygonVertexCount = 4;
constexpr float kPolygonEdgeFactor = 1.0f;
constexpr int32_t kMaxBandCount = 32;

// The font's outlines, read once; null, with the benchmark marked skipped, without the font.
const Vorn::Testing::FontOutlines* Outlines(benchmark::State& state)
{
    // A function-local static, so the font is read once per process on the first call and shared
    // by both compile benchmarks; a failed load stays failed, and every later call skips again.
    static Vorn::Testing::FontOutlines outlines = Vorn::Testing::LoadFontOutlines(kFontPath);
    if (outlines.loaded)
        return &outlines;
    state.SkipWithError("font not found");
    return nullptr;
}

// The number of curves of all glyphs.
size_t CountCurves(const Vorn::Testing::FontOutlines& font)
{
    size_t curveTotal = 0;
    for (const auto& glyph : font.glyphs)
        curveTotal += glyph.size();
    return curveTotal;
}

// Rows of a 4096-wide half-float curve texture that holds every glyph.
int32_t CurveRows(size_t curveTotal)
{
    // Budgets two texels per curve across 4096-texel rows, plus 64 spare rows; for example 100000
    // curves give 200000 / 4096 = 48 rows, plus 64, so 112 rows.
    return int32_t((curveTotal * 2) / 4096 + 64);
}

void CompileEveryGlyph(benchmark::State& state)
{
    const Vorn::Testing::FontOutlines* loaded = Outlines(state);
    if (!loaded)
        return;
    const Vorn::Testing::FontOutlines& font = *loaded;
    size_t curveTotal = CountCurves(font);
    // Textures large enough for the whole font: half curve texels, 4096-wide band rows.
    const int32_t curveWidth = 4096;
    const int32_t curveRows = CurveRows(curveTotal);
    const int32_t bandRows = 256;
    // One uint64_t (8 bytes) per curve texel and one uint32_t (4 bytes) per band texel; these
    // sizes are the 8 and 4 used for texelBytes below.
    std::vector<uint64_t> curveTexels(size_t(curveWidth) * curveRows);
    std::vector<uint32_t> bandTexels(size_t(int32_t(Vorn::kBandTextureRowWidth)) * bandRows);
    std::vector<Vorn::LayerRecord> records(font.glyphs.size());
    // One workspace serves every glyph and every iteration.
    auto workspace = std::make_unique<Vorn::CurveWorkspace>();
    int64_t texelBytes = 0;
    for (auto _ : state)
    {
        // The cursors restart at row 0, x 0 on each iteration, so every pass writes over the same
        // texels from the start instead of running out of rows.
        Vorn::TextureBuffer curves = {curveTexels.data(), Vorn::kTexelFormatHalf, curveWidth, curveRows, 0, 0};
        Vorn::TextureBuffer bands = {bandTexels.data(), Vorn::kTexelFormatBand, int32_t(Vorn::kBandTextureRowWidth), bandRows, 0, 0};
        for (size_t g = 0; g < font.glyphs.size(); ++g)
        {
            const auto& glyph = font.glyphs[g];
            // Each glyph writes its own record, indexed by glyph number.
            bool compiled = Vorn::CompileGlyph(int32_t(glyph.size()), glyph.data(), &curves, &bands, &records[g],
                kPolygonVertexCount, kPolygonEdgeFactor, kMaxBandCount, workspace.get());
            // A false result is taken as the textures being full; the benchmark stops at the first
            // such glyph.
            if (!compiled)
            {
                state.SkipWithError("textures too small");
                return;
            }
        }
        // Texels used, from where the cursors stopped: full rows times the width plus x in the
        // current row, times bytes per texel; curves at row 3, x 100 give (3 * 4096 + 100) * 8 =
        // 99104 bytes.
        texelBytes = (int64_t(curves.row) * curveWidth + curves.x) * 8 + (int64_t(bands.row) * bands.width + bands.x) * 4;
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(font.glyphs.size()));
    state.counters["texel_bytes_per_glyph"] = double(texelBytes) / double(font.glyphs.size());
    state.counters["glyphs"] = double(font.glyphs.size());
    state.counters["curves_per_glyph"] = double(curveTotal) / double(font.glyphs.size());
}
// One pass over the font, so the reported time is a single compile of every glyph.
BENCHMARK(CompileEveryGlyph)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same work as CompileEveryGlyph, stage by stage through the public operations, with the
// time of each stage summed over all glyphs: its share of the whole tells where compile time
// goes. The clock reads add a little to every stage.
void CompileStageShares(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Vorn::Testing::FontOutlines* loaded = Outlines(state);
    if (!loaded)
        return;
    const Vorn::Testing::FontOutlines& font = *loaded;
    // The same texture sizes as CompileEveryGlyph, so both benchmarks fill the same space.
    const int32_t curveSize[2] = {4096, CurveRows(CountCurves(font))};
    const int32_t bandSize[2] = {int32_t(Vorn::kBandTextureRowWidth), 256};
    std::vector<uint64_t> curveTexels(size_t(curveSize[0]) * size_t(curveSize[1]));
    std::vector<uint32_t> bandTexels(size_t(bandSize[0]) * size_t(bandSize[1]));
    auto workspace = std::make_unique<Vorn::CurveWorkspace>();
    // The stage values index both spent and names; kStageCount sizes both arrays.
    enum Stage { kCurveTexels, kBandChoice, kBandLists, kBandTexels, kPolygon, kStageCount };
    Clock::duration spent[kStageCount] = {};
    for (auto _ : state)
    {
        // Reset on each iteration for the same reason as the TextureBuffers in CompileEveryGlyph.
        int32_t curveCursor[2] = {0, 0};
        int32_t bandCursor[2] = {0, 0};
        for (const auto& glyph : font.glyphs)
        {
            int32_t count = int32_t(glyph.size());
            const Vorn::QuadraticBezier2* curves = glyph.data();
            Clock::time_point t0 = Clock::now();
            bool written = Vorn::WriteCurveTexels(count, curves, curveTexels.data(), Vorn::kTexelFormatHalf,
                curveSize, curveCursor, workspace.get());
            Clock::time_point t1 = Clock::now();
            Vorn::Box2 box = Vorn::CalcCurveBounds(count, curves, workspace.get());
            // A glyph with no curves skips band choice and gets one band in each direction.
            Vorn::BandCounts counts =
                count > 0 ? Vorn::ChooseBandCounts(count, box, kMaxBandCount, workspace.get()) : Vorn::BandCounts{1, 1};
            Clock::time_point t2 = Clock::now();
            Vorn::BuildBandLists(count, box, counts, workspace.get());
            Clock::time_point t3 = Clock::now();
            int32_t location[2];
            // Once the curve texels have failed, the band texels are not written; the band texture
            // is passed as pairs of 16-bit values over the same 32-bit storage.
            written = written && Vorn::WriteBandTexels(counts, reinterpret_cast<uint16_t (*)[2]>(bandTexels.data()),
                bandSize, bandCursor, nullptr, location, workspace.get());
            Clock::time_point t4 = Clock::now();
            Vorn::Half vertices[12];
            benchmark::DoNotOptimize(
                Vorn::FitGlyphPolygon(1, &count, &curves, vertices, kPolygonVertexCount, kPolygonEdgeFactor));
            Clock::time_point t5 = Clock::now();
            // Checked only after every stage has run for this glyph; a failing glyph's times are
            // never added to spent.
            if (!written)
            {
                state.SkipWithError("textures too small");
                return;
            }
            spent[kCurveTexels] += t1 - t0;
            spent[kBandChoice] += t2 - t1;
            spent[kBandLists] += t3 - t2;
            spent[kBandTexels] += t4 - t3;
            spent[kPolygon] += t5 - t4;
        }
    }
    Clock::duration total = {};
    for (Clock::duration d : spent)
        total += d;
    const char* const names[kStageCount] = {"curve_texels", "band_choice", "band_lists", "band_texels", "polygon"};
    // Each counter is named after its stage, for example curve_texels_share, and the shares add up
    // to 1.
    for (int32_t s = 0; s < kStageCount; ++s)
        state.counters[std::string(names[s]) + "_share"] = double(spent[s].count()) / double(total.count());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(font.glyphs.size()));
}
BENCHMARK(CompileStageShares)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: FreeType loads each glyph and renders it as a 64-pixel anti-aliased bitmap.
void FreeTypeRenderEveryGlyph(benchmark::State& state)
{
    FT_Library library;
    FT_Face face;
    // When the library cannot be initialised, the face is never created.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0)
    {
        state.SkipWithError("font not found");
        return;
    }
    // A width of 0 tells FreeType to use the height, so glyphs render at 64 pixels per em.
    FT_Set_Pixel_Sizes(face, 0, 64);
    for (auto _ : state)
    {
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
        {
            // A glyph that fails to load is not rendered but is still counted in the items
            // processed.
            if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_DEFAULT) == 0)
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(face->num_glyphs));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(FreeTypeRenderEveryGlyph)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
