#include "support/ShaderCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

namespace Vorn::Test
{

namespace
{

struct GlslangProcess
{
    GlslangProcess() { glslang::InitializeProcess(); }
    ~GlslangProcess() { glslang::FinalizeProcess(); }
};

} // namespace

bool CompileWithGlslang(const std::string& text, ShaderStage stage, ShaderDialect dialect, std::string* log)
{
    static GlslangProcess process;
    EShLanguage language = stage == ShaderStage::kVertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    std::string source;
    int version = 100;
    EProfile profile = ENoProfile;
    int messages = EShMsgDefault;
    switch (dialect)
    {
    case ShaderDialect::kGlsl330:
        source = "#version 330\n";
        version = 330;
        profile = ECoreProfile;
        break;
    case ShaderDialect::kGlslEs300:
        source = "#version 300 es\n";
        version = 300;
        profile = EEsProfile;
        break;
    case ShaderDialect::kGlslVulkan:
        source = "#version 450\n";
        version = 450;
        profile = ECoreProfile;
        messages |= EShMsgSpvRules | EShMsgVulkanRules;
        shader.setEnvInput(glslang::EShSourceGlsl, language, glslang::EShClientVulkan, 100);
        break;
    case ShaderDialect::kHlsl:
        messages |= EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl;
        shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
        shader.setEntryPoint("main");
        // glslang's HLSL front end predefines GLSL's profile macro, which no HLSL compiler does.
        shader.setPreamble("#undef GL_core_profile\n");
        break;
    }
    if (dialect == ShaderDialect::kGlslVulkan || dialect == ShaderDialect::kHlsl)
    {
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    }
    source += text;
    const char* strings[1] = {source.c_str()};
    shader.setStrings(strings, 1);
    EShMessages flags = EShMessages(messages);
    if (!shader.parse(GetDefaultResources(), version, profile, false, false, flags))
    {
        *log = std::string(shader.getInfoLog()) + shader.getInfoDebugLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(flags))
    {
        *log = std::string(program.getInfoLog()) + program.getInfoDebugLog();
        return false;
    }
    log->clear();
    return true;
}

} // namespace Vorn::Test
