// The Direct3D 12 Renderer's shader compiler: dxcompiler.dll, loaded at run time, and the cache
// of compiled shaders (shader model 6.0). Test programs that give substitute shaders get
// D3DCompile instead (shader model 5.0), from d3dcompiler_47.dll loaded only then, so that the
// viewer does not depend on that library.
#include <windows.h>

#include <d3dcompiler.h>

#include "backends/d3d12/BackendClasses.h"
#include "backends/d3d12/DxcInterfaces.h"

#include <cstdio>

namespace Vorn
{

// Only the logged name; LoadLibraryW below spells the same library as a wide literal, so the two
// must change together.
const char kSubstituteCompilerLibrary[] = "d3dcompiler_47.dll";

bool Renderer::LoadSubstituteCompiler()
{
    // When NextStepFails() reports true, this step takes its failure branch without loading
    // anything, and GetLastError reports whatever error was last set.
    HMODULE module = NextStepFails() ? nullptr : LoadLibraryW(L"d3dcompiler_47.dll");
    if (module == nullptr)
    {
        std::fprintf(stderr, "Direct3D 12: d3dcompiler_47.dll, which compiles the substitute shaders, could not be "
                             "loaded (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
        return false;
    }
    // Kept in the same member the DXC path uses, and stored before the symbol lookup, so the
    // module stays recorded even when that lookup fails.
    dxcModule = module;
    LogCreated(kSubstituteCompilerLibrary);
    // Kept as a generic function pointer, as GetProcAddress hands out any kind.
    d3dCompile = NextStepFails() ? nullptr : reinterpret_cast<void (*)()>(GetProcAddress(module, "D3DCompile"));
    // A non-null d3dCompile is what sends GetShaderCode down the substitute path.
    if (d3dCompile == nullptr)
    {
        std::fprintf(stderr, "Direct3D 12: d3dcompiler_47.dll has no D3DCompile\n");
        return false;
    }
    return true;
}

// Loads the compiler GetShaderCode will use: the substitute one when gSubstituteShaders is set,
// otherwise dxcompiler.dll and an IDxcUtils and an IDxcCompiler3 made from it. It returns false at
// the first step that fails, after printing why to stderr; whatever was made before that step
// stays in its member.
bool Renderer::LoadShaderCompiler()
{
    if (gSubstituteShaders != nullptr)
        return LoadSubstituteCompiler();
    HMODULE module = NextStepFails() ? nullptr : LoadLibraryW(L"dxcompiler.dll");
    if (module == nullptr)
    {
        std::fprintf(stderr,
                     "Direct3D 12: dxcompiler.dll, the DirectX Shader Compiler that compiles the shaders for shader "
                     "model 6.0, could not be loaded (error %lu); install it beside the program or on the system "
                     "path\n",
                     static_cast<unsigned long>(GetLastError()));
        return false;
    }
    dxcModule = module;
    LogCreated("dxcompiler.dll");
    // The cast goes through a generic function pointer, as GetProcAddress hands out any kind.
    const auto createInstance =
        NextStepFails() ? nullptr
                        : reinterpret_cast<DxcCreateInstanceFunction>(
                              reinterpret_cast<void (*)()>(GetProcAddress(module, "DxcCreateInstance")));
    if (createInstance == nullptr)
    {
        std::fprintf(stderr, "Direct3D 12: dxcompiler.dll has no DxcCreateInstance\n");
        return false;
    }
    HRESULT result =
        NextStepFails() ? E_FAIL : createInstance(kClsidDxcUtils, kIidDxcUtils, reinterpret_cast<void**>(&dxcUtils));
    if (FAILED(result))
    {
        std::fprintf(stderr, "Direct3D 12: dxcompiler.dll made no IDxcUtils (HRESULT 0x%08lX)\n",
                     static_cast<unsigned long>(result));
        return false;
    }
    LogCreated("dxcUtils");
    // dxcCompiler is the object GetShaderCode compiles with on the DXC path.
    result = NextStepFails() ? E_FAIL
                             : createInstance(kClsidDxcCompiler, kIidDxcCompiler3, reinterpret_cast<void**>(&dxcCompiler));
    if (FAILED(result))
    {
        std::fprintf(stderr, "Direct3D 12: dxcompiler.dll made no IDxcCompiler3 (HRESULT 0x%08lX)\n",
                     static_cast<unsigned long>(result));
        return false;
    }
    LogCreated("dxcCompiler");
    return true;
}

// Returns slot's compiled code, compiling at most once: a Compiled slot comes from shaderCache, a
// Failed or out-of-range slot gives null, and otherwise JoinShaderText's text goes to D3DCompile
// or DXC and the outcome goes to KeepCompiledShader with the cache and state arrays.
IDxcBlob* Renderer::GetShaderCode(int32_t slot)
{
    if (slot < 0 || slot >= kShaderSlotCount || shaderStates[slot] == ShaderState::Failed)
        return nullptr;
    if (shaderStates[slot] == ShaderState::Compiled)
        return shaderCache[slot];
    int32_t size = 0;
    char* text = JoinShaderText(slot, &size);
    // The substitute compiler wins whenever it was loaded; CompileSubstitute takes ownership of
    // text and deletes it.
    if (d3dCompile != nullptr)
        return CompileSubstitute(slot, text, size);
    // All size bytes go to DXC as UTF-8, while CompileSubstitute passes size - 1, leaving off the
    // last byte that size counts.
    const DxcBuffer source = {text, SIZE_T(size), kDxcCodePageUtf8};
    // Target profile by slot (vertex or pixel, shader model 6.0), entry point main, full
    // optimization, and debug and reflection data stripped from the output.
    LPCWSTR arguments[7] = {L"-T", slot == kVertexShaderSlot ? L"vs_6_0" : L"ps_6_0", L"-E", L"main", L"-O3",
                            L"-Qstrip_debug", L"-Qstrip_reflect"};
    IDxcResult* outcome = nullptr;
    // The count 7 must match the length of arguments.
    HRESULT status = dxcCompiler->Compile(&source, arguments, 7, nullptr, kIidDxcResult,
                                          reinterpret_cast<void**>(&outcome));
    // Deleted only after Compile has read the source buffer.
    delete[] text;
    IDxcBlob* code = nullptr;
    IDxcBlobEncoding* messages = nullptr;
    if (SUCCEEDED(status))
    {
        // A failure of GetStatus itself becomes E_FAIL, so the call's status and the compile's
        // status go through one check below.
        if (FAILED(outcome->GetStatus(&status)))
            status = E_FAIL;
        // On success only the code blob is fetched, on failure only the error messages; either may
        // stay null.
        if (SUCCEEDED(status))
            outcome->GetResult(&code);
        else
            outcome->GetErrorBuffer(&messages);
    }
    if (outcome)
        outcome->Release();
    // Success needs a non-empty blob as well as a good status; an empty blob counts as a failure.
    return KeepCompiledShader("Direct3D 12", slot, SUCCEEDED(status) && code != nullptr && code->GetBufferSize() > 0,
                              uint32_t(status), code, messages, shaderCache, shaderStates);
}

// Compiles text with D3DCompile at shader model 5.0, passing size - 1 bytes, and deletes text
// before keeping the result.
IDxcBlob* Renderer::CompileSubstitute(int32_t slot, char* text, int32_t size)
{
    // Cast back from the generic function pointer that LoadSubstituteCompiler stored.
    const auto compile = reinterpret_cast<pD3DCompile>(d3dCompile);
    ID3DBlob* code = nullptr;
    ID3DBlob* messages = nullptr;
    // No source name, defines or include handler, and zero for both flag sets.
    const HRESULT status = compile(text, SIZE_T(size - 1), nullptr, nullptr, nullptr, "main",
                                   slot == kVertexShaderSlot ? "vs_5_0" : "ps_5_0", 0, 0, &code, &messages);
    delete[] text;
    const bool compiled = SUCCEEDED(status) && code != nullptr && code->GetBufferSize() > 0;
    // A D3DCompile blob has the method table of IDxcBlob (IUnknown, then the buffer's pointer and
    // size): the cache holds both kinds alike.
    return KeepCompiledShader("Direct3D 12", slot, compiled, uint32_t(status), reinterpret_cast<IDxcBlob*>(code),
                              messages, shaderCache, shaderStates);
}

} // namespace Vorn
