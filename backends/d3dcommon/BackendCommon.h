#pragma once
// What the two Direct3D back ends share that needs no graphics interface: the slots of their
// shader caches and the text compiled for each, the blending a drawable's render flags select,
// the 18 shader constants, the adapter name and the diagnostics switch.
#include "base/math/Matrix4.h"

#include <cstddef>
#include <cstdint>

namespace Vorn
{

// The projection's depth term for Direct3D's clip depth of 0 to 1: the near plane at depth 0.1.
constexpr float kProjectionNearTerm = -0.1f;

// Shader cache slots: the vertex shader, the 256 pixel shader variants, the overlay shader.
constexpr int32_t kVertexShaderSlot = 0;
constexpr int32_t kOverlayShaderSlot = 257;
constexpr int32_t kShaderSlotCount = 258;
constexpr int32_t PixelShaderSlot(int32_t pixelShaderIndex)
{
    return 1 + pixelShaderIndex;
}

// What is known of a slot's shader: not compiled yet, compiled, or refused by the compiler
// (reported once, never tried again).
enum class ShaderState : uint8_t
{
    Untried,
    Compiled,
    Failed,
};

// The wireframe overlay's pixel shader: plain green.
extern const char kOverlayPixelShaderText[];

// Test programs only (null in the viewers): shader text that stands in for the scene's variants,
// so that a shader compiler weaker than the one the back ends target (wine's) can still drive the
// drawing path. Set before Renderer::Init; JoinShaderText then hands out vertexText for the
// vertex slot, pixelText for every pixel slot and overlayText for the overlay slot (the overlay
// keeps its own text when overlayText is null), and the Direct3D 12 back end compiles it to DXBC
// with D3DCompile (vs_5_0, ps_5_0) in place of the DirectX Shader Compiler.
struct SubstituteShaders
{
    const char* vertexText;
    const char* pixelText;
    const char* overlayText;
};
extern const SubstituteShaders* gSubstituteShaders;

// Test programs only (0 in the viewers): when positive, step number gFailingInitStep of
// Renderer::Init (1 = its first step) fails as if the graphics interface had refused it.
extern int32_t gFailingInitStep;
// Renderer::Init calls this once per step, after restarting the count with counter = 0; true
// when the step is the one a test asked to fail.
[[nodiscard]] bool InitStepFails(int32_t* counter);

// The NUL-terminated source of a slot's shader (new[]; the caller deletes it) with *size set to
// its character count plus one; null for a slot outside 0..kShaderSlotCount - 1.
[[nodiscard]] char* JoinShaderText(int32_t slot, int32_t* size);

// "vertex shader", "pixel shader 37" or "overlay pixel shader", for messages.
void DescribeShaderSlot(int32_t slot, char* out, size_t outSize);

// Reports on stderr, once per slot (the caller remembers), that the shader compiler refused a
// slot's shader, with the compiler's message (length bytes, NULs and line ends at its end
// dropped) and its result code; backEnd names the back end ("Direct3D 11").
void ReportShaderRefusal(const char* backEnd, int32_t slot, uint32_t resultCode, const char* message, size_t length);

// Kinds of failure that a Renderer's ReportOnce reports once each.
enum : uint32_t
{
    kReportBufferFailure = 1,
    kReportTextureFailure = 2,
    kReportPipelineFailure = 4,
    kReportNoCommandList = 8,
};

// Colour blending selected by render flags (alpha always keeps the destination).
enum class BlendMode : uint8_t
{
    Premultiplied, // kRenderMulticolor or kRenderCoverage: one, one minus source alpha, add
    Minimum,       // kRenderInverseCoverage: one, one, minimum
    SourceAlpha,   // otherwise: source alpha, one minus source alpha, add
};
BlendMode BlendModeOf(uint32_t renderFlags);

// The 18 vertex shader constants: the matrix row by row (float 4r + c is row r, column c; the
// matrix is stored by columns), then the viewport width and height.
constexpr int32_t kShaderConstantCount = 18;
void PackShaderConstants(const Matrix4& matrix, int32_t width, int32_t height, float* constants);

// Copies an adapter description into the 128-byte device name: the low 8 bits of each UTF-16
// unit up to and including the first 0, at most 127 units; byte 127 is always 0.
constexpr size_t kDeviceNameSize = 128;
void CopyAdapterName(const wchar_t* description, char* deviceName);

// True when the environment variable VORN_BACKEND_VERBOSE is set to anything but "0": the back
// ends then log each object they create and the count each final release leaves.
bool BackendVerbose();

// In verbose mode: "created NAME[ INDEX]" and "released NAME[ INDEX]: COUNT" lines on stderr.
void LogCreated(const char* name, int index = -1);
void LogReleased(const char* name, int index, unsigned long count);
// In verbose mode: "ACTION NAME" for what is not reference counted ("closed fenceEvent").
void LogDone(const char* action, const char* name);

// Releases a graphics object if there is one and empties the pointer; in verbose mode logs the
// reference count the release left (0 for the last reference). index >= 0 names one of an array;
// a null name logs nothing (the drawables' many objects).
template <typename Object>
void ReleaseObject(Object*& object, const char* name, int index = -1)
{
    if (object == nullptr)
        return;
    const unsigned long count = object->Release();
    object = nullptr;
    LogReleased(name, index, count);
}

// Keeps the outcome of compiling a slot's shader in a Renderer's cache: the code when compiled
// is true, else the refusal is reported with the compiler's messages and the slot marked failed.
// Returns what the cache now holds (null for a refusal); releases the messages, and the code of
// a refusal.
template <typename Code, typename Messages>
Code* KeepCompiledShader(const char* backEnd, int32_t slot, bool compiled, uint32_t resultCode, Code* code,
                         Messages* messages, Code** cache, ShaderState* states)
{
    if (compiled)
    {
        LogCreated("shaderCache", slot);
        states[slot] = ShaderState::Compiled;
    }
    else
    {
        ReportShaderRefusal(backEnd, slot, resultCode,
                            messages ? static_cast<const char*>(messages->GetBufferPointer()) : "",
                            messages ? size_t(messages->GetBufferSize()) : 0);
        if (code)
            code->Release();
        code = nullptr;
        states[slot] = ShaderState::Failed;
    }
    if (messages)
        messages->Release();
    cache[slot] = code;
    return code;
}

// The three shaders of a drawable's pipelines from a Renderer's cache, each compiled the first
// time it is asked for, all three even when one fails, so that each refusal is reported. False
// when the indices name no shader (reported once) or the vertex or pixel shader was refused
// (reported with the compiler's message): the drawable is then left out. A refused overlay
// shader only leaves *overlay null.
template <typename Renderer, typename Code>
bool GetPipelineShaders(Renderer* renderer, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex, Code** vertex,
                        Code** pixel, Code** overlay)
{
    if (vertexShaderIndex != 0 || pixelShaderIndex > 255)
    {
        renderer->ReportOnce(kReportPipelineFailure,
                             "a drawable asked for a shader index that does not exist; it is left out");
        return false;
    }
    *vertex = renderer->GetShaderCode(kVertexShaderSlot);
    *pixel = renderer->GetShaderCode(PixelShaderSlot(int32_t(pixelShaderIndex)));
    *overlay = renderer->GetShaderCode(kOverlayShaderSlot);
    return *vertex != nullptr && *pixel != nullptr;
}

} // namespace Vorn
