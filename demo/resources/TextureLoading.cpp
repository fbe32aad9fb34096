/*
 * Reads a compiled data file's header and expands its curve and band textures for the font and
 * album loaders. ValidateLoadedFile runs first: it calls the caller's validator on the whole file
 * in work.file and obtains recordEnd. CreateTexturesAndKeepRecords then fills the workspace's
 * texel buffers from the header, creates the TextureSet from them, and copies the file's first
 * recordEnd bytes into the caller's buffer. ReportInvalidFile turns a failing ResultCode into the
 * text both steps report.
 */
#include "demo/resources/TextureLoading.h"

#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"

#include <cstdio>

namespace Vorn
{

void ReportInvalidFile(const char* path, ResultCode result)
{
    // ResultCodeText writes the code's text into this five-byte buffer. snprintf cuts the whole
    // reason to 256 bytes.
    char code[5];
    char reason[256];
    const char* message = ResultMessage(result);
    // The ": " separator is added only when the result has a message. An empty message leaves just
    // "...file (CODE)".
    std::snprintf(reason, sizeof reason, "the file is not a valid compiled data file (%s)%s%s", ResultCodeText(result, code),
                  message[0] != '\0' ? ": " : "", message);
    ReportLoadFailure(path, reason);
}

bool ValidateLoadedFile(const LoadWorkspace& work, const char* path, DataFileValidator validate, uint64_t* recordEnd)
{
    // The validator reads the whole buffer. recordEnd is only meaningful to callers when the
    // result is kResultOkay.
    const ResultCode result = validate(work.file.data, uint64_t(work.file.size), recordEnd);
    if (result == kResultOkay)
        return true;
    ReportInvalidFile(path, result);
    return false;
}

bool CreateTexturesAndKeepRecords(LoadWorkspace& work, const char* path, uint32_t halfFormat, uint64_t recordEnd,
                                  TextureSet& textureSet, FileBuffer& kept)
{
    // The header is read straight from the start of the buffer, so work.file must already have
    // passed ValidateLoadedFile.
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(work.file.data);
    const TextureDescriptor& curve = header->curveDescriptor;
    const TextureDescriptor& band = header->bandDescriptor;
    // The texel size follows the descriptor: a 'FLT4' texture has 16-byte texels whatever kind
    // of file holds it.
    if (!work.curveTexels.Reserve(GetCurveTextureByteSize(header)) ||
        !work.bandTexels.Reserve(GetBandTextureByteSize(header)))
    {
        ReportLoadFailure(path, "out of memory for its textures");
        return false;
    }
    ResultCode result = kResultOkay;
    // The band texels are read only after the curve texels succeed. result keeps the first failing
    // code, and that code is what gets reported.
    if ((result = ReadCurveTexels(header, work.curveTexels.data)) != kResultOkay ||
        (result = ReadBandTexels(header, work.bandTexels.data)) != kResultOkay)
    {
        ReportInvalidFile(path, result);
        return false;
    }
    // Only the curve descriptor's format decides the format, and the band texture is created with
    // the same one.
    const uint32_t format = curve.format == kTexelFormatFloat ? kTexelFormatFloat : halfFormat;
    textureSet.Create(format, int32_t(curve.width), int32_t(curve.height), work.curveTexels.data, int32_t(band.width),
                      int32_t(band.height), work.bandTexels.data);
    // The texels are read from the full buffer first and only then is the prefix copied. The copy
    // may stop before the texture data, since recordEnd marks only what the readers need
    // afterwards.
    if (!CopyFileStart(kept, work.file, int64_t(recordEnd)))
    {
        ReportLoadFailure(path, "out of memory");
        return false;
    }
    return true;
}

} // namespace Vorn
