#include "compiler/driver/CompilerDriver.h"

#include "base/structure/LiteralReaders.h"
#include "base/text/Text.h"
#include "compiler/typography/FontFromPictures.h"
#include "compiler/album/GlyphAlbum.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/morvel/MorvelStructure.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/album/PictureAlbum.h"
#include "compiler/svg/SvgReader.h"
#include "renderer/compile/CurveWorkspace.h"

#include <cstring>
#include <new>
#include <xmmintrin.h>

namespace Vorn
{

namespace
{

constexpr uint32_t kFlushToZero = 0x8000;      // MXCSR bit 15
constexpr uint32_t kDenormalsAreZero = 0x0040; // MXCSR bit 6

const char* const kNoInputFile = "Error: No input file name specified.";
const char* const kNoOutputFile = "Error: No output file name specified with -o option or -g option.";
const char* const kNoVertexCount = "Error: No polygon vertex count specified.";
const char* const kBadVertexCount = "Error: Invalid polygon vertex count syntax.";
const char* const kNoEdgeFactor = "Error: No polygon edge factor specified.";
const char* const kBadEdgeFactor = "Error: Invalid polygon edge factor syntax.";
const char* const kNoBandCount = "Error: No max band count specified.";
const char* const kBadBandCount = "Error: Invalid max band count syntax.";
const char* const kCannotOpenInput = "Error: Cannot open input file:";
const char* const kInvalidSvg = "Error: Invalid SVG input file:";
const char* const kInvalidMorvel = "Error: Invalid Morvel input file:";
const char* const kCannotCreateAlbum = "Error: Cannot create Vorn output file.";
const char* const kCannotWriteAlbum = "Error: Cannot write Vorn output file.";
const char* const kAlbumTooLarge = "Error: Album too large.";
const char* const kCannotCreateMorvel = "Error: Cannot create Morvel output file.";
const char* const kCannotWriteMorvel = "Error: Cannot write Morvel output file.";
const char* const kNoInputDirectory = "Error: No input directory name specified.";
const char* const kNoFontOutputFile = "Error: No output file name specified with -g option.";

void PrintLine(FILE* messages, const char* text)
{
    std::fputs(text, messages);
    std::fputc('\n', messages);
}

// A loader message followed by the path on a line of its own.
bool FailLoad(FILE* messages, const char* message, const char* path)
{
    PrintLine(messages, message);
    PrintLine(messages, path);
    return false;
}

bool IsSvgName(const char* path)
{
    int32_t length = TextLength(path);
    return length > 4 && path[length - 4] == '.' && TextEqualCaseless(path + length - 3, "svg");
}

// Reads the whole file into a NUL-terminated text. Null when it cannot be opened (*opened
// false) or read whole, or when it holds a NUL byte, which no text of either language contains.
char* ReadInputText(const char* path, bool* opened)
{
    DiskFile file;
    *opened = file.Open(path, kDiskFileRead) == kDiskFileOkay;
    if (!*opened)
        return nullptr;
    int64_t size = file.GetSize();
    if (size < 0 || size >= int64_t(UINT32_MAX))
        return nullptr;
    char* text = new (std::nothrow) char[size_t(size) + 1];
    if (!text)
        return nullptr;
    if ((size > 0 && file.Read(text, uint32_t(size)) != kDiskFileOkay) || std::memchr(text, 0, size_t(size)))
    {
        delete[] text;
        return nullptr;
    }
    text[size] = 0;
    return text;
}

// The options that set one of the document's compile settings from the next argument.
struct NumericOption
{
    const char* name;
    const char* missing; // the message when no argument follows
    const char* invalid; // the message when the argument is no literal of its type
};

enum : int32_t
{
    kPolyVertexCount,
    kPolyEdgeFactor,
    kMaxBandCount,
    kNumericOptionCount
};

const NumericOption kNumericOptions[kNumericOptionCount] = {
    {"poly-vertex-count", kNoVertexCount, kBadVertexCount},
    {"poly-edge-factor", kNoEdgeFactor, kBadEdgeFactor},
    {"max-band-count", kNoBandCount, kBadBandCount},
};

int32_t FindNumericOption(const char* name)
{
    for (int32_t i = 0; i < kNumericOptionCount; ++i)
        if (TextEqual(name, kNumericOptions[i].name))
            return i;
    return -1;
}

// Reads the value with the structure text language's literal reader (what follows the literal
// is not examined) and stores it; false when the text is no literal of the option's type.
bool StoreNumericOption(int32_t option, const char* text, MorvelDocument* document)
{
    char* cursor = const_cast<char*>(text);
    if (option == kPolyEdgeFactor)
    {
        float factor = 0.0f;
        if (LexFloat(&cursor, &factor) != kResultOkay)
            return false;
        // NaN fails the test and gives 0.
        document->polyEdgeFactor = factor > 0.0f ? factor : 0.0f;
        return true;
    }
    int32_t count = 0;
    if (LexInt32(&cursor, &count) != kResultOkay)
        return false;
    if (option == kPolyVertexCount)
        document->polyVertexCount = count;
    else
        document->maxBandCount = count < 1 ? 1 : (count > kMaxBandsPerAxis ? kMaxBandsPerAxis : count);
    return true;
}

// Writes the document as Morvel text to path; false after printing the message.
bool WriteMorvelOutput(MorvelDocument* document, const char* path, FILE* messages)
{
    OutputFile output;
    if (output.file.Open(path, kDiskFileCreate) != kDiskFileOkay)
    {
        PrintLine(messages, kCannotCreateMorvel);
        return false;
    }
    {
        MorvelTextBuffer buffer(&WriteToFile, &output);
        WriteMorvelFile(document, buffer);
    }
    output.file.Close();
    if (output.writeFailed)
    {
        PrintLine(messages, kCannotWriteMorvel);
        (void)DeleteDiskFile(path);
        return false;
    }
    return true;
}

// Compiles the document into the album file at path; false after printing the message, with
// no album file left behind.
bool WriteAlbumOutput(MorvelDocument* document, const CompilerOptions& options, FILE* messages)
{
    OutputFile output;
    if (output.file.Open(options.albumPath, kDiskFileCreate) != kDiskFileOkay)
    {
        PrintLine(messages, kCannotCreateAlbum);
        return false;
    }
    OutputStream stream = {&WriteToFile, &output, 0};
    ResultCode result = options.pictureMode
        ? CompilePictureAlbum(document, &stream, nullptr, options.floatTexels, options.compress)
        : CompileGlyphAlbum(document, &stream, nullptr, options.compress);
    output.file.Close();
    if (result == kResultOkay && !output.writeFailed)
        return true;
    PrintLine(messages, result == kResultAlbumWrite || output.writeFailed ? kCannotWriteAlbum : kAlbumTooLarge);
    (void)DeleteDiskFile(options.albumPath);
    return false;
}

// Font mode: the input names a directory of picture files, each loaded into a document of its
// own (files that fail are skipped after their message), built into one colour font in the
// main document and written as Morvel text.
int32_t RunFontMode(const CompilerOptions& options, MorvelDocument* document, FILE* messages)
{
    if (!options.inputPath)
    {
        PrintLine(messages, kNoInputDirectory);
        return 1;
    }
    if (!options.morvelPath)
    {
        PrintLine(messages, kNoFontOutputFile);
        return 1;
    }
    if (!BuildFontFromDirectory(options.inputPath, &LoadInputFile, document, messages))
        return 1;
    return WriteMorvelOutput(document, options.morvelPath, messages) ? 0 : 1;
}

} // namespace

void SetFlushDenormalsToZero()
{
    _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
}

const char* ScanOptions(int32_t argc, const char* const* argv, CompilerOptions* options, MorvelDocument* document)
{
    for (int32_t i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument[0] != '-')
        {
            options->inputPath = argument;
            continue;
        }
        const char* name = argument + 1;
        bool hasValue = i + 1 < argc;
        if (TextEqual(name, "o") || TextEqual(name, "g"))
        {
            if (hasValue)
                (name[0] == 'o' ? options->albumPath : options->morvelPath) = argv[++i];
        }
        else if (int32_t option = FindNumericOption(name); option >= 0)
        {
            if (!hasValue)
                return kNumericOptions[option].missing;
            if (!StoreNumericOption(option, argv[++i], document))
                return kNumericOptions[option].invalid;
        }
        else if (TextEqual(name, "pict"))
        {
            options->pictureMode = true;
        }
        else if (TextEqual(name, "float"))
        {
            options->floatTexels = true;
        }
        else if (TextEqual(name, "font"))
        {
            options->fontMode = true;
        }
        else if (TextEqual(name, "no-compress"))
        {
            options->compress = false;
        }
    }
    return nullptr;
}

bool LoadInputFile(const char* path, MorvelDocument* document, FILE* messages)
{
    bool opened = false;
    char* text = ReadInputText(path, &opened);
    if (!text)
        return FailLoad(messages, kCannotOpenInput, path);
    bool loaded;
    const char* failure;
    if (IsSvgName(path))
    {
        failure = kInvalidSvg;
        SvgReader reader;
        loaded = reader.ReadDocument(text, &document->root) && document->Resolve() == kResultOkay;
    }
    else
    {
        failure = kInvalidMorvel;
        loaded = document->ParseText(text) == kResultOkay;
    }
    delete[] text;
    return loaded || FailLoad(messages, failure, path);
}

bool WriteToFile(const void* data, uint32_t size, void* userData)
{
    OutputFile* output = static_cast<OutputFile*>(userData);
    if (output->file.Write(data, size) == kDiskFileOkay)
        return true;
    output->writeFailed = true;
    return false;
}

int32_t RunCompiler(int32_t argc, const char* const* argv, FILE* messages)
{
    MorvelDocument document;
    if (argc < 2)
    {
        PrintLine(messages, kNoInputFile);
        return 1;
    }
    CompilerOptions options;
    if (const char* message = ScanOptions(argc, argv, &options, &document))
    {
        PrintLine(messages, message);
        return 1;
    }
    if (options.fontMode)
        return RunFontMode(options, &document, messages);
    if (!options.inputPath)
    {
        PrintLine(messages, kNoInputFile);
        return 1;
    }
    if (!options.albumPath && !options.morvelPath)
    {
        PrintLine(messages, kNoOutputFile);
        return 1;
    }
    if (!LoadInputFile(options.inputPath, &document, messages))
        return 1;
    if (options.albumPath && !WriteAlbumOutput(&document, options, messages))
        return 1;
    if (options.morvelPath && !WriteMorvelOutput(&document, options.morvelPath, messages))
        return 1;
    return 0;
}

} // namespace Vorn
