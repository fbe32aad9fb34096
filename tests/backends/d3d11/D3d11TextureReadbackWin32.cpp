// vorn-d3d11-texture-readback.exe FILE...: the Direct3D 11 TextureSet's uploads read back from
// the GPU. Each compiled font or album file goes through the demo's own texture loading
// (CreateFileTextures); both textures are then copied into staging textures, mapped and compared
// byte for byte, row by row at the mapped row pitch, with the file's decompressed texels. Two
// made-up textures follow whose rows (37 texels: 296 and 148 bytes) are not a multiple of 256
// bytes. One line per texture; exit code 0 when every texture read back equal, 3 when one
// differs, 1 when Init failed or a file could not be read.
#include <windows.h>

#include <d3d11.h>

#include "backends/d3d11/BackendClasses.h"
#include "demo/resources/FileBuffer.h"
#include "demo/resources/TextureLoading.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "tests/backends/ProbeWindowWin32.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

using namespace Vorn;

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Copies texture into a staging texture and compares its rows with expected (tightly packed,
// texelSize bytes a texel); false after saying what differs.
bool ReadBackEqual(const char* what, ID3D11Texture2D* texture, DXGI_FORMAT format, uint32_t width, uint32_t height,
                   uint32_t texelSize, const std::vector<uint8_t>& expected)
{
    if (texture == nullptr)
    {
        std::printf("readback %s: no texture was made\n", what);
        return false;
    }
    D3D11_TEXTURE2D_DESC description;
    texture->GetDesc(&description);
    if (description.Format != format || description.Width != width || description.Height != height ||
        description.MipLevels != 1 || description.Usage != D3D11_USAGE_IMMUTABLE)
    {
        std::printf("readback %s: texture is format %u, %u x %u, %u mips, usage %u; expected format %u, %u x %u\n",
                    what, unsigned(description.Format), description.Width, description.Height, description.MipLevels,
                    unsigned(description.Usage), unsigned(format), width, height);
        return false;
    }
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* staging = nullptr;
    if (FAILED(gRenderer->device->CreateTexture2D(&description, nullptr, &staging)))
    {
        std::printf("readback %s: no staging texture\n", what);
        return false;
    }
    LogCreated("stagingTexture");
    ID3D11DeviceContext* context = gRenderer->context;
    context->CopyResource(staging, texture);
    D3D11_MAPPED_SUBRESOURCE mapped;
    bool equal = false;
    if (FAILED(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped)))
        std::printf("readback %s: the staging texture does not map\n", what);
    else
    {
        const size_t rowBytes = size_t(width) * texelSize;
        uint32_t row = 0;
        while (row < height && std::memcmp(static_cast<const uint8_t*>(mapped.pData) + size_t(row) * mapped.RowPitch,
                                           expected.data() + row * rowBytes, rowBytes) == 0)
            ++row;
        equal = row == height;
        if (equal)
            std::printf("readback %s: %u x %u, rows of %zu bytes (pitch %u): equal\n", what, width, height, rowBytes,
                        mapped.RowPitch);
        else
            std::printf("readback %s: row %u of %u differs\n", what, row, height);
        context->Unmap(staging, 0);
    }
    ReleaseObject(staging, "stagingTexture");
    return equal;
}

// The textures of one compiled data file; 1 when the file is unusable, 3 when a texture differs.
int CheckFile(const char* path)
{
    FileBuffer file;
    if (!ReadWholeFile(file, path))
        return 1;
    const ResultCode result = ValidateDataFileHeader(file.data, uint64_t(file.size));
    if (result != kResultOkay)
    {
        ReportInvalidFile(path, result);
        return 1;
    }
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data);
    std::vector<uint8_t> curve(GetCurveTextureByteSize(header));
    std::vector<uint8_t> band(GetBandTextureByteSize(header));
    if (ReadCurveTexels(header, curve.data()) != kResultOkay || ReadBandTexels(header, band.data()) != kResultOkay)
    {
        std::printf("readback: %s: its texels do not expand\n", path);
        return 1;
    }
    // The demo's own loading step, which reads the file again and keeps only its records.
    LoadWorkspace work;
    FileBuffer kept;
    TextureSet textures;
    if (!ReadWholeFile(work.file, path) ||
        !CreateTexturesAndKeepRecords(work, path, 'HLF4', uint64_t(work.file.size), textures, kept))
        return 1;
    const bool floats = header->curveDescriptor.format == kTexelFormatFloat;
    char what[300];
    std::snprintf(what, sizeof(what), "%s curve (%s)", path, floats ? "float" : "half float");
    bool equal = ReadBackEqual(what, textures.curveTexture,
                               floats ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_R16G16B16A16_FLOAT,
                               header->curveDescriptor.width, header->curveDescriptor.height, floats ? 16 : 8, curve);
    std::snprintf(what, sizeof(what), "%s band", path);
    equal &= ReadBackEqual(what, textures.bandTexture, DXGI_FORMAT_R16G16_UINT, header->bandDescriptor.width,
                           header->bandDescriptor.height, 4, band);
    return equal ? 0 : 3;
}

// Made-up textures of 37 x 3 texels: half-float curve texels (no infinities or NaNs, whose bits
// a copy need not keep) and band texels with every bit pattern spread over the rows.
int CheckOddRows()
{
    constexpr uint32_t kWidth = 37;
    constexpr uint32_t kHeight = 3;
    std::vector<uint8_t> curve(kWidth * kHeight * 8);
    std::vector<uint8_t> band(kWidth * kHeight * 4);
    for (size_t i = 0; i < curve.size() / 2; ++i)
    {
        const uint16_t half = uint16_t((i * 7919u) & 0xFBFFu);
        std::memcpy(&curve[2 * i], &half, 2);
    }
    for (size_t i = 0; i < band.size(); ++i)
        band[i] = uint8_t(i * 151u + 7u);
    TextureSet textures;
    textures.Create(0, int32_t(kWidth), int32_t(kHeight), curve.data(), int32_t(kWidth), int32_t(kHeight), band.data());
    bool equal = ReadBackEqual("37-texel curve (half float)", textures.curveTexture, DXGI_FORMAT_R16G16B16A16_FLOAT,
                               kWidth, kHeight, 8, curve);
    equal &= ReadBackEqual("37-texel band", textures.bandTexture, DXGI_FORMAT_R16G16_UINT, kWidth, kHeight, 4, band);
    return equal ? 0 : 3;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int32_t width = 0;
    int32_t height = 0;
    HWND window = Test::OpenProbeWindow(instance, L"VornTextureReadback", ProbeWindowProc, &width, &height);
    Renderer* renderer = new Renderer(width, height);
    gRenderer = renderer;
    int status = 1;
    if (renderer->Init(instance, window))
    {
        status = CheckOddRows();
        for (int i = 1; i < __argc && status != 1; ++i)
        {
            const int fileStatus = CheckFile(__argv[i]);
            if (fileStatus != 0)
                status = fileStatus;
        }
        if (status == 0)
            std::printf("readback: every texture read back equal\n");
        renderer->Shutdown();
    }
    delete renderer;
    gRenderer = nullptr;
    DestroyWindow(window);
    UnregisterClassW(L"VornTextureReadback", instance);
    return status;
}
