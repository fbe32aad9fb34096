// Compiling the Adwaita icons that keep to the SVG reader's subset into picture albums, against
// rsvg-convert (Debian librsvg2-bin) rendering the same icons to 256 x 256 PNG files, in the
// same run. Each side is timed once over the whole list: our compile in this process (read,
// resolve, fills, stroke meshes, compression, album bytes) and as one vorn-compile process per
// icon, and the peer as one rsvg-convert process per icon, as it is used.
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/album/OutputStream.h"
#include "compiler/album/PictureAlbum.h"
#include "compiler/svg/SvgReader.h"
#include "support/IconCorpus.h"
#include "support/PeerTiming.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{

using namespace Vorn;

// The texts of the selected icons and their paths, read once.
const std::vector<CorpusFile>& SelectedIcons()
{
    static const std::vector<CorpusFile> icons = [] {
        std::vector<CorpusFile> selected;
        for (CorpusFile& file : ReadIconCorpus())
        {
            if (file.fits)
                selected.push_back(std::move(file));
        }
        return selected;
    }();
    return icons;
}

bool CountBytes(const void*, uint32_t, void*)
{
    return true;
}

// Reads, resolves and compiles one icon; the album's size in bytes, or 0 when it failed.
uint32_t CompileIcon(const std::string& text)
{
    MorvelDocument document;
    SvgReader reader;
    if (!reader.ReadDocument(text.c_str(), &document.root) || document.Resolve() != kResultOkay)
        return 0;
    OutputStream stream = {&CountBytes, nullptr, 0};
    if (CompilePictureAlbum(&document, &stream, nullptr, false, true) != kResultOkay)
        return 0;
    return stream.offset;
}

// Runs a program with its arguments (no shell) and waits for it; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// vorn-compile of the same build: programs/ beside this program's bench/ folder.
std::string VornCompilePath()
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "programs" / "vorn-compile").string();
}

// Processor seconds (user and system) of the finished children so far.
double ChildSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs the program once per icon with the icon's path last; false at the first failure. The
// processor seconds of those processes go to cpuSeconds.
bool RunOverIcons(std::vector<std::string> arguments, double* cpuSeconds)
{
    double start = ChildSeconds();
    arguments.push_back("");
    bool ok = true;
    for (const CorpusFile& icon : SelectedIcons())
    {
        arguments.back() = icon.path;
        if (!RunProgram(arguments))
        {
            ok = false;
            break;
        }
    }
    *cpuSeconds = ChildSeconds() - start;
    return ok;
}

void CompileIconCorpus(benchmark::State& state)
{
    const std::vector<CorpusFile>& icons = SelectedIcons();
    if (icons.empty())
    {
        state.SkipWithError("the Adwaita icon theme is missing: tools/install-deps.sh installs it");
        return;
    }
    uint64_t albumBytes = 0;
    for (auto _ : state)
    {
        albumBytes = 0;
        for (const CorpusFile& icon : icons)
            albumBytes += CompileIcon(icon.text);
    }
    if (albumBytes == 0)
    {
        state.SkipWithError("an icon did not compile");
        return;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(icons.size()));
    state.counters["icons"] = double(icons.size());
    state.counters["album_MiB"] = double(albumBytes) / 1048576.0;

    // Both sides once over the whole list, right after each other.
    char directory[] = "/tmp/vorn-svg-bench-XXXXXX";
    if (!mkdtemp(directory))
    {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::string album = std::string(directory) + "/icon.album";
    std::string png = std::string(directory) + "/icon.png";
    bool ok = true;
    double ours = SecondsPerRun(1, [&] {
        for (const CorpusFile& icon : icons)
            ok = CompileIcon(icon.text) != 0 && ok;
    });
    double oursCpu = 0.0;
    double peerCpu = 0.0;
    double oursProcesses =
        SecondsPerRun(1, [&] { ok = RunOverIcons({VornCompilePath(), "-pict", "-o", album}, &oursCpu) && ok; });
    double peer =
        SecondsPerRun(1, [&] { ok = RunOverIcons({"rsvg-convert", "-w", "256", "-h", "256", "-o", png}, &peerCpu) && ok; });
    std::filesystem::remove_all(directory);
    if (!ok)
    {
        state.SkipWithError("a compile or an rsvg-convert run failed (is librsvg2-bin installed?)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["ours_processes_s"] = oursProcesses;
    state.counters["rsvg_processes_s"] = peer;
    state.counters["rsvg_per_ours"] = peer / ours;
    state.counters["rsvg_per_ours_processes"] = peer / oursProcesses;
    state.counters["ours_processes_cpu_s"] = oursCpu;
    state.counters["rsvg_processes_cpu_s"] = peerCpu;
    std::printf("%zu icons: compile in process %.3f s; one process per icon: vorn-compile -pict %.3f s (%.3f s of "
                "processor), rsvg-convert at 256 px %.3f s (%.3f s of processor)\n",
        icons.size(), ours, oursProcesses, oursCpu, peer, peerCpu);
}
// A fixed iteration count runs the function once, so the processes run once.
BENCHMARK(CompileIconCorpus)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
