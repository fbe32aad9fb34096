// The OpenGL viewer with a large "story.txt", offscreen on Mesa's software rasteriser at
// 1280 x 720: the time from start to the end of the first frame and the peak resident memory
// (VmHWM) at that point, for a generated story of 50 MiB of plain sentences and, in the same run,
// for the built-in story as the baseline (the peer of this benchmark). Each case runs in a child
// process of its own, so that its peak memory is its own, with an emptied shader cache, as on a
// fresh machine. Reported per case: "first_frame_s", "vmhwm_mib", the story's "file_bytes",
// the "shown_bytes" its page lays out and the page's "story_blocks", the time of one frame of
// the story page ("story_frame_s"), and the ratios to the baseline ("vs_builtin_time",
// "vs_builtin_memory").
// Goal: the 50 MiB story's first frame within 10 s and under 1 GB.
// Data: $VORN_VIEWER_DATA, default build/viewer (tools/make-viewer-data.sh).
#include "backends/gl/GlFunctions.h"
#include "backends/gl/GlOffscreenEgl.h"
#include "demo/BackendInterface.h"
#include "demo/scene/DemoScene.h"
#include "demo/viewer/MainLoop.h"
#include "demo/viewer/ProgramState.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace Vorn
{
namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kStoryPage = 6;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one case measured, sent from the child to the parent.
struct StoryRun
{
    int32_t ok;
    double firstFrameSeconds;
    double storyFrameSeconds;
    double peakMebibytes;
    int64_t shownBytes;
    int32_t storyBlocks;
};

// The process's peak resident memory so far (VmHWM), MiB.
double PeakResidentMebibytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
}

// bytes of plain sentences: words of a small vocabulary, sentences of 5 to 18 words, paragraphs
// of 3 to 9 sentences, one line feed after each paragraph; the same text every run.
void WriteStory(const fs::path& path, size_t bytes)
{
    static const char* const kWords[] = {"the",   "keeper", "ship",  "light", "sea",     "night",  "wind",
                                         "harbour", "coast", "line", "ledger", "page",   "hand",   "ink",
                                         "paper", "lamp",   "tower", "rock",  "tide",    "fog",    "shore",
                                         "morning", "mist", "sail",  "rope",  "boat",    "north",  "grey",
                                         "long",  "small",  "quiet", "slow",  "careful", "old",    "new",
                                         "and",   "of",     "over",  "under", "beyond"};
    constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
    uint32_t seed = 12345u;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    std::string text;
    text.reserve(bytes + 256);
    while (text.size() < bytes)
    {
        const uint32_t sentences = 3 + next(7);
        for (uint32_t s = 0; s < sentences; ++s)
        {
            const uint32_t words = 5 + next(14);
            for (uint32_t w = 0; w < words; ++w)
            {
                std::string word = kWords[next(kWordCount)];
                if (w == 0)
                    word[0] = char(word[0] - 'a' + 'A');
                text += word;
                text += w + 1 < words ? " " : ".";
            }
            text += s + 1 < sentences ? " " : "\n";
        }
    }
    text.resize(bytes);
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// The child's work: start the viewer in the current folder, draw the first frame, then one
// frame of the story page.
StoryRun RunViewer()
{
    StoryRun run{};
    const Clock::time_point start = Clock::now();
    Renderer* renderer = new Renderer(kWidth, kHeight);
    gRenderer = renderer;
    DemoScene* scene = nullptr;
    if (!renderer->Init(nullptr, nullptr) || !StartViewerScene(scene, kProjectionNearTerm))
        return run;
    gCurrentPage = 0;
    if (RunMainLoopStep(scene) != LoopStep::FrameDrawn)
        return run;
    glFinish();
    run.firstFrameSeconds = Since(start);
    run.peakMebibytes = PeakResidentMebibytes();
    for (const TextBlock* block : scene->pageTexts[kStoryPage])
        run.shownBytes += block->builtEnd;
    run.storyBlocks = scene->pageTexts[kStoryPage].GetCount();
    gCurrentPage = kStoryPage;
    const Clock::time_point frame = Clock::now();
    (void)RunMainLoopStep(scene);
    glFinish();
    run.storyFrameSeconds = Since(frame);
    EndViewerScene(scene);
    delete renderer;
    gRenderer = nullptr;
    run.ok = 1;
    return run;
}

// One case in a child process of its own; ok is 0 when it failed.
StoryRun RunCase(const fs::path& work, const fs::path& cache)
{
    StoryRun run{};
    std::error_code ignored;
    fs::remove_all(cache, ignored);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        StoryRun measured{};
        if (chdir(work.c_str()) == 0)
            measured = RunViewer();
        const bool written = write(pipeEnds[1], &measured, sizeof measured) == ssize_t(sizeof measured);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    if (child > 0 && read(pipeEnds[0], &run, sizeof run) != ssize_t(sizeof run))
        run = StoryRun{};
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return run;
}

// Argument: the story's size in bytes; 0 runs the baseline alone (no story.txt).
void BM_ViewerLargeStory(benchmark::State& state)
{
    const char* data = std::getenv("VORN_VIEWER_DATA");
    const fs::path folder = fs::absolute(data ? data : VORN_SOURCE_DIR "/build/viewer");
    if (!fs::is_directory(folder / "Fonts"))
    {
        state.SkipWithError(("no viewer data in " + folder.string()).c_str());
        return;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const fs::path cache = fs::temp_directory_path() / ("vorn-story-bench-cache-" + std::to_string(getpid()));
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    // A working folder of the bench's own: the data's Fonts and Albums, and story.txt or none.
    const fs::path work = fs::temp_directory_path() / ("vorn-story-bench-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work);
    fs::create_directory_symlink(folder / "Fonts", work / "Fonts");
    fs::create_directory_symlink(folder / "Albums", work / "Albums");

    const size_t storyBytes = size_t(state.range(0));
    StoryRun baseline{};
    StoryRun story{};
    for (auto _ : state)
    {
        fs::remove(work / "story.txt", ignored);
        baseline = RunCase(work, cache);
        if (storyBytes != 0)
        {
            WriteStory(work / "story.txt", storyBytes);
            story = RunCase(work, cache);
        }
    }
    fs::remove_all(work, ignored);
    fs::remove_all(cache, ignored);
    if (!baseline.ok || (storyBytes != 0 && !story.ok))
    {
        state.SkipWithError("the viewer did not start");
        return;
    }
    const StoryRun& shown = storyBytes != 0 ? story : baseline;
    state.counters["first_frame_s"] = shown.firstFrameSeconds;
    state.counters["vmhwm_mib"] = shown.peakMebibytes;
    state.counters["file_bytes"] = double(storyBytes);
    state.counters["shown_bytes"] = double(shown.shownBytes);
    state.counters["story_blocks"] = shown.storyBlocks;
    state.counters["story_frame_s"] = shown.storyFrameSeconds;
    state.counters["vs_builtin_time"] = shown.firstFrameSeconds / baseline.firstFrameSeconds;
    state.counters["vs_builtin_memory"] = shown.peakMebibytes / baseline.peakMebibytes;
    std::printf("\n%-22s %14s %10s %12s %7s %14s\n", "story", "first frame s", "VmHWM MiB", "shown bytes", "blocks",
                "story frame s");
    std::printf("%-22s %14.3f %10.1f %12lld %7d %14.3f\n", "built-in (baseline)", baseline.firstFrameSeconds,
                baseline.peakMebibytes, static_cast<long long>(baseline.shownBytes), baseline.storyBlocks,
                baseline.storyFrameSeconds);
    if (storyBytes != 0)
        std::printf("%-10zu bytes       %14.3f %10.1f %12lld %7d %14.3f\n", storyBytes, story.firstFrameSeconds,
                    story.peakMebibytes, static_cast<long long>(story.shownBytes), story.storyBlocks,
                    story.storyFrameSeconds);
}

BENCHMARK(BM_ViewerLargeStory)->ArgName("story_bytes")->Arg(50 << 20)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace Vorn
