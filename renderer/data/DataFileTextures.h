#pragma once
// The two texel blocks of a compiled data file: their sizes and their reading, with LZ
// expansion of compressed blocks.
#include "base/errors/ResultCode.h"
#include "renderer/data/DataFileHeader.h"

#include <cstdint>

namespace Vorn
{

// The curve texture's file offset.
uint32_t GetCurveTextureOffset(const DataFileHeader* file);

// width x height x (16 for 'FLT4', else 8); the validating load keeps this within 32 bits.
uint32_t GetCurveTextureByteSize(const DataFileHeader* file);

// width x height x 4.
uint32_t GetBandTextureByteSize(const DataFileHeader* file);

// Fills out (GetCurveTextureByteSize bytes) with the curve texture's uncompressed block: copied
// as stored, or expanded from its LZ block stream. file is the start of a whole file that
// passed its validating load. A stream that does not expand to exactly the texture's size
// fails with kResultTexelExpansion; out is then not a usable texture.
[[nodiscard]] ResultCode ReadCurveTexels(const DataFileHeader* file, void* out);

// The same for the band texture (GetBandTextureByteSize bytes).
[[nodiscard]] ResultCode ReadBandTexels(const DataFileHeader* file, void* out);

} // namespace Vorn
