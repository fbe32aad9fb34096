#pragma once
// The steps font and album files share: the buffers a run of loads reuses, the file read and
// checked, its two textures expanded into a TextureSet, and the records kept.
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "base/errors/ResultCode.h"

#include <cstdint>

namespace Vorn
{

// The buffers of one load: the whole file and its two textures expanded. A run of loads
// through one workspace (the scene's) reuses them, each grown to the largest load so far; they
// are freed with the workspace.
struct LoadWorkspace
{
    FileBuffer file;
    FileBuffer curveTexels;
    FileBuffer bandTexels;
};

// A validating loader of one kind of data file: on success recordEnd receives the end of what
// the readers use after the textures are made (ValidateFontFile, ValidateAlbumFile).
using DataFileValidator = ResultCode (*)(const void* file, uint64_t fileSize, uint64_t* recordEnd);

// Reports a validation failure of the file at path with the result's message.
void ReportInvalidFile(const char* path, ResultCode result);

// Checks the file read into work.file with validate and fills recordEnd. False, after
// reporting path, when the file is not valid.
[[nodiscard]] bool ValidateLoadedFile(const LoadWorkspace& work, const char* path, DataFileValidator validate,
                                      uint64_t* recordEnd);

// Reads the curve and band textures of work.file (which passed its validating load) into the
// workspace's texel buffers, sized from the file's descriptors, and creates textures from them:
// 'FLT4' when the curve descriptor says so, else halfFormat (the code passed for half-float
// texels). Then copies the file's first recordEnd bytes, all that is read of it from now on,
// into kept. False, after reporting path, when memory runs out or a compressed block does not
// expand.
[[nodiscard]] bool CreateTexturesAndKeepRecords(LoadWorkspace& work, const char* path, uint32_t halfFormat,
                                                uint64_t recordEnd, TextureSet& textureSet, FileBuffer& kept);

} // namespace Vorn
