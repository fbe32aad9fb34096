#include "demo/resources/TextureLoading.h"

#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"

#include <cstdio>
#include <cstdlib>

namespace Vorn
{

void ReportInvalidFile(const char* path, ResultCode result)
{
    char code[5];
    char reason[256];
    const char* message = ResultMessage(result);
    std::snprintf(reason, sizeof reason, "the file is not a valid compiled data file (%s)%s%s", ResultCodeText(result, code),
                  message[0] != '\0' ? ": " : "", message);
    ReportLoadFailure(path, reason);
}

bool CreateFileTextures(const FileBuffer& file, const char* path, uint32_t halfFormat, TextureSet& textureSet)
{
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data);
    const TextureDescriptor& curve = header->curveDescriptor;
    const TextureDescriptor& band = header->bandDescriptor;
    // The texel size follows the descriptor: a 'FLT4' texture has 16-byte texels whatever kind
    // of file holds it.
    void* curveTexels = std::malloc(size_t(GetCurveTextureByteSize(header)) + 1);
    void* bandTexels = std::malloc(size_t(GetBandTextureByteSize(header)) + 1);
    bool ok = curveTexels != nullptr && bandTexels != nullptr;
    if (!ok)
        ReportLoadFailure(path, "out of memory for its textures");
    ResultCode result = kResultOkay;
    if (ok && ((result = ReadCurveTexels(header, curveTexels)) != kResultOkay ||
               (result = ReadBandTexels(header, bandTexels)) != kResultOkay))
    {
        ReportInvalidFile(path, result);
        ok = false;
    }
    if (ok)
    {
        const uint32_t format = curve.format == kTexelFormatFloat ? kTexelFormatFloat : halfFormat;
        textureSet.Create(format, int32_t(curve.width), int32_t(curve.height), curveTexels, int32_t(band.width),
                          int32_t(band.height), bandTexels);
    }
    std::free(curveTexels);
    std::free(bandTexels);
    return ok;
}

} // namespace Vorn
