/*
 * Builds the source text of each shader cache slot, writes diagnostics to stderr, and converts
 * render flags, the matrix and the adapter name into the forms both Direct3D back ends use.
 * JoinShaderText uses a test's substitute text when gSubstituteShaders is set; otherwise it uses
 * the overlay's fixed text or joins the pieces the shader source module gives for the slot. Every
 * log line is gated by BackendVerbose, which reads the environment once and keeps the answer.
 */
#include "backends/d3dcommon/BackendCommon.h"

#include "renderer/shader/RenderFlags.h"
#include "renderer/shader/ShaderSource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vorn
{

const char kOverlayPixelShaderText[] = "float4 main(void) : SV_Target\n"
                                       "{\n"
                                       "return (float4(0.0, 0.5, 0.0, 1.0));\n"
                                       "}\n";

const SubstituteShaders* gSubstituteShaders = nullptr;
int32_t gFailingInitStep = 0;

bool InitStepFails(int32_t* counter)
{
    // The counter is raised before the comparison, so the first step after counter = 0 is step 1;
    // while gFailingInitStep is 0, no step matches.
    return ++*counter == gFailingInitStep;
}

namespace
{

char* CopyText(const char* source, int32_t* size)
{
    // The length includes the terminator, so *size is the character count plus one: "abc" gives 4.
    const size_t length = std::strlen(source) + 1;
    *size = int32_t(length);
    char* text = new char[length];
    std::memcpy(text, source, length);
    return text;
}

} // namespace

char* JoinShaderText(int32_t slot, int32_t* size)
{
    // The overlay is handled before the substitute branch below so that it never receives
    // pixelText; without overlayText it keeps its own green text.
    if (slot == kOverlayShaderSlot)
        return CopyText(gSubstituteShaders != nullptr && gSubstituteShaders->overlayText != nullptr
                            ? gSubstituteShaders->overlayText
                            : kOverlayPixelShaderText,
                        size);
    if (slot < 0 || slot >= kShaderSlotCount)
        return nullptr;
    if (gSubstituteShaders != nullptr)
        return CopyText(slot == kVertexShaderSlot ? gSubstituteShaders->vertexText : gSubstituteShaders->pixelText,
                        size);
    const char* pieces[kMaxPixelShaderPieces];
    const uint32_t options = kShaderPrologue | kShaderEntryPoints;
    // Pixel slot s asks for pixel shader index s - 1, so slot 1 is variant 0.
    const int32_t count = slot == kVertexShaderSlot ? GetVertexShaderPieces(0, pieces, options)
                                                    : GetPixelShaderPieces(slot - 1, pieces, options);
    *size = SumPieceLengths(count, pieces);
    char* text = new char[size_t(*size)];
    ConcatPieces(count, pieces, text);
    return text;
}

void DescribeShaderSlot(int32_t slot, char* out, size_t outSize)
{
    if (slot == kVertexShaderSlot)
        std::snprintf(out, outSize, "vertex shader");
    else if (slot == kOverlayShaderSlot)
        std::snprintf(out, outSize, "overlay pixel shader");
    else
        std::snprintf(out, outSize, "pixel shader %d", int(slot - 1));
}

void ReportShaderRefusal(const char* backEnd, int32_t slot, uint32_t resultCode, const char* message, size_t length)
{
    char name[32];
    DescribeShaderSlot(slot, name, sizeof(name));
    // Trailing NULs and line ends are dropped so the message ends with the format's one newline:
    // "error\r\n\0" with length 8 prints as "error".
    while (length > 0 && (message[length - 1] == '\0' || message[length - 1] == '\n' || message[length - 1] == '\r'))
        --length;
    std::fprintf(stderr, "%s: the shader compiler refused the %s (result 0x%08X); drawables using it are left out:\n%.*s\n",
                 backEnd, name, unsigned(resultCode), int(length), message);
}

BlendMode BlendModeOf(uint32_t renderFlags)
{
    // When multicolor or coverage is set together with inverse coverage, premultiplied blending
    // wins.
    if (renderFlags & (kRenderMulticolor | kRenderCoverage))
        return BlendMode::Premultiplied;
    if (renderFlags & kRenderInverseCoverage)
        return BlendMode::Minimum;
    return BlendMode::SourceAlpha;
}

void PackShaderConstants(const Matrix4& matrix, int32_t width, int32_t height, float* constants)
{
    // Row r, column c goes to float 4r + c: row 1, column 2 lands in constants[6].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            constants[4 * row + column] = matrix(row, column);
    constants[16] = float(width);
    constants[17] = float(height);
}

void CopyAdapterName(const wchar_t* description, char* deviceName)
{
    size_t i = 0;
    for (; i + 1 < kDeviceNameSize; ++i)
    {
        // Only the low 8 bits are kept: U+00E9 stays 0xE9, but U+4E2D becomes 0x2D.
        deviceName[i] = char(uint32_t(description[i]) & 0xFF);
        if (description[i] == 0)
            break;
    }
    // Set unconditionally, so a description of 127 units or more is cut off after unit 126.
    deviceName[kDeviceNameSize - 1] = '\0';
}

void LogDone(const char* action, const char* name)
{
    if (BackendVerbose())
        std::fprintf(stderr, "%s %s\n", action, name);
}

bool BackendVerbose()
{
    // The lambda runs once, on the first call; later changes to the environment are not seen. An
    // empty value counts as off, like "0".
    static const bool verbose = [] {
        const char* value = std::getenv("VORN_BACKEND_VERBOSE");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return verbose;
}

void LogCreated(const char* name, int index)
{
    if (!BackendVerbose())
        return;
    if (index >= 0)
        std::fprintf(stderr, "created %s %d\n", name, index);
    else
        std::fprintf(stderr, "created %s\n", name);
}

void LogReleased(const char* name, int index, unsigned long count)
{
    if (name == nullptr || !BackendVerbose())
        return;
    if (index >= 0)
        std::fprintf(stderr, "released %s %d: %lu\n", name, index, count);
    else
        std::fprintf(stderr, "released %s: %lu\n", name, count);
}

} // namespace Vorn
