// vorn-viewer-shots: the viewer's pictures for checks and screenshots without a display.
//
//   vorn-viewer-shots render --data DIR --script FILE --out DIR [--flat]
//       runs the viewer's own main loop on the offscreen OpenGL build at 1280 x 720 and plays
//       the script's input, writing OUT/NAME.png at every "shot NAME"; with --flat every drawable
//       draws its bounding polygons in its vertex colour (the flat test shaders), the picture
//       that the Direct3D back ends under wine are compared with;
//   vorn-viewer-shots xwd DUMP.xwd OUT.png      an X screen dump (xwd -root) as PNG;
//   vorn-viewer-shots compare A.png B.png [--tolerance N] [--ignore X0 Y0 X1 Y1]... [--allowed-fraction F]
//       exit 0 when no channel of any pixel outside the ignored boxes (at most four) differs by
//       more than N, or when at most the fraction F of those pixels does.
//
// Script lines (the end-to-end runs drive the real viewer with xdotool from the same file):
//   key NAME                   Escape, space, Left, Right, r, t, w, F1
//   drag right|left X0 Y0 X1 Y1   pointer to (X0, Y0), button down, to (X1, Y1), button up
//   wheel up|down              one notch
//   shot NAME                  the frame after everything above
#include "backends/gl/GlOffscreenEgl.h"
#include "backends/gl/GlPrograms.h"
#include "demo/BackendInterface.h"
#include "demo/scene/DemoScene.h"
#include "demo/viewer/InputEvents.h"
#include "demo/viewer/MainLoop.h"
#include "tools/viewer/ViewerImages.h"
#include "tests/support/FlatShaders.h"
#include "tools/viewer/ViewerScript.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

int Usage()
{
    std::fprintf(stderr, "usage: vorn-viewer-shots render --data DIR --script FILE --out DIR [--flat]\n"
                         "       vorn-viewer-shots xwd DUMP.xwd OUT.png\n"
                         "       vorn-viewer-shots compare A.png B.png [--tolerance N] [--ignore X0 Y0 X1 Y1]...\n"
                         "                                 [--allowed-fraction F]\n");
    return 2;
}

void Apply(const ScriptStep& step)
{
    switch (step.kind)
    {
    case ScriptStep::Key:
        HandleKeyDown(step.key);
        break;
    case ScriptStep::Drag:
        HandleMouseMove(float(step.points[0]), float(step.points[1]), false);
        (void)HandleButtonDown(step.button);
        HandleMouseMove(float(step.points[2]), float(step.points[3]), false);
        (void)HandleButtonUp(step.button);
        break;
    case ScriptStep::Wheel:
        HandleMouseWheel(step.wheel);
        break;
    case ScriptStep::Shot:
        break;
    }
}

int Render(const char* dataFolder, const char* scriptPath, const char* outFolder)
{
    std::vector<ScriptStep> script;
    std::string error;
    if (!ReadViewerScript(scriptPath, &script, &error))
    {
        std::fprintf(stderr, "vorn-viewer-shots: %s\n", error.c_str());
        return 1;
    }
    // The output folder as given, before the data folder becomes the working directory.
    const std::string out = std::filesystem::absolute(outFolder).string();
    if (chdir(dataFolder) != 0)
    {
        std::fprintf(stderr, "vorn-viewer-shots: cannot enter %s\n", dataFolder);
        return 1;
    }
    // The software rasteriser, as on the virtual X server the screenshots are compared with.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    Renderer renderer(kWidth, kHeight);
    gRenderer = &renderer;
    if (!renderer.Init(nullptr, nullptr))
        return 1;
    DemoScene* scene = nullptr;
    int status = 1;
    if (StartViewerScene(scene, kProjectionNearTerm))
    {
        status = 0;
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        for (const ScriptStep& step : script)
        {
            Apply(step);
            LoopStep result = RunMainLoopStep(scene);
            if (result == LoopStep::Failed)
                status = 1;
            if (result == LoopStep::Quit || result == LoopStep::Failed)
                break;
            if (step.kind != ScriptStep::Shot)
                continue;
            ReadOffscreenPixels(renderer, pixels.data());
            const std::string path = out + "/" + step.name + ".png";
            if (!WritePng(path.c_str(), kWidth, kHeight, pixels.data()))
            {
                std::fprintf(stderr, "vorn-viewer-shots: cannot write %s\n", path.c_str());
                status = 1;
                break;
            }
        }
    }
    EndViewerScene(scene);
    gRenderer = nullptr;
    return status;
}

} // namespace
} // namespace Vorn

int main(int argc, char** argv)
{
    using namespace Vorn;
    if (argc >= 2 && std::strcmp(argv[1], "render") == 0)
    {
        const char* data = nullptr;
        const char* script = nullptr;
        const char* out = nullptr;
        for (int i = 2; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--flat") == 0)
            {
                static const GlSubstituteShaders flat = {Test::kFlatVertexGlsl, Test::kFlatPixelGlsl};
                gGlSubstituteShaders = &flat;
                continue;
            }
            if (i + 1 >= argc)
                return Usage();
            if (std::strcmp(argv[i], "--data") == 0)
                data = argv[++i];
            else if (std::strcmp(argv[i], "--script") == 0)
                script = argv[++i];
            else if (std::strcmp(argv[i], "--out") == 0)
                out = argv[++i];
            else
                return Usage();
        }
        if (!data || !script || !out)
            return Usage();
        return Render(data, script, out);
    }
    if (argc == 4 && std::strcmp(argv[1], "xwd") == 0)
        return ConvertXwdToPng(argv[2], argv[3]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "compare") == 0)
    {
        ImageComparison comparison;
        for (int i = 4; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--tolerance") == 0 && i + 1 < argc)
                comparison.tolerance = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--ignore") == 0 && i + 4 < argc &&
                     comparison.ignoreCount < ImageComparison::kMaxIgnored)
            {
                for (int k = 0; k < 4; ++k)
                    comparison.ignore[comparison.ignoreCount][k] = std::atoi(argv[++i]);
                ++comparison.ignoreCount;
            }
            else if (std::strcmp(argv[i], "--allowed-fraction") == 0 && i + 1 < argc)
                comparison.allowedFraction = std::atof(argv[++i]);
            else
                return Usage();
        }
        return ComparePngs(argv[2], argv[3], comparison) ? 0 : 1;
    }
    return Usage();
}
