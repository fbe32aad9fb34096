// Development tool: converts a TrueType or OpenType font (also a face of a collection, WOFF
// and WOFF2) into a compiled font file that the viewer and the text engine read. See
// PrintUsage for the command line; the viewer's data script relies on it staying as it is.
#include "base/files/DiskFile.h"
#include "base/structure/LiteralReaders.h"
#include "base/text/Utf8.h"
#include "tools/fonts/FontConvert.h"
#include "tools/fonts/OtfReader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Prints to stdout, both for --help (exit 0) and after a bad argument or a wrong path count (exit
// 1).
void PrintUsage()
{
    std::printf(
        "Usage: vorn-font-convert INPUT OUTPUT [options]\n"
        "Converts the TrueType or OpenType font INPUT (.ttf, .otf, .ttc, .woff, .woff2) into the\n"
        "compiled font file OUTPUT: outlines, advances, character map, metric chunks, and the\n"
        "layout the text engine reads (GSUB substitutions and rules, GPOS or 'kern' kerning, GPOS\n"
        "anchors, GDEF marks and carets, COLR/CPAL colour layers). Prints what it carried and\n"
        "what the compiled format cannot carry.\n"
        "Options:\n"
        "  --face N              face N of a font collection (default 0)\n"
        "  --subset TEXT         keep only the characters of the UTF-8 TEXT (and every glyph their\n"
        "                        substitutions reach); may be given with --subset-file\n"
        "  --subset-file FILE    keep only the characters of the UTF-8 text file FILE\n"
        "  --add-space           map U+0020 to an added empty glyph when the font maps none\n"
        "                        (advance: U+2003's, or half an em)\n"
        "  --compress            store the texel blocks LZ-compressed\n"
        "  --poly-vertex-count N bounding polygons of up to N vertices (0: none; default 4)\n"
        "  --poly-edge-factor X  polygon edge factor (default 1)\n"
        "  --max-band-count N    bands per axis, 1 to 32 (default 32)\n"
        "  --help                this text\n"
        "The single-dash forms -compress, -poly-vertex-count, -poly-edge-factor and -max-band-count\n"
        "are accepted too. Exit code 0 on success, 1 on any error.\n");
}

// Reads the literal after an option into value; false when it is missing or malformed.
template <typename T>
bool ReadOption(int argc, char** argv, int* i, T* value)
{
    // A value option as the last argument has nothing to read, and the option counts as bad.
    if (*i + 1 >= argc)
        return false;
    // Moves the caller's index onto the literal, so the main loop's ++i continues after it.
    char* cursor = argv[++*i];
    // Chosen at compile time: a 4-byte type in which 0.5 does not truncate to 0 is lexed as a
    // float, and every other type as a 32-bit integer.
    if constexpr (sizeof(T) == 4 && T(0.5) != T(0))
        return Vorn::LexFloat(&cursor, value) == Vorn::kResultOkay;
    else
        return Vorn::LexInt32(&cursor, value) == Vorn::kResultOkay;
}

// Appends one code per decoded sequence, in text order, and keeps duplicates; the pointer advances
// by the length DecodeUtf8 returns.
void AddCodePoints(const std::string& text, std::vector<uint32_t>* codes)
{
    const char* p = text.c_str();
    while (*p != 0)
    {
        uint32_t code = 0;
        p += Vorn::DecodeUtf8(p, code);
        codes->push_back(code);
    }
}

bool ReadTextFile(const char* path, std::string* text)
{
    Vorn::DiskFile file;
    if (file.Open(path, Vorn::kDiskFileRead) != Vorn::kDiskFileOkay)
        return false;
    const int64_t size = file.GetSize();
    // A negative size means GetSize failed; the 1 << 30 byte cap keeps the size within the
    // uint32_t read below.
    if (size < 0 || size > (int64_t(1) << 30))
        return false;
    text->assign(size_t(size), '\0');
    // An empty file gives an empty text without calling Read, and so adds no codes.
    return size == 0 || file.Read(text->data(), uint32_t(size)) == Vorn::kDiskFileOkay;
}

// "-name" and "--name" both name an option.
bool IsOption(const char* arg, const char* name)
{
    // For "--face" and "face", the first strcmp sees "-face" and fails, and the second sees "face"
    // and matches; a bare "-" matches nothing.
    return arg[0] == '-' && (std::strcmp(arg + 1, name) == 0 || (arg[1] == '-' && std::strcmp(arg + 2, name) == 0));
}

std::string TagList(const std::vector<uint32_t>& tags)
{
    std::string list;
    for (uint32_t tag : tags)
        list += (list.empty() ? "" : " ") + Vorn::TagText(tag);
    // Gives "none" for an empty list, so the printed feature lines never end blank.
    return list.empty() ? "none" : list;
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
        // Arguments are handled in order, so a bad argument before --help exits with 1 before help
        // is reached.
        if (IsOption(argv[i], "help"))
        {
            PrintUsage();
            return 0;
        }
        // Failed or out-of-range literals set good to false; a negative --face is rejected after
        // it is read.
        if (IsOption(argv[i], "poly-vertex-count"))
            good = ReadOption(argc, argv, &i, &settings.polygonVertexCount);
        else if (IsOption(argv[i], "poly-edge-factor"))
            good = ReadOption(argc, argv, &i, &settings.polygonEdgeFactor);
        else if (IsOption(argv[i], "max-band-count"))
            good = ReadOption(argc, argv, &i, &settings.maxBandCount);
        else if (IsOption(argv[i], "compress"))
            settings.compressTexels = true;
        else if (IsOption(argv[i], "face"))
            good = ReadOption(argc, argv, &i, &settings.faceIndex) && settings.faceIndex >= 0;
        else if (IsOption(argv[i], "add-space"))
            settings.addSpace = true;
        else if (IsOption(argv[i], "subset") && i + 1 < argc)
            AddCodePoints(argv[++i], &settings.subset);
        else if (IsOption(argv[i], "subset-file") && i + 1 < argc)
        {
            std::string text;
            // The index moves past the file name before the read, so the error below prints that
            // name.
            good = ReadTextFile(argv[++i], &text);
            if (!good)
            {
                // This error exits at once with its own message and no usage text.
                std::printf("Error: cannot read the subset file %s.\n", argv[i]);
                return 1;
            }
            AddCodePoints(text, &settings.subset);
        }
        else if (pathCount < 2 && argv[i][0] != '-')
            paths[pathCount++] = argv[i];
        else
            good = false;
        // A trailing --subset or --subset-file with nothing after it reaches the last branch and
        // is reported here, as are unknown options and a third path.
        if (!good)
        {
            std::printf("Error: bad argument \"%s\".\n", argv[i]);
            PrintUsage();
            return 1;
        }
    }
    // Exactly two paths are needed: the input first, then the output.
    if (pathCount != 2)
    {
        PrintUsage();
        return 1;
    }

    // The time covers conversion and writing, not argument parsing.
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> file;
    Vorn::FontConvertReport report;
    std::string error;
    // On failure the output file is not opened.
    if (!Vorn::ConvertFont(paths[0], settings, &file, &report, &error))
    {
        std::printf("Error: %s.\n", error.c_str());
        return 1;
    }
    // Warnings are printed before the write, so they appear even when writing fails.
    std::fputs(report.warnings.c_str(), stdout);
    Vorn::DiskFile out;
    if (out.Open(paths[1], Vorn::kDiskFileCreate) != Vorn::kDiskFileOkay ||
        out.Write(file.data(), uint32_t(file.size())) != Vorn::kDiskFileOkay)
    {
        std::printf("Error: cannot write %s.\n", paths[1]);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string chunks;
    // Each tag gets a leading space, so the summary reads "chunks T1 T2" right after the word.
    for (uint32_t tag : report.chunkTags)
        chunks += " " + Vorn::TagText(tag);
    const Vorn::LayoutReport& layout = report.layout;
    std::printf("%s: %d glyphs of %d (%d with outlines, %lld curves, %d cubic segments converted), %d codes%s, "
                "chunks%s; %zu bytes in %.2f s\n",
                paths[1], report.glyphCount, report.sourceGlyphs, report.outlineGlyphs,
                static_cast<long long>(report.curveCount), report.cubicSegments, report.mappedCodes,
                report.addedSpace ? " (U+0020 added)" : "", chunks.c_str(), file.size(), seconds);
    // Kern pairs are labelled as coming from the 'kern' table when legacyKerning is set, and from
    // GPOS otherwise.
    std::printf("  layout: %d substitutions, %d sequence rules, %d decompositions, %d kern pairs (%s), "
                "%d base and %d mark anchors (%d stacked-mark classes), %d caret lists, %d colour glyphs of %d "
                "layers\n",
                layout.substitutionEntries, layout.sequenceRules, layout.decompositions, layout.kernPairs,
                report.legacyKerning ? "'kern' table" : "GPOS", layout.baseAnchors, layout.markAnchors,
                layout.stackedMarkClasses, layout.caretLists, layout.colorGlyphs, layout.colorLayers);
    std::printf("  features carried: %s\n", TagList(layout.carriedFeatures).c_str());
    std::printf("  features with no counterpart: %s\n", TagList(layout.uncarriedFeatures).c_str());
    // One line per damaged table, then one per dropped reason with its count.
    for (const std::string& table : layout.damagedTables)
        std::printf("  damaged: %s\n", table.c_str());
    for (const auto& [reason, count] : layout.dropped)
        std::printf("  not carried: %lld %s\n", static_cast<long long>(count), reason.c_str());
    return 0;
}
