#pragma once
// The validating load step of compiled data files. Every font and album file comes from disk
// and is untrusted: before any reader of this library looks at a file, one of these checks
// every offset, count, list word, glyph index, curve run, band location and texture size
// against the file size, in 64-bit arithmetic. A file that passes can be read in place by the
// readers (FontFile.h, DataFileTextures.h) and drawn by the layer and picture writers without
// any read outside it.
#include "base/errors/ResultCode.h"

#include <cstdint>

namespace Vorn
{

// Checks the header and the two texture descriptors: texture sizes within their limits and
// each texel block (stored or compressed) inside the file. The buffer must be 4-byte aligned.
[[nodiscard]] ResultCode ValidateDataFileHeader(const void* file, uint64_t fileSize);

// Checks the header and fonts 0 to fontCount - 1 of a font file: chunks, character map,
// glyph records (curve runs against the curve texture, band data against the band texture),
// every list word and the glyph indices that the tables name. When recordEnd is given it
// receives, on success, the end of the furthest record byte checked: the readers and writers
// read nothing of the file at or after it except the texel blocks, so a file whose texel
// blocks lie there may drop them once its textures are made.
[[nodiscard]] ResultCode ValidateFontFile(const void* file, uint64_t fileSize, int32_t fontCount = 1,
                                          uint64_t* recordEnd = nullptr);

// Checks the header and the album part of an album file: the layer records, every picture,
// its layer and mesh entries, mesh vertices and triangles. recordEnd as for font files.
[[nodiscard]] ResultCode ValidateAlbumFile(const void* file, uint64_t fileSize, uint64_t* recordEnd = nullptr);

} // namespace Vorn
