// The vorn-compile command line: every option, every message with its exit code, the input
// loader's refusals and the removal of partial output files.
#include "compiler/album/AlbumTestSupport.h"

#include "compiler/driver/CompilerDriver.h"
#include "compiler/morvel/MorvelDocument.h"
#include "renderer/data/DataFileValidate.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace Vorn
{
namespace
{

// Valid Morvel text: a 200 by 100 canvas, a layer with a red filled rectangle and a layer with a
// filled and stroked triangle; InputNamesPickTheReader also writes it under ".svg" names to see
// which reader takes it.
const char kDrawing[] =
    "Canvas {Range {float[2] {{0, 200}, {0, 100}}}}\n"
    "Layer {Rect {Fill {Color {float[3] {{1, 0, 0}}}} float[2] {{10, 10}, {90, 60}}}}\n"
    "Layer {Polygon {Fill {} Stroke {float {2}} float[2] {{0, 0}, {100, 0}, {50, 80}}}}\n";

// A scratch directory with the test's input files, removed afterwards.
class CompilerDriverTest : public ::testing::Test
{
protected:
    // Absolute path filled in by mkdtemp; every "@" name in Run and in the expected messages is
    // resolved against it.
    std::string directory;

    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place and needs a writable, zero-terminated
        // buffer, hence the vector copy with its pushed zero.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/vorn-compile-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        directory = buffer.data();
        WriteFile("good.mvl", kDrawing);
        // The Layer's brace is never closed, so the text does not parse and the driver reports an
        // invalid Morvel file.
        WriteFile("bad.mvl", "Layer {Rect {float[2] {{0, 0}, {1, 1}}}");
        // Balanced text whose Rect carries two Fill structures; the driver still refuses it as
        // invalid Morvel, so refusals beyond brace syntax reach the same message.
        WriteFile("resolve.mvl", "Rect {Fill {} Fill {} float[2] {{0, 0}, {1, 1}}}");
        // The explicit length 17 keeps the zero byte between the two Layers; built from the
        // literal alone, the string would stop at it. The loader refuses such input as unopenable
        // rather than parsing up to the zero.
        WriteFile("nul.mvl", std::string("Layer {}\0Layer {}", 17));
        // Mixed-case extension holding SVG text that the Morvel parser would refuse, so a run
        // without a Morvel message shows that the name alone chose the SVG reader.
        WriteFile("x.SvG", "<svg width=\"10\" height=\"10\"></svg>");
        // 9000 straight curves in one fill: more than one glyph or fill layer may hold.
        std::string big = "Polygon {Fill {} " + RingPoints(9000, 1) + "}";
        // Used by the "Album too large" cases and by the size-limit test, where its Morvel text
        // outgrows 4096 bytes.
        WriteFile("big.mvl", big);
    }

    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string PathOf(const std::string& name) const { return directory + "/" + name; }

    void WriteFile(const std::string& name, const std::string& text) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any run reads it; binary mode keeps every byte, the zero byte included.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

    // Runs the compiler on the arguments (a leading "@" names a file of the scratch
    // directory) and returns its messages; *code receives the exit code.
    std::string Run(std::vector<std::string> arguments, int32_t* code) const
    {
        // Element zero takes the place of the program name, as on a real command line.
        std::vector<const char*> argv = {"vorn-compile"};
        for (std::string& argument : arguments)
        {
            // Example: "@good.mvl" becomes directory + "/good.mvl"; a bare "@" becomes directory +
            // "/", the directory itself.
            if (!argument.empty() && argument[0] == '@')
                argument = PathOf(argument.substr(1));
            // The pointer stays valid through RunCompiler because arguments is this call's own
            // copy and is not resized after this loop.
            argv.push_back(argument.c_str());
        }
        // A temporary file collects the messages, so each run's text can be read back whole.
        FILE* messages = std::tmpfile();
        *code = RunCompiler(int32_t(argv.size()), argv.data(), messages);
        // After the writes the position sits at the end, so ftell gives the message length; rewind
        // goes back to the start, and resize trims the string if fewer bytes come back.
        std::string text(size_t(std::ftell(messages)), '\0');
        std::rewind(messages);
        size_t read = std::fread(text.data(), 1, text.size(), messages);
        text.resize(read);
        std::fclose(messages);
        return text;
    }
};

TEST_F(CompilerDriverTest, MessagesAndExitCodes)
{
    // The cases show these rules: option errors are reported in argument order before any input is
    // opened, an option that takes a value counts as missing when it comes last, "99999999999" is
    // refused as a count, and with -font only the -g path is required.
    const struct
    {
        std::vector<std::string> arguments;
        std::string messages; // "@" stands for the scratch directory
        int32_t code;
    } cases[] = {
        {{}, "Error: No input file name specified.\n", 1},
        {{"-o"}, "Error: No input file name specified.\n", 1},
        {{"-o", "@a.vorn", "-pict"}, "Error: No input file name specified.\n", 1},
        {{"@good.mvl"}, "Error: No output file name specified with -o option or -g option.\n", 1},
        {{"@good.mvl", "-o"}, "Error: No output file name specified with -o option or -g option.\n", 1},
        {{"@good.mvl", "-g"}, "Error: No output file name specified with -o option or -g option.\n", 1},
        {{"-poly-vertex-count"}, "Error: No polygon vertex count specified.\n", 1},
        {{"@good.mvl", "-o", "@a.vorn", "-poly-vertex-count"}, "Error: No polygon vertex count specified.\n", 1},
        {{"-poly-vertex-count", "four"}, "Error: Invalid polygon vertex count syntax.\n", 1},
        {{"-poly-vertex-count", "99999999999"}, "Error: Invalid polygon vertex count syntax.\n", 1},
        {{"-poly-edge-factor"}, "Error: No polygon edge factor specified.\n", 1},
        {{"-poly-edge-factor", "abc"}, "Error: Invalid polygon edge factor syntax.\n", 1},
        {{"-max-band-count"}, "Error: No max band count specified.\n", 1},
        {{"-max-band-count", "x"}, "Error: Invalid max band count syntax.\n", 1},
        // Option messages come in argument order, before the input is looked at.
        {{"-max-band-count", "x", "-poly-vertex-count"}, "Error: Invalid max band count syntax.\n", 1},
        {{"@missing.mvl", "-g", "@out.mvl"}, "Error: Cannot open input file:\n@/missing.mvl\n", 1},
        {{"@bad.mvl", "-o", "@a.vorn", "-g", "@out.mvl"}, "Error: Invalid Morvel input file:\n@/bad.mvl\n", 1},
        {{"@resolve.mvl", "-g", "@out.mvl"}, "Error: Invalid Morvel input file:\n@/resolve.mvl\n", 1},
        {{"@nul.mvl", "-g", "@out.mvl"}, "Error: Cannot open input file:\n@/nul.mvl\n", 1},
        // A directory is no file to read.
        {{"@", "-g", "@out.mvl"}, "Error: Cannot open input file:\n@/\n", 1},
        {{"@good.mvl", "-o", "@no/such/dir.vorn"}, "Error: Cannot create Vorn output file.\n", 1},
        {{"@good.mvl", "-g", "@no/such/dir.mvl"}, "Error: Cannot create Morvel output file.\n", 1},
        {{"@big.mvl", "-o", "@a.vorn", "-g", "@out.mvl"}, "Error: Album too large.\n", 1},
        {{"@big.mvl", "-pict", "-o", "@a.vorn"}, "Error: Album too large.\n", 1},
        {{"-font"}, "Error: No input directory name specified.\n", 1},
        {{"-font", "@", "-o", "@a.vorn"}, "Error: No output file name specified with -g option.\n", 1},
        {{"@good.mvl", "-o", "@a.vorn"}, "", 0},
        {{"@good.mvl", "-g", "@out.mvl"}, "", 0},
        {{"@good.mvl", "-pict", "-float", "-no-compress", "-o", "@a.vorn", "-g", "@out.mvl"}, "", 0},
        // Options outside the table are ignored, a lone dash too; -g as the last argument is dropped.
        {{"-v", "-", "@good.mvl", "-O", "-o", "@a.vorn", "-g"}, "", 0},
    };
    for (const auto& c : cases)
    {
        // The previous case's outputs are removed first, so the existence checks below judge this
        // case alone.
        std::filesystem::remove(PathOf("a.vorn"));
        std::filesystem::remove(PathOf("out.mvl"));
        int32_t code = -1;
        std::string messages = Run(c.arguments, &code);
        std::string expected = c.messages;
        // Each "@" becomes the scratch path. The next search starts past the inserted text, so an
        // "@" inside the directory name is not replaced again. Example: "@/bad.mvl" becomes the
        // directory followed by "/bad.mvl".
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + directory.size()))
            expected.replace(at, 1, directory);
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(messages, expected) << line;
        EXPECT_EQ(code, c.code) << line;
        // Every case with a non-zero exit code must leave neither output file behind.
        if (c.code != 0)
        {
            EXPECT_FALSE(Exists("a.vorn")) << line;
            EXPECT_FALSE(Exists("out.mvl")) << line;
        }
    }
}

TEST_F(CompilerDriverTest, FontModeSkipsFilesThatDoNotLoad)
{
    // A directory of pictures named by code points, two of which are no pictures: their loader
    // messages come out, the font is built from the rest and written; -o and -pict do nothing.
    const std::string pictures = std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fontpictures";
    int32_t code = 1;
    // -o and -pict are passed to show that font mode ignores them; a.vorn must stay absent.
    std::string messages = Run({"-font", pictures, "-g", "@font.txt", "-o", "@a.vorn", "-pict"}, &code);
    EXPECT_EQ(code, 0);
    // Each refusal is looked for anywhere in the messages, so the order in which the directory is
    // listed does not matter.
    EXPECT_NE(messages.find("Error: Invalid SVG input file:\n" + pictures + "/46.svg\n"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Error: Invalid Morvel input file:\n" + pictures + "/notes.txt\n"), std::string::npos)
        << messages;
    EXPECT_FALSE(Exists("a.vorn"));
    std::ifstream in(PathOf("font.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind at position 0 can match only at the start, so this checks that the text begins with
    // the Morvel header line.
    EXPECT_EQ(text.rfind("// Morvel", 0), 0u);
    EXPECT_NE(text.find("Font"), std::string::npos);
    // The font's Morvel file cannot be created.
    EXPECT_EQ(Run({"-font", pictures, "-g", "@no/such/dir.txt"}, &code).substr(messages.size()),
        "Error: Cannot create Morvel output file.\n");
    EXPECT_EQ(code, 1);
}

// Every sample of the repository compiles into sound glyph and picture albums, and its Morvel
// text compiles into the same albums again.
TEST_F(CompilerDriverTest, SamplesCompile)
{
    // The count keeps a moved or empty samples directory from letting the test pass with nothing
    // checked.
    int32_t samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VORN_SOURCE_DIR) + "/samples"))
    {
        // Directories hold the pictures of colour fonts, compiled by the font mode test.
        if (!entry.is_regular_file())
            continue;
        const std::string input = entry.path().string();
        for (const char* mode : {"-o", "-pict"})
        {
            // The first run writes the album and its Morvel text; the second compiles only that
            // text, so byte-equal albums show the text carries everything the album needs.
            std::vector<std::string> first = {input, "-o", "@a.vorn", "-g", "@again.txt"};
            std::vector<std::string> second = {"@again.txt", "-o", "@b.vorn"};
            if (std::string(mode) == "-pict")
            {
                first.push_back("-pict");
                second.push_back("-pict");
            }
            int32_t code = 1;
            EXPECT_EQ(Run(first, &code), "") << input;
            EXPECT_EQ(code, 0) << input;
            std::vector<uint8_t> album = ReadWholeFile(PathOf("a.vorn"));
            CheckedAlbum checked;
            // CheckAlbumFile returns an empty string when the album passes; the renderer's own
            // validator must accept the same bytes.
            EXPECT_EQ(CheckAlbumFile(album, &checked), "") << input;
            EXPECT_EQ(ValidateAlbumFile(album.data(), album.size()), kResultOkay) << input;
            EXPECT_EQ(Run(second, &code), "") << input;
            EXPECT_EQ(ReadWholeFile(PathOf("b.vorn")), album) << input << " " << mode;
        }
        ++samples;
    }
    EXPECT_GE(samples, 4);
}

// Unlike the failing cases of MessagesAndExitCodes, a Morvel file that cannot be created leaves
// the album in place, and that album is still sound, although the exit code is 1.
TEST_F(CompilerDriverTest, AlbumStaysWhenTheMorvelFileCannotBeCreated)
{
    int32_t code = 0;
    std::string messages = Run({"@good.mvl", "-o", "@a.vorn", "-g", "@no/such/dir.mvl"}, &code);
    EXPECT_EQ(messages, "Error: Cannot create Morvel output file.\n");
    EXPECT_EQ(code, 1);
    CheckedAlbum album;
    EXPECT_EQ(CheckAlbumFile(ReadWholeFile(PathOf("a.vorn")), &album), "");
}

// The cases show defaults of vertex count 4, edge factor 1 and band count 32. Band counts are
// clamped to 1 through 32, negative and NaN edge factors become 0, vertex counts are not clamped,
// and a hexadecimal value for the float option is read as its bit pattern, so "0x40000000" gives
// 2.
TEST_F(CompilerDriverTest, NumericOptionsSetTheDocument)
{
    const struct
    {
        const char* option;
        const char* value;
        int32_t vertexCount;
        float edgeFactor;
        int32_t bandCount;
    } cases[] = {
        {"-max-band-count", "0", 4, 1.0f, 1},
        {"-max-band-count", "-7", 4, 1.0f, 1},
        {"-max-band-count", "100", 4, 1.0f, 32},
        {"-max-band-count", "0x10", 4, 1.0f, 16},
        {"-max-band-count", "0b101", 4, 1.0f, 5},
        {"-max-band-count", "1_2", 4, 1.0f, 12},
        {"-max-band-count", "7px", 4, 1.0f, 7}, // text after the literal is not examined
        {"-poly-vertex-count", "-3", -3, 1.0f, 32},
        {"-poly-vertex-count", "0o17", 15, 1.0f, 32},
        {"-poly-vertex-count", "'ab'", 0x6162, 1.0f, 32},
        {"-poly-edge-factor", "-2.5", 4, 0.0f, 32},
        {"-poly-edge-factor", "0.25", 4, 0.25f, 32},
        {"-poly-edge-factor", "1.5e1", 4, 15.0f, 32},
        {"-poly-edge-factor", "0x7FC00000", 4, 0.0f, 32}, // NaN
        {"-poly-edge-factor", "0x40000000", 4, 2.0f, 32},
    };
    for (const auto& c : cases)
    {
        MorvelDocument document;
        CompilerOptions options;
        // A positional name that follows a numeric option's value must still become the input
        // path.
        const char* argv[] = {"vorn-compile", c.option, c.value, "in.mvl"};
        EXPECT_EQ(ScanOptions(4, argv, &options, &document), nullptr) << c.option << " " << c.value;
        EXPECT_EQ(document.polyVertexCount, c.vertexCount) << c.value;
        EXPECT_EQ(document.polyEdgeFactor, c.edgeFactor) << c.value;
        EXPECT_EQ(document.maxBandCount, c.bandCount) << c.value;
        EXPECT_STREQ(options.inputPath, "in.mvl");
    }
}

// The cases show that the last positional name wins, a repeated -o keeps its last value, -g takes
// the next argument even when that is "-o", a trailing -o keeps the earlier value, and options
// match only with exact spelling and case.
TEST_F(CompilerDriverTest, FlagsAndPaths)
{
    const struct
    {
        std::vector<const char*> arguments;
        // Fields in aggregate order: inputPath, albumPath, morvelPath, pictureMode, floatTexels,
        // fontMode, compress; compress stays on unless -no-compress is given.
        CompilerOptions expected;
    } cases[] = {
        {{}, {}},
        {{"a.svg", "b.txt", "-g", "out.txt"}, {"b.txt", nullptr, "out.txt", false, false, false, true}},
        {{"-pict", "-float", "-font", "-no-compress", "-pict"}, {nullptr, nullptr, nullptr, true, true, true, false}},
        {{"-o", "x", "-o", "y", "-g", "-o"}, {nullptr, "y", "-o", false, false, false, true}},
        {{"-o", "a", "-o"}, {nullptr, "a", nullptr, false, false, false, true}},
        {{"-PICT", "-Float", "--no-compress", "-nocompress"}, {}},
    };
    for (const auto& c : cases)
    {
        MorvelDocument document;
        CompilerOptions options;
        std::vector<const char*> argv = {"vorn-compile"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(ScanOptions(int32_t(argv.size()), argv.data(), &options, &document), nullptr);
        auto same = [](const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); };
        EXPECT_TRUE(same(options.inputPath, c.expected.inputPath));
        EXPECT_TRUE(same(options.albumPath, c.expected.albumPath));
        EXPECT_TRUE(same(options.morvelPath, c.expected.morvelPath));
        EXPECT_EQ(options.pictureMode, c.expected.pictureMode);
        EXPECT_EQ(options.floatTexels, c.expected.floatTexels);
        EXPECT_EQ(options.fontMode, c.expected.fontMode);
        EXPECT_EQ(options.compress, c.expected.compress);
    }
}

TEST_F(CompilerDriverTest, InputNamesPickTheReader)
{
    // ".svg" in any letter case after at least one more character goes to the SVG reader; a
    // whole name of those four characters is Morvel text.
    std::filesystem::path previous = std::filesystem::current_path();
    // Relative names make the first file's name exactly ".svg".
    std::filesystem::current_path(directory);
    WriteFile(".svg", kDrawing);
    WriteFile("y.svg", kDrawing);
    int32_t code = 0;
    // A name that is only ".svg" is read as Morvel, so the Morvel drawing succeeds.
    EXPECT_EQ(Run({".svg", "-g", "out.mvl"}, &code), "");
    EXPECT_EQ(code, 0);
    // "y.svg" goes to the SVG reader, which refuses the Morvel drawing; the message quotes the
    // name as it was given.
    EXPECT_EQ(Run({"y.svg", "-g", "out.mvl"}, &code), "Error: Invalid SVG input file:\ny.svg\n");
    // SVG text that the Morvel parser would refuse.
    EXPECT_EQ(Run({"x.SvG", "-g", "out.mvl"}, &code).find("Morvel"), std::string::npos);
    // The working directory belongs to the whole process, so it is set back before the scratch
    // directory is removed.
    std::filesystem::current_path(previous);
}

// Only -pict together with -float gives FLT4 curve texels; -float alone leaves a glyph album at
// HLF4.
TEST_F(CompilerDriverTest, FloatTexelsOnlyInPictureAlbums)
{
    const struct
    {
        std::vector<std::string> arguments;
        uint32_t format;
    } cases[] = {
        {{"@good.mvl", "-o", "@a.vorn"}, 'HLF4'},
        {{"@good.mvl", "-float", "-o", "@a.vorn"}, 'HLF4'},
        {{"@good.mvl", "-pict", "-o", "@a.vorn"}, 'HLF4'},
        {{"@good.mvl", "-pict", "-float", "-o", "@a.vorn"}, 'FLT4'},
    };
    for (const auto& c : cases)
    {
        int32_t code = 1;
        EXPECT_EQ(Run(c.arguments, &code), "");
        EXPECT_EQ(code, 0);
        CheckedAlbum album;
        ASSERT_EQ(CheckAlbumFile(ReadWholeFile(PathOf("a.vorn")), &album), "");
        EXPECT_EQ(album.curve.format, c.format);
    }
}

TEST_F(CompilerDriverTest, CompressedAndStoredAlbumsHoldTheSameTexels)
{
    for (bool pictures : {false, true})
    {
        std::vector<std::string> arguments = {"@good.mvl", "-o", "@a.vorn"};
        if (pictures)
            arguments.push_back("-pict");
        int32_t code = 1;
        Run(arguments, &code);
        ASSERT_EQ(code, 0);
        arguments.push_back("-no-compress");
        // Index 2 holds the album path, so the stored copy goes to b.vorn and the compressed
        // a.vorn is kept for comparison.
        arguments[2] = "@b.vorn";
        Run(arguments, &code);
        ASSERT_EQ(code, 0);
        CheckedAlbum packed;
        CheckedAlbum stored;
        ASSERT_EQ(CheckAlbumFile(ReadWholeFile(PathOf("a.vorn")), &packed), "");
        ASSERT_EQ(CheckAlbumFile(ReadWholeFile(PathOf("b.vorn")), &stored), "");
        // The stored album has compression 0 in both textures. Only the packed band texture must
        // be COMP, and the texels and layers that CheckAlbumFile reports must match.
        EXPECT_EQ(stored.curve.compression, 0u);
        EXPECT_EQ(stored.band.compression, 0u);
        EXPECT_EQ(packed.band.compression, uint32_t('COMP'));
        EXPECT_EQ(packed.curve.texels, stored.curve.texels);
        EXPECT_EQ(packed.band.texels, stored.band.texels);
        EXPECT_EQ(packed.layers, stored.layers);
    }
}

// Runs the compiler in a child process whose files may not grow past limit bytes, so that a
// write fails part way; returns the exit code and the messages.
std::string RunWithFileSizeLimit(const std::vector<std::string>& arguments, rlim_t limit, const std::string& log,
    int* code)
{
    // fork gives the child its own file size limit and signal handling, leaving the test process
    // untouched.
    pid_t child = fork();
    if (child == 0)
    {
        // If SIGXFSZ is not ignored, a write past the limit kills the child; with it ignored, the
        // write fails and the compiler sees the error.
        std::signal(SIGXFSZ, SIG_IGN);
        // The log is opened before the limit is set; its few message bytes stay under the limit.
        FILE* messages = std::fopen(log.c_str(), "w");
        rlimit rl = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        std::vector<const char*> argv = {"vorn-compile"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        int32_t result = RunCompiler(int32_t(argv.size()), argv.data(), messages);
        std::fclose(messages);
        // _exit ends the child without running exit handlers or flushing stream buffers inherited
        // from the test process.
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(CompilerDriverTest, FailedWritesRemoveThePartialFile)
{
    std::string log = PathOf("log.txt");
    int code = 0;
    // The album's header fits, its texels do not.
    EXPECT_EQ(RunWithFileSizeLimit({PathOf("good.mvl"), "-o", PathOf("a.vorn"), "-g", PathOf("out.mvl")}, 300, log, &code),
        "Error: Cannot write Vorn output file.\n");
    EXPECT_EQ(code, 1);
    // Neither a partial album nor a Morvel file remains after the failed album write.
    EXPECT_FALSE(Exists("a.vorn"));
    EXPECT_FALSE(Exists("out.mvl"));
    // Morvel text longer than the limit.
    EXPECT_EQ(RunWithFileSizeLimit({PathOf("big.mvl"), "-g", PathOf("out.mvl")}, 4096, log, &code),
        "Error: Cannot write Morvel output file.\n");
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(Exists("out.mvl"));
    // Strokes only: the glyph album (filled shapes alone) fits under the limit and stays, its
    // Morvel text does not.
    std::string strokes;
    // 300 stroked lines with different end points give Morvel text well over 4096 bytes, while the
    // album holds filled shapes alone.
    for (int32_t i = 0; i < 300; ++i)
        strokes += "Line {Stroke {float {2}} float[2] {{0, 0}, {" + std::to_string(i) + ", 5}}}\n";
    WriteFile("strokes.mvl", strokes);
    EXPECT_EQ(RunWithFileSizeLimit({PathOf("strokes.mvl"), "-o", PathOf("a.vorn"), "-g", PathOf("out.mvl")}, 4096,
                  log, &code),
        "Error: Cannot write Morvel output file.\n");
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(Exists("out.mvl"));
    CheckedAlbum album;
    EXPECT_EQ(CheckAlbumFile(ReadWholeFile(PathOf("a.vorn")), &album), "");
    EXPECT_EQ(album.layers.size(), 1u);
}

// -font: the directory's pictures become a colour font written with -g; a file that does not
// load is reported and passed over; -o is ignored.
TEST_F(CompilerDriverTest, FontMode)
{
    // The file names give the code points U+0041 to U+0044; 43.svg holds no SVG and is skipped.
    std::filesystem::create_directory(PathOf("pictures"));
    WriteFile("pictures/41.svg", "<svg width=\"10\" height=\"10\"><rect x=\"1\" y=\"1\" width=\"4\" height=\"4\" "
                                 "fill=\"red\"/><rect x=\"5\" y=\"5\" width=\"4\" height=\"4\"/></svg>");
    WriteFile("pictures/42.svg", "<svg width=\"10\" height=\"10\"><rect x=\"1\" y=\"1\" width=\"4\" height=\"4\" "
                                 "fill=\"blue\"/></svg>");
    WriteFile("pictures/44.mvl", "Canvas {Range {float[2] {{0, 10}, {0, 10}}}} Rect {float[2] {{1, 1}, {5, 5}}}");
    WriteFile("pictures/43.svg", "no picture");
    int32_t code = -1;
    std::string messages = Run({"-font", "@pictures", "-o", "@a.vorn", "-g", "@font.mvl"}, &code);
    // Only the refused file produces a message, and the run still exits with 0.
    EXPECT_EQ(messages, "Error: Invalid SVG input file:\n" + PathOf("pictures") + "/43.svg\n");
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Exists("a.vorn"));
    std::vector<uint8_t> bytes = ReadWholeFile(PathOf("font.mvl"));
    std::string text(bytes.begin(), bytes.end());
    MorvelDocument font;
    ASSERT_EQ(font.ParseText(text.c_str()), kResultOkay) << text;
    // 0 empty; 1 U+0041 with layers 2 (red) and 3 (black); 4 U+0042, whose blue square lies
    // where the red one does and shares layer 2; 5 U+0044 with layer 6.
    EXPECT_NE(text.find("Font (glyph_count = 7)"), std::string::npos) << text;
    // The trailing comment lists every character that uses glyph 2, the shared red layer.
    EXPECT_NE(text.find("Glyph (index = 2)\t\t// U+0041:0, U+0042:0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Glyph (index = 6)\t\t// U+0044:0\n"), std::string::npos) << text;
    // The expected text shows U+0041 and U+0042 in one CharMap listing glyphs 1 and 4, and U+0044,
    // after the gap left by the refused 43.svg, in a CharMap of its own.
    EXPECT_NE(text.find("\tCharMap (char = 0x0041)\n\t{\n\t\tuint16 {1, 4}\n\t}\n\n"
                        "\tCharMap (char = 0x0044)\n\t{\n\t\tuint16 {5}\n\t}\n"),
              std::string::npos)
        << text;

    // An empty directory, or one that cannot be listed, gives the font of the empty glyph.
    std::filesystem::create_directory(PathOf("empty"));
    // "@missing" is never created, so listing it fails; both cases give the same one-glyph font.
    for (const char* directoryName : {"@empty", "@missing"})
    {
        std::filesystem::remove(PathOf("font.mvl"));
        EXPECT_EQ(Run({"-font", directoryName, "-g", "@font.mvl"}, &code), "");
        EXPECT_EQ(code, 0);
        bytes = ReadWholeFile(PathOf("font.mvl"));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  "// Morvel\n\nFont (glyph_count = 1)\n{\n\tGlyph (index = 0)\t\t// <0>\n\t{\n\t}\n}\n");
    }
    EXPECT_EQ(Run({"-font", "@empty", "-g", "@no/such/dir.mvl"}, &code), "Error: Cannot create Morvel output file.\n");
    EXPECT_EQ(code, 1);
}

TEST(CompilerStartTest, FlushesDenormalsToZero)
{
    // The SSE control register is saved so the test can clear the two mask bits first and restore
    // the process state at the end.
    unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x8040u);
    SetFlushDenormalsToZero();
    // Both bits must come from SetFlushDenormalsToZero itself, since they were cleared just
    // before.
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
    // volatile keeps the multiply at run time, under the register state set above. Example: 1e-30
    // times 1e-10 is 1e-40, below the smallest normal float of about 1.2e-38, so the result would
    // otherwise be a denormal.
    volatile float tiny = 1e-30f;
    volatile float product = tiny * 1e-10f; // a denormal result flushes to zero
    EXPECT_EQ(product, 0.0f);
    // Restoring the saved register keeps flushing from reaching later tests on this thread.
    _mm_setcsr(saved);
}

// The program itself: its exit code and message through a real process.
TEST(VornCompileProgramTest, RunsAsAProgram)
{
    std::string program = std::string(VORN_BINARY_DIR) + "/programs/vorn-compile";
    ASSERT_TRUE(std::filesystem::exists(program));
    std::string output = std::filesystem::temp_directory_path().string() + "/vorn-compile-program.txt";
    // The program runs with no arguments and only standard output redirected, so the captured text
    // shows that the message goes to standard output.
    int status = std::system((program + " > " + output).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
        "Error: No input file name specified.\n");
    std::filesystem::remove(output);
}

} // namespace
} // namespace Vorn
