// Stroking a long path into geometry against cairo stroking the same path, both with round joins,
// round caps and, in the dashed runs, a dash pattern. cairo offers no stroke-to-path here, so it
// is measured twice: stroking into an A8 image of the path's size (its stroker and rasteriser),
// and cairo_stroke_extents (its stroker turning the path into its stroke polygon, without
// rasterising). Each run times vorn's count and build of the stroke (and its build alone), then
// each cairo form over the same number of iterations, and reports the times and the ratios
// cairo / vorn count and build (above 1: vorn is faster).
#include "renderer/geometry/GlyphVertex.h"
#include "support/StrokeCoverage.h"
#include "support/StrokePaths.h"
#include "vector/Stroke.h"

#include <cairo.h>

#include <chrono>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

namespace
{

using namespace Vorn;

constexpr int kCurveCount = 10000;
// A subpath holds at most 8192 curves, so the path is stroked as two open subpaths of 5000.
constexpr int kSubpathCurves = 5000;

// The path and the far corner of its box.
std::vector<QuadraticBezier2> MakeBenchPath(Point2* far)
{
    std::mt19937 random(4242);
    std::vector<QuadraticBezier2> path = Testing::MakeWanderingPath(random, kCurveCount, 12.0f, 0.4f, 0.9f, 2.6f, 7);
    *far = Testing::PlacePath(path, 8.0f);
    return path;
}

const float kDashes[2] = {18.0f, 7.0f};

StrokeStyle MakeBenchStyle(bool dashed)
{
    StrokeStyle style;
    InitStrokeStyle(&style);
    style.width = 3.0f;
    style.capType = kCapRound;
    style.joinType = kJoinRound;
    style.miterLimit = 1.0f; // round joins everywhere, as cairo draws them
    if (dashed)
    {
        style.dashArray = kDashes;
        style.dashCount = 2;
    }
    return style;
}

void SetCairoPath(cairo_t* cr, const std::vector<QuadraticBezier2>& path, const StrokeStyle& style)
{
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double dashes[2] = {kDashes[0], kDashes[1]};
    cairo_set_dash(cr, dashes, style.dashCount > 0 ? 2 : 0, 0.0);
    double cubic[8];
    for (size_t i = 0; i < path.size(); ++i)
    {
        const QuadraticBezier2& c = path[i];
        if (i % kSubpathCurves == 0)
            cairo_move_to(cr, c.p0.x, c.p0.y);
        Testing::ElevateToCubic(c, cubic);
        cairo_curve_to(cr, cubic[2], cubic[3], cubic[4], cubic[5], cubic[6], cubic[7]);
    }
}

void BM_StrokeLongPath(benchmark::State& state)
{
    const bool dashed = state.range(0) != 0;
    Point2 far;
    const std::vector<QuadraticBezier2> path = MakeBenchPath(&far);
    const StrokeStyle style = MakeBenchStyle(dashed);
    const int32_t textureSize[2] = {4096, 65536};
    int32_t cursor[2] = {0, 0};
    int32_t vertexCount = 0, triangleCount = 0;
    for (int first = 0; first < kCurveCount; first += kSubpathCurves)
    {
        int32_t v = 0, t = 0;
        if (CountStrokeGeometry(style, 0, kSubpathCurves, path.data() + first, textureSize, cursor, &v, &t,
                nullptr) != kResultOkay)
        {
            state.SkipWithError("counting failed");
            return;
        }
        vertexCount += v;
        triangleCount += t;
    }
    std::vector<uint8_t> vertices(size_t(vertexCount) * sizeof(GlyphVertex));
    std::vector<uint32_t> indices(size_t(triangleCount) * 3);
    std::vector<uint8_t> texels(size_t(cursor[1] + 1) * 4096 * 8);

    // One caller's pass: count, then build into the counted space.
    const auto strokeOnce = [&](bool count) {
        int32_t counted[2] = {0, 0};
        int32_t v = 0, t = 0;
        GeometryBuffer geometry;
        geometry.vertexData = vertices.data();
        geometry.indexData = indices.data();
        geometry.indexType = kIndexType32;
        TextureBuffer texture{texels.data(), kTexelFormatHalf, 4096, cursor[1] + 1, 0, 0};
        for (int first = 0; first < kCurveCount; first += kSubpathCurves)
        {
            if (count)
                benchmark::DoNotOptimize(CountStrokeGeometry(style, 0, kSubpathCurves, path.data() + first,
                    textureSize, counted, &v, &t, nullptr));
            benchmark::DoNotOptimize(
                BuildStroke(style, 0, kSubpathCurves, path.data() + first, &texture, &geometry, nullptr));
        }
        benchmark::ClobberMemory();
    };
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state)
        strokeOnce(true);
    const auto afterCount = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        strokeOnce(false);
    const auto middle = Clock::now();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, int(far.x) + 8, int(far.y) + 8);
    cairo_t* cr = cairo_create(surface);
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
    {
        SetCairoPath(cr, path, style);
        cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    const auto afterImage = Clock::now();
    double extents[4];
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
    {
        SetCairoPath(cr, path, style);
        cairo_stroke_extents(cr, &extents[0], &extents[1], &extents[2], &extents[3]);
        benchmark::DoNotOptimize(extents);
        cairo_new_path(cr);
    }
    const auto end = Clock::now();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    const double runs = double(state.iterations());
    const auto micro = [runs](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / runs; };
    const double own = micro(afterCount - start);
    const double buildOnly = micro(middle - afterCount);
    const double image = micro(afterImage - middle);
    const double polygon = micro(end - afterImage);
    state.counters["vorn_us"] = own;
    state.counters["vorn_build_us"] = buildOnly;
    state.counters["cairo_a8_us"] = image;
    state.counters["cairo_extents_us"] = polygon;
    state.counters["a8_over_vorn"] = image / own;
    state.counters["extents_over_vorn"] = polygon / own;
    state.counters["vertices"] = vertexCount;
    state.counters["triangles"] = triangleCount;
}

BENCHMARK(BM_StrokeLongPath)->Arg(0)->Arg(1)->ArgName("dashed")->Unit(benchmark::kMillisecond);

} // namespace
