#include "backends/d3dcommon/BackendCommon.h"

#include "renderer/shader/RenderFlags.h"
#include "renderer/shader/ShaderSource.h"

#include <cstdlib>
#include <cstring>

namespace Vorn
{

const char kOverlayPixelShaderText[] = "float4 main(void) : SV_Target\n"
                                       "{\n"
                                       "return (float4(0.0, 0.5, 0.0, 1.0));\n"
                                       "}\n";

char* JoinShaderText(int32_t slot, int32_t* size)
{
    if (slot == kOverlayShaderSlot)
    {
        *size = int32_t(sizeof(kOverlayPixelShaderText));
        char* text = new char[sizeof(kOverlayPixelShaderText)];
        std::memcpy(text, kOverlayPixelShaderText, sizeof(kOverlayPixelShaderText));
        return text;
    }
    if (slot < 0 || slot >= kShaderSlotCount)
        return nullptr;
    const char* pieces[kMaxPixelShaderPieces];
    const uint32_t options = kShaderPrologue | kShaderEntryPoints;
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

BlendMode BlendModeOf(uint32_t renderFlags)
{
    if (renderFlags & (kRenderMulticolor | kRenderCoverage))
        return BlendMode::Premultiplied;
    if (renderFlags & kRenderInverseCoverage)
        return BlendMode::Minimum;
    return BlendMode::SourceAlpha;
}

void PackShaderConstants(const Matrix4& matrix, int32_t width, int32_t height, float* constants)
{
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
        deviceName[i] = char(uint32_t(description[i]) & 0xFF);
        if (description[i] == 0)
            break;
    }
    deviceName[kDeviceNameSize - 1] = '\0';
}

bool BackendVerbose()
{
    static const bool verbose = [] {
        const char* value = std::getenv("VORN_BACKEND_VERBOSE");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return verbose;
}

void LogCreated(const char* name)
{
    if (BackendVerbose())
        std::fprintf(stderr, "created %s\n", name);
}

} // namespace Vorn
