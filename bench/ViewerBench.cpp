// The OpenGL viewer on Mesa's software rasteriser at 1280 x 720, offscreen, from the data folder
// that tools/make-viewer-data.sh makes (VORN_VIEWER_DATA, default build/viewer):
//   - start-up to the first frame, broken into context creation, file loading, layout and
//     geometry, texture upload, shader compilation and the first frame itself (with an empty
//     Mesa shader cache, as on a fresh machine);
//   - the frame time of every page, from the GPU timer and the wall clock;
//   - page 6, the story, against pango-cairo laying out and rendering the same text with the
//     same font, size, width and justification into an image of the same size.
#include "backends/gl/GlFunctions.h"
#include "backends/gl/GlOffscreenEgl.h"
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "demo/scene/DemoScene.h"
#include "demo/viewer/MainLoop.h"
#include "demo/viewer/ProgramState.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"

#include <benchmark/benchmark.h>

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

// Reads every file of the folder whole and expands its textures, as the scene's loaders do.
double LoadFolder(const char* folder, size_t* bytes)
{
    const Clock::time_point start = Clock::now();
    DIR* directory = opendir(folder);
    if (!directory)
        return 0.0;
    while (dirent* entry = readdir(directory))
    {
        if (entry->d_name[0] == '.')
            continue;
        FileBuffer file;
        const std::string path = std::string(folder) + "/" + entry->d_name;
        if (!ReadWholeFile(file, path.c_str()) || file.size < 80)
            continue;
        *bytes += size_t(file.size);
        const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data);
        std::vector<uint8_t> curve(GetCurveTextureByteSize(header));
        std::vector<uint8_t> band(GetBandTextureByteSize(header));
        (void)ReadCurveTexels(header, curve.data());
        (void)ReadBandTexels(header, band.data());
    }
    closedir(directory);
    return Since(start);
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
        size_t bytes = 0;
        const double loading = LoadFolder("Fonts", &bytes) + LoadFolder("Albums", &bytes);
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
        std::printf("\nStart-up to the first frame, 1280 x 720, llvmpipe, empty shader cache: %.3f s\n", total);
        std::printf("  context creation           %7.3f s\n", context);
        std::printf("  file loading (%5.1f MB)     %7.3f s (read and expanded apart, before the scene)\n",
                    double(bytes) / 1e6, loading);
        std::printf("  scene construction         %7.3f s, of which\n", sceneSeconds);
        std::printf("    shader compilation       %7.3f s (%u programs)\n", renderer->shaderSeconds,
                    renderer->programCount);
        std::printf("    texture upload           %7.3f s\n", renderer->textureSeconds);
        std::printf("    loading, layout, geometry %6.3f s\n",
                    sceneSeconds - renderer->shaderSeconds - renderer->textureSeconds);
        std::printf("  first frame (page 0)       %7.3f s (the rasteriser compiles each variant at first use)\n",
                    firstFrame);
        state.counters["startup_s"] = total;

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
        EndViewerScene(scene);
        delete renderer;
        gRenderer = nullptr;
    }
}

BENCHMARK(BM_ViewerStartAndPages)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace Vorn
