#pragma once
// Compile checks of shader text with the glslang front end (the compiler behind
// glslangValidator), run in process.
#include <string>

namespace Vorn::Test
{

enum class ShaderDialect
{
    kGlsl330,    // desktop OpenGL 3.3 core: "#version 330"
    kGlslEs300,  // OpenGL ES 3.0: "#version 300 es"
    kGlslVulkan, // Vulkan GLSL: "#version 450", SPIR-V rules
    kHlsl,       // HLSL, entry point main, SPIR-V rules
};

enum class ShaderStage
{
    kVertex,
    kPixel,
};

// Compiles and links one shader as a back end of that dialect hands it over (GLSL with its
// #version line first). False on failure, with the compiler's messages in log.
[[nodiscard]] bool CompileWithGlslang(const std::string& text, ShaderStage stage, ShaderDialect dialect,
    std::string* log);

// Compiles HLSL text as the shader model 4 profiles (vs_4_0, ps_4_0) will get it, then walks
// glslang's tree for what those profiles lack although later ones have it: the shader model 5
// intrinsics (mad, fma, countbits, firstbithigh, firstbitlow, reversebits, f16tof32, f32tof16,
// rcp, fine and coarse derivatives, attribute evaluation, gathers, atomics) and doubles. False
// when the text does not compile or uses any of them, with what was found in log.
[[nodiscard]] bool CheckHlslShaderModel4(const std::string& text, ShaderStage stage, std::string* log);

} // namespace Vorn::Test
