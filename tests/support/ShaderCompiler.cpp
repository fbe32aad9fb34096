/*
 * Checks shader text in process with glslang. CompileWithGlslang parses and then links one shader
 * under the version, profile and target that its dialect implies. CheckHlslShaderModel4 parses
 * HLSL and walks the resulting tree for operations and types that shader model 4 lacks. Both call
 * StartGlslang first, so glslang's process setup has always run, and both share the HLSL settings
 * of SetUpHlsl and kHlslMessages. Both report through log: it holds the compiler's messages or the
 * found feature names on failure, and is left empty when the check passes.
 */
#include "support/ShaderCompiler.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <set>

namespace Vorn::Test
{

namespace
{

// Ties glslang's InitializeProcess and FinalizeProcess to one object's lifetime, so a single
// static instance brackets every use.
struct GlslangProcess
{
    GlslangProcess() { glslang::InitializeProcess(); }
    ~GlslangProcess() { glslang::FinalizeProcess(); }
};

// glslang is set up once for the process and torn down at its end.
void StartGlslang()
{
    // A function-local static is constructed on the first call only (thread-safe since C++11) and
    // destroyed at program exit.
    static GlslangProcess process;
}

// EShMsgReadHlsl makes the parser take the text as HLSL; the SPIR-V and Vulkan rule flags match
// the Vulkan 1.0 and SPIR-V 1.0 target that both callers set.
constexpr int kHlslMessages = EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl;

// HLSL read as the Direct3D back ends hand it over: entry point main, no GLSL macros.
void SetUpHlsl(glslang::TShader& shader, EShLanguage language)
{
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    shader.setEntryPoint("main");
    // glslang's HLSL front end predefines GLSL's profile macro, which no HLSL compiler does.
    shader.setPreamble("#undef GL_core_profile\n");
}

} // namespace

bool CompileWithGlslang(const std::string& text, ShaderStage stage, ShaderDialect dialect, std::string* log)
{
    StartGlslang();
    EShLanguage language = stage == ShaderStage::kVertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    std::string source;
    // HLSL keeps version 100, no profile and no version line; each GLSL case below replaces all
    // three.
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
        messages |= kHlslMessages;
        SetUpHlsl(shader, language);
        break;
    }
    // Only the dialects compiled to SPIR-V get a client and target; the desktop and ES GLSL
    // dialects are checked against their own profile rules alone.
    if (dialect == ShaderDialect::kGlslVulkan || dialect == ShaderDialect::kHlsl)
    {
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    }
    source += text;
    // The shader keeps this pointer, so source must stay unchanged until parse has returned.
    const char* strings[1] = {source.c_str()};
    shader.setStrings(strings, 1);
    EShMessages flags = EShMessages(messages);
    // The two false arguments mean no forced default version or profile, so the #version line in
    // the text decides, and no forward-compatible mode.
    if (!shader.parse(GetDefaultResources(), version, profile, false, false, flags))
    {
        *log = std::string(shader.getInfoLog()) + shader.getInfoDebugLog();
        return false;
    }
    // A one-shader program is linked as well, so errors from the link stage also fail the check.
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

namespace
{

// The operations glslang's HLSL front end makes of intrinsics that shader model 5 brought.
struct LaterOperation
{
    glslang::TOperator op;
    const char* name;
};

// Several operators share one name (both half conversions with their pack forms, every gather),
// and the set in LaterFeatureFinder keeps each name once; EOpF16tof32 and EOpUnpackHalf2x16 both
// give "f16tof32".
const LaterOperation kLaterOperations[] = {
    {glslang::EOpFma, "mad/fma"},
    {glslang::EOpBitCount, "countbits"},
    {glslang::EOpFindMSB, "firstbithigh"},
    {glslang::EOpFindLSB, "firstbitlow"},
    {glslang::EOpBitFieldReverse, "reversebits"},
    {glslang::EOpF16tof32, "f16tof32"},
    {glslang::EOpF32tof16, "f32tof16"},
    {glslang::EOpPackHalf2x16, "f32tof16"},
    {glslang::EOpUnpackHalf2x16, "f16tof32"},
    {glslang::EOpRcp, "rcp"},
    {glslang::EOpDPdxFine, "ddx_fine"},
    {glslang::EOpDPdyFine, "ddy_fine"},
    {glslang::EOpDPdxCoarse, "ddx_coarse"},
    {glslang::EOpDPdyCoarse, "ddy_coarse"},
    {glslang::EOpInterpolateAtCentroid, "EvaluateAttributeAtCentroid"},
    {glslang::EOpInterpolateAtSample, "EvaluateAttributeAtSample"},
    {glslang::EOpInterpolateAtOffset, "EvaluateAttributeSnapped"},
    {glslang::EOpEvaluateAttributeSnapped, "EvaluateAttributeSnapped"},
    {glslang::EOpTextureGather, "Gather"},
    {glslang::EOpTextureGatherOffset, "Gather"},
    {glslang::EOpTextureGatherOffsets, "Gather"},
    {glslang::EOpMethodGather, "Gather"},
    {glslang::EOpMethodGatherRed, "GatherRed"},
    {glslang::EOpMethodGatherCmpAlpha, "GatherCmpAlpha"},
};

// Takes each atomic family as one contiguous range of glslang's TOperator values, from its add
// operator to its last member.
bool IsAtomic(glslang::TOperator op)
{
    return (op >= glslang::EOpAtomicAdd && op <= glslang::EOpAtomicCompSwap) ||
           (op >= glslang::EOpInterlockedAdd && op <= glslang::EOpInterlockedXor);
}

// Collects, over a traversal of the whole tree, the names of later features met anywhere; found
// stays sorted and free of duplicates.
class LaterFeatureFinder : public glslang::TIntermTraverser
{
public:
    std::set<std::string> found;

    // Symbols are checked for type only, so a double variable counts even when no operation uses
    // it.
    void visitSymbol(glslang::TIntermSymbol* node) override { CheckType(node); }
    bool visitBinary(glslang::TVisit, glslang::TIntermBinary* node) override { return CheckOperator(node); }
    bool visitUnary(glslang::TVisit, glslang::TIntermUnary* node) override { return CheckOperator(node); }
    bool visitAggregate(glslang::TVisit, glslang::TIntermAggregate* node) override { return CheckOperator(node); }

private:
    void CheckType(glslang::TIntermTyped* node)
    {
        if (node->getType().getBasicType() == glslang::EbtDouble)
            found.insert("double");
    }
    bool CheckOperator(glslang::TIntermOperator* node)
    {
        CheckType(node);
        const glslang::TOperator op = node->getOp();
        for (const LaterOperation& later : kLaterOperations)
            if (later.op == op)
                found.insert(later.name);
        if (IsAtomic(op))
            found.insert("atomic operations");
        // Returning true makes the traverser descend into this node's children, so nested
        // expressions are checked too.
        return true;
    }
};

} // namespace

bool CheckHlslShaderModel4(const std::string& text, ShaderStage stage, std::string* log)
{
    StartGlslang();
    const EShLanguage language = stage == ShaderStage::kVertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    const EShMessages flags = EShMessages(kHlslMessages);
    SetUpHlsl(shader, language);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    const char* strings[1] = {text.c_str()};
    shader.setStrings(strings, 1);
    // The text is only parsed, without a prepended version line or a link, because the tree that
    // parse builds is all the walk needs.
    if (!shader.parse(GetDefaultResources(), 100, ENoProfile, false, false, flags))
    {
        *log = std::string(shader.getInfoLog()) + shader.getInfoDebugLog();
        return false;
    }
    LaterFeatureFinder finder;
    shader.getIntermediate()->getTreeRoot()->traverse(&finder);
    log->clear();
    // Names come in the set's sorted order joined by ", ", e.g. "countbits, double".
    for (const std::string& name : finder.found)
        *log += (log->empty() ? "" : ", ") + name;
    // True only when the text compiled and no feature was found.
    return finder.found.empty();
}

} // namespace Vorn::Test
