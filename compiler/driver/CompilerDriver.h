#pragma once
// The run of vorn-compile: the command line, loading the input drawing, compiling the album
// (-o) and writing the drawing back as Morvel text (-g). Every message is one line on the
// message stream; a run ends with 0 on success and 1 on any error.
#include "base/files/DiskFile.h"

#include <cstdint>
#include <cstdio>

namespace Vorn
{

class MorvelDocument;

// What the command line asks for besides the document's three compile settings, which the
// options write into the document.
struct CompilerOptions
{
    const char* inputPath = nullptr;  // the last argument that is neither an option nor a value
    const char* albumPath = nullptr;  // -o
    const char* morvelPath = nullptr; // -g
    bool pictureMode = false;         // -pict
    bool floatTexels = false;         // -float (picture albums only)
    bool fontMode = false;            // -font
    bool compress = true;             // cleared by -no-compress
};

// An output file: the write callback notes the first failed or short write.
struct OutputFile
{
    DiskFile file;
    bool writeFailed = false;
};

// Sets flush-to-zero and denormals-are-zero (MXCSR bits 15 and 6) for the calling thread.
void SetFlushDenormalsToZero();

// Reads the options left to right (argv[0] is the program name). -poly-vertex-count,
// -poly-edge-factor and -max-band-count write the document's polyVertexCount, polyEdgeFactor
// (x when x > 0, else 0) and maxBandCount (clamped to 1..32). Returns null, or the message
// that ends the run at once: a numeric option without a value or with a value that is no
// literal of the structure text language.
const char* ScanOptions(int32_t argc, const char* const* argv, CompilerOptions* options, MorvelDocument* document);

// Reads the whole file into the document: a name longer than four characters ending in ".svg"
// (any letter case) through the SVG reader, any other through the Morvel parser, then resolves
// it. False when the file cannot be opened or read whole, holds a NUL byte, or does not parse or
// resolve; the message and the path, each on a line, have then been written to messages.
[[nodiscard]] bool LoadInputFile(const char* path, MorvelDocument* document, FILE* messages);

// The write callback of album streams and Morvel text buffers; userData is an OutputFile.
// True when all size bytes were written.
bool WriteToFile(const void* data, uint32_t size, void* userData);

// The whole run after start-up. Returns the exit code.
int32_t RunCompiler(int32_t argc, const char* const* argv, FILE* messages);

} // namespace Vorn
