#pragma once
// The step font and album files share: their two textures, expanded from the file, into a
// TextureSet.
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "base/errors/ResultCode.h"

#include <cstdint>

namespace Vorn
{

// Reports a validation failure of the file at path with the result's message.
void ReportInvalidFile(const char* path, ResultCode result);

// Reads the curve and band textures of file (which passed its validating load) into temporary
// texel buffers sized from the file's descriptors and creates textures from them: 'FLT4' when
// the curve descriptor says so, else halfFormat (the code passed for half-float texels). False,
// after reporting path, when memory runs out or a compressed block does not expand.
[[nodiscard]] bool CreateFileTextures(const FileBuffer& file, const char* path, uint32_t halfFormat,
                                      TextureSet& textureSet);

} // namespace Vorn
