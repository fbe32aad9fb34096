#pragma once
// Compiling Morvel texts into albums in memory for the compiler tests.
#include "AlbumFileCheck.h"

#include "base/ResultCode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

// An album stream's bytes in memory; refuses the call numbered failAt (0 = the first call).
struct MemorySink
{
    std::vector<uint8_t> bytes;
    int32_t calls = 0;
    int32_t failAt = -1;

    static bool Write(const void* data, uint32_t size, void* userData);
};

struct CompiledAlbum
{
    ResultCode result = 0;
    std::vector<uint8_t> file;   // as written
    CheckedAlbum album;          // read back when result is 0
    std::string problem;         // what the album reader found wrong; "" when sound
};

enum class AlbumMode
{
    kGlyphs,
    kPictures,
    kFloatPictures,
};

// The float[2] data of a polygon of count points round a circle of the given radius at the
// origin: count straight curves with short band lists.
std::string RingPoints(int32_t count, double radius);

// Parses the Morvel text (which must parse and resolve) and compiles it into an album.
CompiledAlbum CompileMorvelText(const std::string& text, AlbumMode mode, bool compress = true);

} // namespace Vorn
