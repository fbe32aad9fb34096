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

} // namespace Vorn::Test
