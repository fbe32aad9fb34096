// The viewer's scene on the recording back end (no GPU): loading the eighteen fonts, the layout
// and geometry of each page's drawables, the whole scene, and the per-frame rebuild of the
// GPU-time block. Data: $VORN_VIEWER_DATA when set, else the scene tests' own data.
// Goals: the whole scene under 0.25 s, the GPU-time rebuild under 20 us.
// Peer: HarfBuzz shaping the GPU-time line with the TrueType source of font 0 (shaping only,
// where our rebuild lays out, writes the vertices and takes new buffers from the back end);
// reported as "vs_harfbuzz", our time over HarfBuzz's.
// Every benchmark reports "peak_rss_mb", the process's peak resident memory so far.
#include "demo/DemoTestSupport.h"
#include "demo/resources/FontResource.h"
#include "demo/scene/DemoScene.h"
#include "demo/scene/SceneBuilder.h"
#include "demo/scene/SceneTestData.h"
#include "renderer/shader/RenderFlags.h"
#include "support/PeerTiming.h"

#include <benchmark/benchmark.h>
#include <hb.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

using namespace Vorn;

// The source of font 0 in the scene tests' own data.
const char* const kSansPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The working folder and a recording Renderer for the whole run.
struct SceneBench
{
    std::unique_ptr<SceneWorkFolder> work;
    std::unique_ptr<RecordingSession> session;

    SceneBench()
    {
        work = std::make_unique<SceneWorkFolder>();
        session = std::make_unique<RecordingSession>(1920, 1080, false);
    }

    // The recording back end keeps every call: forget them between runs.
    void Trim()
    {
        session->renderer.calls.clear();
        session->renderer.calls.shrink_to_fit();
    }
};

SceneBench& Bench()
{
    static SceneBench bench;
    return bench;
}

void ReportMemory(benchmark::State& state)
{
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}

// Loading: the eighteen font files read, validated, expanded and handed to texture sets, as the
// scene loads them (through one workspace, identical files once).
void LoadFonts(benchmark::State& state)
{
    SceneBench& bench = Bench();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        FontResource* fonts[kSceneFontCount];
        LoadWorkspace work;
        for (int32_t i = 0; i < kSceneFontCount; ++i)
        {
            fonts[i] = FontResource::LoadShared(kFontFileNames[i], work, fonts, i);
            bytes += fonts[i]->fileSize;
        }
        state.PauseTiming();
        gRenderer->WaitIdle();
        for (FontResource* font : fonts)
            font->Release();
        bench.Trim();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
    ReportMemory(state);
}

// The whole scene, from the first font to the overlay. Run once first, as the viewer builds it at
// start with nothing of it in the allocator's reach (every buffer fresh memory), then again and
// again as the weight toggle does.
void WholeScene(benchmark::State& state)
{
    SceneBench& bench = Bench();
    for (auto _ : state)
    {
        DemoScene* scene = new DemoScene(kRenderWeight);
        state.PauseTiming();
        if (!scene->complete)
            state.SkipWithError("the scene's files could not be loaded");
        delete scene;
        bench.Trim();
        state.ResumeTiming();
    }
    ReportMemory(state);
}

// The scene's destruction: waiting for the GPU, every drawable and the fonts released.
void DestroyScene(benchmark::State& state)
{
    SceneBench& bench = Bench();
    for (auto _ : state)
    {
        state.PauseTiming();
        DemoScene* scene = new DemoScene(kRenderWeight);
        state.ResumeTiming();
        delete scene;
        state.PauseTiming();
        bench.Trim();
        state.ResumeTiming();
    }
    ReportMemory(state);
}

// One group of pages as the scene builds them. The builders before it run untimed first, so
// that the working format is what the group finds in a real build; the drawables they made are
// destroyed untimed afterwards.
using PageBuilder = bool (*)(SceneBuilder&);

const PageBuilder kPageBuilders[] = {
    BuildLogoPictures,
    [](SceneBuilder& b) { BuildTypographyPages(b); return true; },
    [](SceneBuilder& b) { BuildScriptPage(b); return true; },
    [](SceneBuilder& b) { BuildEffectsPage(b); return true; },
    [](SceneBuilder& b) { BuildShapesPage(b); return true; },
    [](SceneBuilder& b) { BuildStoryPage(b); return true; },
    [](SceneBuilder& b) { BuildDecorativeFontsPage(b); return true; },
    [](SceneBuilder& b) { BuildEmojiChartPage(b); return true; },
    BuildFigurePage,
    BuildPicturePages,
    [](SceneBuilder& b) { BuildScreenPage(b); return true; },
};

template <typename T>
void DeleteAll(PointerArray<T>& list)
{
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
        delete list[i];
    list.SetCount(0);
}

void ClearPages(DemoScene& scene)
{
    gRenderer->WaitIdle();
    for (int32_t page = kScenePageCount - 1; page >= 0; --page)
    {
        DeleteAll(scene.pageStrokes[page]);
        DeleteAll(scene.pageFills[page]);
        DeleteAll(scene.pagePictures[page]);
        DeleteAll(scene.pageTexts[page]);
    }
}

void BuildPages(benchmark::State& state)
{
    SceneBench& bench = Bench();
    const int32_t group = int32_t(state.range(0));
    // A scene for its fonts; its pages are built anew below.
    DemoScene scene(kRenderWeight);
    if (!scene.complete)
    {
        state.SkipWithError("the scene's files could not be loaded");
        return;
    }
    ClearPages(scene);
    int64_t drawables = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadWorkspace loads;
        SceneBuilder builder{scene, kRenderWeight, {}, &loads};
        InitFormatState(builder.format);
        builder.format.size = 12.0f;
        builder.format.flags = kFormatDirectives;
        builder.format.renderFlags = kRenderWeight;
        builder.format.geometryType = kGeometryPolygon;
        for (int32_t i = 0; i < group; ++i)
            (void)kPageBuilders[i](builder);
        int32_t before = 0;
        for (int32_t page = 0; page < kScenePageCount; ++page)
            before += scene.pageTexts[page].GetCount() + scene.pagePictures[page].GetCount() +
                      scene.pageFills[page].GetCount() + scene.pageStrokes[page].GetCount();
        state.ResumeTiming();
        (void)kPageBuilders[group](builder);
        state.PauseTiming();
        for (int32_t page = 0; page < kScenePageCount; ++page)
            drawables += scene.pageTexts[page].GetCount() + scene.pagePictures[page].GetCount() +
                         scene.pageFills[page].GetCount() + scene.pageStrokes[page].GetCount();
        drawables -= before;
        ClearPages(scene);
        bench.Trim();
        state.ResumeTiming();
    }
    state.counters["drawables"] = benchmark::Counter(double(drawables), benchmark::Counter::kAvgIterations);
    ReportMemory(state);
}

// HarfBuzz shaping one line with a TrueType font.
struct HarfBuzzLine
{
    hb_blob_t* blob = hb_blob_create_from_file(kSansPath);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();

    ~HarfBuzzLine()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }

    int32_t Shape(const char* text)
    {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text, -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        benchmark::DoNotOptimize(positions);
        return int32_t(count);
    }
};

// The GPU-time text as the main loop writes it, for a time t in microseconds.
void GpuTimeText(int32_t t, char text[32])
{
    std::snprintf(text, 32, "GPU Time: %d.%03d ms", t / 1000, t % 1000);
}

void GpuTimeRebuild(benchmark::State& state)
{
    SceneBench& bench = Bench();
    DemoScene scene(kRenderWeight);
    if (!scene.complete)
    {
        state.SkipWithError("the scene's files could not be loaded");
        return;
    }
    char texts[64][32];
    for (int32_t i = 0; i < 64; ++i)
        GpuTimeText(137 * i * i + 875, texts[i]);
    // Our time is taken in rounds of 1024 builds, between which the recording back end forgets
    // its calls.
    int64_t runs = 0;
    double ours = 0.0;
    auto roundStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        scene.gpuTimeBlock->Build(texts[runs & 63]);
        ++runs;
        if ((runs & 1023) == 0)
        {
            ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - roundStart).count();
            state.PauseTiming();
            bench.Trim();
            state.ResumeTiming();
            roundStart = std::chrono::steady_clock::now();
        }
    }
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - roundStart).count();
    ours /= double(runs);
    HarfBuzzLine peer;
    const double peerSeconds = SecondsPerRun(runs, [&, i = int64_t(0)]() mutable { peer.Shape(texts[i++ & 63]); });
    state.counters["harfbuzz_us"] = peerSeconds * 1e6;
    state.counters["vs_harfbuzz"] = ours / peerSeconds;
    ReportMemory(state);
    gRenderer->WaitIdle();
}

} // namespace

BENCHMARK(WholeScene)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LoadFonts)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BuildPages)
    ->ArgName("group")
    ->DenseRange(0, int32_t(sizeof kPageBuilders / sizeof kPageBuilders[0]) - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WholeScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DestroyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(GpuTimeRebuild)->Unit(benchmark::kMicrosecond);
