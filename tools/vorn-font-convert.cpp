// Development tool: converts a TrueType or OpenType font into a compiled font file that the
// viewer and the text engine read.
//
//   vorn-font-convert input.ttf output.vorn [-poly-vertex-count n] [-poly-edge-factor x]
//                     [-max-band-count n] [-compress]
#include "base/files/DiskFile.h"
#include "base/structure/LiteralReaders.h"
#include "tools/fonts/FontConvert.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

void PrintUsage()
{
    std::printf("Usage: vorn-font-convert input.ttf output.vorn [-poly-vertex-count n] [-poly-edge-factor x]\n"
                "                         [-max-band-count n] [-compress]\n");
}

// Reads the literal after an option into value; false when it is missing or malformed.
template <typename T>
bool ReadOption(int argc, char** argv, int* i, T* value)
{
    if (*i + 1 >= argc)
        return false;
    char* cursor = argv[++*i];
    if constexpr (sizeof(T) == 4 && T(0.5) != T(0))
        return Vorn::LexFloat(&cursor, value) == Vorn::kResultOkay;
    else
        return Vorn::LexInt32(&cursor, value) == Vorn::kResultOkay;
}

std::string TagText(uint32_t tag)
{
    return std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
}

} // namespace

int main(int argc, char** argv)
{
    const char* paths[2] = {nullptr, nullptr};
    int pathCount = 0;
    Vorn::FontConvertSettings settings;
    for (int i = 1; i < argc; ++i)
    {
        bool good = true;
        if (std::strcmp(argv[i], "-poly-vertex-count") == 0)
            good = ReadOption(argc, argv, &i, &settings.polygonVertexCount);
        else if (std::strcmp(argv[i], "-poly-edge-factor") == 0)
            good = ReadOption(argc, argv, &i, &settings.polygonEdgeFactor);
        else if (std::strcmp(argv[i], "-max-band-count") == 0)
            good = ReadOption(argc, argv, &i, &settings.maxBandCount);
        else if (std::strcmp(argv[i], "-compress") == 0)
            settings.compressTexels = true;
        else if (pathCount < 2 && argv[i][0] != '-')
            paths[pathCount++] = argv[i];
        else
            good = false;
        if (!good)
        {
            std::printf("Error: bad argument \"%s\".\n", argv[i]);
            PrintUsage();
            return 1;
        }
    }
    if (pathCount != 2)
    {
        PrintUsage();
        return 1;
    }

    std::vector<uint8_t> file;
    Vorn::FontConvertReport report;
    std::string error;
    if (!Vorn::ConvertFont(paths[0], settings, &file, &report, &error))
    {
        std::printf("Error: %s.\n", error.c_str());
        return 1;
    }
    std::fputs(report.warnings.c_str(), stdout);
    Vorn::DiskFile out;
    if (out.Open(paths[1], Vorn::kDiskFileCreate) != Vorn::kDiskFileOkay ||
        out.Write(file.data(), uint32_t(file.size())) != Vorn::kDiskFileOkay)
    {
        std::printf("Error: cannot write %s.\n", paths[1]);
        return 1;
    }
    std::string chunks;
    for (uint32_t tag : report.chunkTags)
        chunks += " " + TagText(tag);
    std::printf("%s: %d glyphs (%d with outlines, %lld curves, %d cubic segments converted), %d codes, "
                "%d kern pairs (%d dropped), chunks%s; %zu bytes\n",
        paths[1], report.glyphCount, report.outlineGlyphs, static_cast<long long>(report.curveCount),
        report.cubicSegments, report.mappedCodes, report.kernPairs, report.droppedKernPairs, chunks.c_str(),
        file.size());
    return 0;
}
