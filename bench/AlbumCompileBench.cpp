// Compiling a large picture album (parse, resolve, fill layers, stroke meshes, compression and
// the album bytes) at three sizes: time per curve against n log n, and the peak memory of a
// process that compiles each size once.
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/album/OutputStream.h"
#include "compiler/album/PictureAlbum.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr int32_t kCurvesPerPath = 32;
constexpr int32_t kStrokeEvery = 48; // one path in this many is stroked (dashed) as well as filled

// A picture of n / 32 wobbly rings of 32 quadratic curves each on a grid, every one filled,
// every kStrokeEvery-th also stroked with a dash pattern.
std::string MakePicture(int32_t curveCount)
{
    int32_t paths = curveCount / kCurvesPerPath;
    int32_t columns = int32_t(std::sqrt(double(paths))) + 1;
    std::string text;
    text.reserve(size_t(curveCount) * 40);
    char number[64];
    for (int32_t p = 0; p < paths; ++p)
    {
        double cx = 40.0 * (p % columns);
        double cy = 40.0 * (p / columns);
        text += "Path {Fill {Color {float[3] {{0.2, 0.4, 0.8}}}}";
        if (p % kStrokeEvery == 0)
            text += " Stroke (join = \"round\") {float {1.5} Dash {float[2] {{6, 3}}}}";
        text += " float[2]* {";
        for (int32_t k = 0; k <= kCurvesPerPath; ++k)
        {
            double a = 6.283185307179586 * k / kCurvesPerPath;
            double r = 15.0 + 3.0 * std::sin(5.0 * a + p);
            double mid = a - 3.14159265358979 / kCurvesPerPath;
            double rc = (15.0 + 3.0 * std::sin(5.0 * mid + p)) / std::cos(3.14159265358979 / kCurvesPerPath);
            if (k == 0)
                std::snprintf(number, sizeof(number), "M{%.3f, %.3f}", cx + r * std::cos(a), cy + r * std::sin(a));
            else
                std::snprintf(number, sizeof(number), ", Q{%.3f, %.3f}, {%.3f, %.3f}", cx + rc * std::cos(mid),
                    cy + rc * std::sin(mid), cx + r * std::cos(a), cy + r * std::sin(a));
            text += number;
        }
        text += "}}\n";
    }
    return text;
}

bool CountBytes(const void*, uint32_t, void*)
{
    return true;
}

// Parses and compiles the text; the album's size in bytes, or 0 when the compile failed.
uint32_t CompileText(const std::string& text)
{
    Vorn::MorvelDocument document;
    if (document.ParseText(text.c_str()) != Vorn::kResultOkay)
        return 0;
    Vorn::OutputStream stream = {&CountBytes, nullptr, 0};
    if (Vorn::CompilePictureAlbum(&document, &stream, nullptr, false, true) != Vorn::kResultOkay)
        return 0;
    return stream.offset;
}

// Peak resident memory in MiB of a child process that compiles the text once.
double PeakMemoryOfOneCompile(const std::string& text)
{
    pid_t child = fork();
    if (child == 0)
        _exit(CompileText(text) != 0 ? 0 : 1);
    int status = 0;
    rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return double(usage.ru_maxrss) / 1024.0;
}

void CompilePictureAlbum(benchmark::State& state)
{
    int32_t curveCount = int32_t(state.range(0));
    std::string text = MakePicture(curveCount);
    uint32_t albumBytes = 0;
    for (auto _ : state)
    {
        albumBytes = CompileText(text);
        if (albumBytes == 0)
        {
            state.SkipWithError("the picture did not compile");
            return;
        }
    }
    double n = double(curveCount);
    state.SetItemsProcessed(int64_t(state.iterations()) * curveCount);
    state.SetComplexityN(curveCount);
    state.counters["curves"] = n;
    state.counters["input_MiB"] = double(text.size()) / 1048576.0;
    state.counters["album_MiB"] = double(albumBytes) / 1048576.0;
    state.counters["peak_MiB"] = PeakMemoryOfOneCompile(text);
    // Time per n log2 n: flat when the cost grows no faster than n log n.
    state.counters["ns_per_nlogn"] = benchmark::Counter(n * std::log2(n) / 1e9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CompilePictureAlbum)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace
