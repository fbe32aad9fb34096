#pragma once
// The two texel blocks of a compiled data file: their sizes and their reading, with LZ
// expansion of compressed blocks.
#include "renderer/DataFileHeader.h"

#include <cstdint>

namespace Vorn
{

// The curve texture's file offset.
uint32_t GetCurveTextureOffset(const DataFileHeader* file);

// width x height x (16 for 'FLT4', else 8); the validating load keeps this within 32 bits.
uint32_t GetCurveTextureByteSize(const DataFileHeader* file);

// width x height x 4.
uint32_t GetBandTextureByteSize(const DataFileHeader* file);

} // namespace Vorn
