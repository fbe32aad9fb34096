// The OpenGL viewer on Mesa's software rasteriser at 1280 x 720, offscreen, from the data folder
// that tools/make-viewer-data.sh makes (VORN_VIEWER_DATA, default build/viewer):
//   - start-up to the first frame, broken into context creation, file loading, layout and
//     geometry, texture upload, shader compilation and the first frame itself (with an empty
//     Mesa shader cache, as on a fresh machine);
//   - the frame time of every page, from the GPU timer and the wall clock;
//   - the process's peak memory (VmHWM) at the first frame and after every page has been drawn,
//     with the resident anonymous and file-backed memory beside it (goal: at most 250 MiB);
//   - page 6, the story, against pango-cairo laying out and rendering the same text with the
//     same font, size, width and justification into an image of the same size (the font is
//     found by family name through fontconfig: Debian's fonts-vollkorn, which the viewer's
//     story font is converted from).
#include "backends/gl/GlFunctions.h"
#include "backends/gl/GlOffscreenEgl.h"
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "demo/resources/StoryText.h"
#include "demo/resources/TextureLoading.h"
#include "demo/scene/DemoScene.h"
#include "demo/viewer/MainLoop.h"
#include "demo/viewer/ProgramState.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads every file of the folder whole and expands its textures through one set of reused
// buffers, as the scene's loaders do.
double LoadFolder(const char* folder, size_t* bytes)
{
    const Clock::time_point start = Clock::now();
    DIR* directory = opendir(folder);
    if (!directory)
        return 0.0;
    LoadWorkspace work;
    while (dirent* entry = readdir(directory))
    {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = std::string(folder) + "/" + entry->d_name;
        if (!ReadWholeFile(work.file, path.c_str()) || work.file.size < 80)
            continue;
        *bytes += size_t(work.file.size);
        const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(work.file.data);
        if (work.curveTexels.Reserve(GetCurveTextureByteSize(header)) && work.bandTexels.Reserve(GetBandTextureByteSize(header)))
        {
            (void)ReadCurveTexels(header, work.curveTexels.data);
            (void)ReadBandTexels(header, work.bandTexels.data);
        }
    }
    closedir(directory);
    return Since(start);
}

// The process's memory in MiB from /proc/self/status: the peak (VmHWM) and the resident
// anonymous and file-backed parts now.
struct MemoryFigures
{
    double peak = 0.0;
    double anonymous = 0.0;
    double fileBacked = 0.0;
};

MemoryFigures ReadMemoryFigures()
{
    MemoryFigures figures;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return figures;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
    {
        double kib = 0.0;
        if (std::sscanf(line, "VmHWM: %lf", &kib) == 1)
            figures.peak = kib / 1024.0;
        else if (std::sscanf(line, "RssAnon: %lf", &kib) == 1)
            figures.anonymous = kib / 1024.0;
        else if (std::sscanf(line, "RssFile: %lf", &kib) == 1)
            figures.fileBacked = kib / 1024.0;
    }
    std::fclose(status);
    return figures;
}

void PrintMemory(const char* when, const MemoryFigures& m)
{
    std::printf("  peak memory %-22s %7.1f MiB (resident now: %.1f MiB anonymous, %.1f MiB file-backed)\n", when,
                m.peak, m.anonymous, m.fileBacked);
}

void BM_ViewerStartAndPages(benchmark::State& state)
{
    const char* data = std::getenv("VORN_VIEWER_DATA");
    const std::string folder = data ? data : VORN_SOURCE_DIR "/build/viewer";
    // A shader cache of its own, emptied: the start of a fresh machine.
    const std::string cache = "/tmp/vorn-viewer-bench-shader-cache";
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (chdir(folder.c_str()) != 0)
    {
        state.SkipWithError(("no viewer data in " + folder).c_str());
        return;
    }
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        Renderer* renderer = new Renderer(kWidth, kHeight);
        gRenderer = renderer;
        if (!renderer->Init(nullptr, nullptr))
        {
            state.SkipWithError("no offscreen OpenGL");
            return;
        }
        const double context = Since(start);
        const Clock::time_point sceneStart = Clock::now();
        DemoScene* scene = nullptr;
        if (!StartViewerScene(scene, kProjectionNearTerm))
        {
            state.SkipWithError("the scene did not load");
            return;
        }
        const double sceneSeconds = Since(sceneStart);
        const Clock::time_point frameStart = Clock::now();
        RunMainLoopStep(scene);
        glFinish();
        const double firstFrame = Since(frameStart);
        const double total = Since(start);
        const MemoryFigures firstFrameMemory = ReadMemoryFigures();

        // Every page, frames until the GPU timer has reported a few of them.
        std::printf("\npage  GPU timer (ms)  wall clock (ms)\n");
        for (int32_t page = 0; page < kPageCount; ++page)
        {
            gCurrentPage = page;
            std::vector<double> wall;
            std::vector<double> gpu;
            for (int frame = 0; frame < 12; ++frame)
            {
                const Clock::time_point t = Clock::now();
                if (!renderer->BeginFrame())
                    continue;
                renderer->BeginGpuTimer();
                scene->DrawPage(page, page == kScreenSpacePage ? gScreenMatrix
                                                               : MultiplyMatrix4(gProjection, InvertAffine3(gCamera.transform)),
                                false);
                int32_t microseconds = renderer->EndGpuTimer();
                FormatGpuTimeText(microseconds, gGpuTimeText);
                scene->DrawOverlay(gGpuTimeText, gScreenMatrix);
                renderer->EndFrame();
                glFinish();
                // The first frames of a page warm it up; the timer answers three frames late.
                if (frame >= 6)
                {
                    wall.push_back(Since(t) * 1e3);
                    gpu.push_back(microseconds / 1e3);
                }
            }
            std::printf("%4d  %14.3f  %15.3f\n", int(page), Median(gpu), Median(wall));
        }

        // After the pages and before the files are read again below for the timing.
        const MemoryFigures allPagesMemory = ReadMemoryFigures();
        state.counters["all_pages_peak_mib"] = allPagesMemory.peak;
        // The scene's share of reading and expanding files, measured apart afterwards (the files
        // are as warm in the system's cache as they were for the scene).
        size_t bytes = 0;
        const double loading = LoadFolder("Fonts", &bytes) + LoadFolder("Albums", &bytes);
        const double layout = sceneSeconds - loading - renderer->shaderSeconds - renderer->textureSeconds;
        std::printf("\nStart-up to the first frame, 1280 x 720, llvmpipe, empty shader cache: %.3f s\n", total);
        std::printf("  context creation             %7.3f s\n", context);
        std::printf("  scene construction           %7.3f s, of which\n", sceneSeconds);
        std::printf("    file loading (%5.1f MB)     %7.3f s (reading and expanding, timed apart)\n",
                    double(bytes) / 1e6, loading);
        std::printf("    layout and geometry        %7.3f s (the rest)\n", layout);
        std::printf("    texture upload             %7.3f s\n", renderer->textureSeconds);
        size_t drawables = size_t(scene->overlayTexts.GetCount() + scene->overlayPictures.GetCount());
        for (int32_t page = 0; page < kPageCount; ++page)
            drawables += size_t(scene->pageTexts[page].GetCount() + scene->pagePictures[page].GetCount() +
                                scene->pageFills[page].GetCount() + scene->pageStrokes[page].GetCount());
        std::printf("    shader compilation         %7.3f s (%u programs shared by %zu drawables)\n",
                    renderer->shaderSeconds, renderer->programCount, drawables);
        std::printf("  first frame (page 0)         %7.3f s (the rasteriser compiles each variant at first use)\n",
                    firstFrame);
        PrintMemory("at the first frame", firstFrameMemory);
        PrintMemory("after all pages", allPagesMemory);
        state.counters["startup_s"] = total;
        state.counters["first_frame_peak_mib"] = firstFrameMemory.peak;
        EndViewerScene(scene);
        delete renderer;
        gRenderer = nullptr;
    }
}

BENCHMARK(BM_ViewerStartAndPages)->Iterations(1)->Unit(benchmark::kSecond);

// The story page as pango-cairo lays it out and renders it: the same text, font file (Vollkorn
// Regular), pixel size, width, justification and line advance as page 6 at the reset camera
// (300 world units to 640 pixels), into a white 1280 x 720 image, laid out anew every frame.
double PangoCairoFrame(const char* text, double pixelsPerUnit, cairo_surface_t* surface)
{
    const Clock::time_point start = Clock::now();
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_paint(cairo);
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* font = pango_font_description_from_string("Vollkorn");
    pango_font_description_set_absolute_size(font, 10.0 * pixelsPerUnit * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, int(520.0 * pixelsPerUnit * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_justify(layout, TRUE);
    pango_layout_set_line_spacing(layout, 1.5f);
    pango_layout_set_text(layout, text, -1);
    cairo_set_source_rgb(cairo, 0.0, 0.0, 0.0);
    cairo_move_to(cairo, 640.0 - 250.0 * pixelsPerUnit, 360.0 - 140.0 * pixelsPerUnit);
    pango_cairo_show_layout(cairo, layout);
    cairo_surface_flush(surface);
    g_object_unref(layout);
    pango_font_description_free(font);
    cairo_destroy(cairo);
    return Since(start);
}

void BM_StoryAgainstPangoCairo(benchmark::State& state)
{
    const char* data = std::getenv("VORN_VIEWER_DATA");
    const std::string folder = data ? data : VORN_SOURCE_DIR "/build/viewer";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (chdir(folder.c_str()) != 0)
    {
        state.SkipWithError(("no viewer data in " + folder).c_str());
        return;
    }
    Renderer* renderer = new Renderer(kWidth, kHeight);
    gRenderer = renderer;
    DemoScene* scene = nullptr;
    if (!renderer->Init(nullptr, nullptr) || !StartViewerScene(scene, kProjectionNearTerm))
    {
        state.SkipWithError("the viewer did not start");
        return;
    }
    const char* story = LoadStoryText();
    const Matrix4 page = MultiplyMatrix4(gProjection, InvertAffine3(gCamera.transform));
    // Where each of the page's blocks starts in the story, as the scene built them.
    std::vector<int32_t> starts;
    for (int32_t position = 0; TextBlock* block : scene->pageTexts[6])
    {
        starts.push_back(position);
        position += block->builtEnd;
    }
    auto frame = [&](bool layout) {
        const Clock::time_point start = Clock::now();
        if (layout)
        {
            size_t k = 0;
            for (TextBlock* block : scene->pageTexts[6])
                block->Build(story + starts[k++]);
        }
        if (!renderer->BeginFrame())
            return 0.0;
        scene->DrawPage(6, page, false);
        renderer->EndFrame();
        glFinish();
        return Since(start);
    };
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    const double pixelsPerUnit = kWidth / 600.0;
    std::vector<double> drawOnly;
    std::vector<double> withLayout;
    std::vector<double> pango;
    for (int i = 0; i < 3; ++i)
    {
        frame(false);
        PangoCairoFrame(story, pixelsPerUnit, surface);
    }
    for (auto _ : state)
    {
        drawOnly.push_back(frame(false));
        withLayout.push_back(frame(true));
        pango.push_back(PangoCairoFrame(story, pixelsPerUnit, surface));
    }
    const double ours = Median(drawOnly);
    const double ourLayout = Median(withLayout);
    const double peer = Median(pango);
    std::printf("\nPage 6 (story, %zu bytes, %zu blocks), 1280 x 720, median of %zu frames:\n", std::strlen(story),
                starts.size(), pango.size());
    std::printf("  vorn on llvmpipe, drawing the built page   %8.3f ms  (%.2fx pango-cairo)\n", ours * 1e3, ours / peer);
    std::printf("  vorn on llvmpipe, laid out anew and drawn  %8.3f ms  (%.2fx pango-cairo)\n", ourLayout * 1e3,
                ourLayout / peer);
    std::printf("  pango-cairo, laid out and rendered         %8.3f ms\n", peer * 1e3);
    state.counters["vorn_ms"] = ours * 1e3;
    state.counters["vorn_layout_ms"] = ourLayout * 1e3;
    state.counters["pango_cairo_ms"] = peer * 1e3;
    cairo_surface_destroy(surface);
    FreeStoryText(story);
    EndViewerScene(scene);
    delete renderer;
    gRenderer = nullptr;
}

BENCHMARK(BM_StoryAgainstPangoCairo)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vorn
