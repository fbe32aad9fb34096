#pragma once
// The static source pieces that the piece functions of ShaderSource.h hand out.

namespace Vorn
{

// Maps the HLSL-style names of the body onto GLSL (core, ES and Vulkan dialects) and defines
// the texture types and load macro for each language. Shared by both stages.
extern const char kShaderPrologueText[];

// VornUnpack, VornDilate and the per-vertex transform.
extern const char kVertexFunctionsText[];

// Vertex inputs, constants, outputs and main for each language.
extern const char kVertexEntryPointsText[];

// Root code, roots, band walk, coverage and the options; VornRender is its result.
extern const char kPixelBodyText[];

// Textures, interpolated inputs, the colour output and main for each language.
extern const char kPixelEntryPointsText[];

} // namespace Vorn
