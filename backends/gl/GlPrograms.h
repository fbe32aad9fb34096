#pragma once
// The Renderer's programs: one per pixel shader index and the wireframe overlay's, compiled on
// first use from the renderer core's shader pieces and kept until Renderer::Shutdown.
#include "backends/gl/BackendClasses.h"

namespace Vorn
{

// The program of pixel shader index pixelShaderIndex (0-255); null when its shaders do not
// compile or link (reported once, with the log).
const GlProgram* GetPixelProgram(Renderer& renderer, int32_t pixelShaderIndex);

// The vertex shader with a fragment shader of the fixed wireframe green; null when it failed.
const GlProgram* GetOverlayProgram(Renderer& renderer);

// Deletes every program and shader made.
void ReleasePrograms(Renderer& renderer);

} // namespace Vorn
