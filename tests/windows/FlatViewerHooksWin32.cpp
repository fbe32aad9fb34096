// Linked into the flat test viewers only (vorn-demo-d3d11-flat.exe, ...): before WinMain runs,
// sets the Direct3D back ends' test hooks, so that the real shell and main loop draw every
// drawable with the flat test shaders that wine's HLSL compiler takes. VORN_FAILING_INIT_STEP=k
// makes step k of Renderer::Init fail as if the graphics interface had refused it.
#include "backends/d3dcommon/BackendCommon.h"
#include "tests/support/FlatShaders.h"

#include <cstdlib>

namespace Vorn
{
namespace
{

const SubstituteShaders kFlatShaders = {Test::kFlatVertexHlsl, Test::kFlatPixelHlsl, Test::kFlatOverlayHlsl};

struct InstallTestHooks
{
    InstallTestHooks()
    {
        gSubstituteShaders = &kFlatShaders;
        if (const char* step = std::getenv("VORN_FAILING_INIT_STEP"))
            gFailingInitStep = int32_t(std::atoi(step));
    }
};

const InstallTestHooks gInstallTestHooks;

} // namespace
} // namespace Vorn
