#pragma once
// The Renderer's programs: one per pixel shader index and the wireframe overlay's, compiled on
// first use from the renderer core's shader pieces and kept until Renderer::Shutdown.
#include "backends/gl/BackendClasses.h"

namespace Vorn
{

// Test programs only (null in the viewers): complete GLSL texts that stand in for the scene's
// vertex shader and for every pixel shader variant (the overlay keeps its own fragment shader),
// so that a picture of another back end driven by simpler shaders has its reference. Set before
// the first drawable is built.
struct GlSubstituteShaders
{
    const char* vertexText;
    const char* fragmentText;
};
extern const GlSubstituteShaders* gGlSubstituteShaders;

// The program of pixel shader index pixelShaderIndex (0-255); null when its shaders do not
// compile or link (reported once, with the log).
const GlProgram* GetPixelProgram(Renderer& renderer, int32_t pixelShaderIndex);

// The vertex shader with a fragment shader of the fixed wireframe green; null when it failed.
const GlProgram* GetOverlayProgram(Renderer& renderer);

// Deletes every program and shader made.
void ReleasePrograms(Renderer& renderer);

} // namespace Vorn
