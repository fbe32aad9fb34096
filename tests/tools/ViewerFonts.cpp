/*
 * Turns the viewer's font table into slot records on first use and converts each distinct source
 * font once per test program. GetViewerFont builds the table in a function-local static through
 * MakeFonts, which reads tools/viewer-data/fonts.txt and, for a subset need, the character list
 * from CjkSubset. GetConvertedViewerFont looks the slot up there and runs ConvertedFont::Load only
 * when its cache has no entry for that source, so tests share one conversion. The gtest assertions
 * in Load return early, leaving the later fields unset when a step fails.
 */
#include "tools/ViewerFonts.h"

#include "base/text/Utf8.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace Vorn::Testing
{
namespace
{

// The characters the CJK slot keeps: the viewer's phrase and a few hundred common ones.
std::vector<uint32_t> CjkSubset()
{
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tools/viewer-data/cjk-subset.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    std::vector<uint32_t> codes;
    // Each step decodes one UTF-8 character and advances by the bytes it used; nothing is filtered
    // out, and a missing file gives an empty list.
    for (const char* p = bytes.c_str(); *p != 0;)
    {
        uint32_t code = 0;
        p += DecodeUtf8(p, code);
        codes.push_back(code);
    }
    return codes;
}

// The font table of the viewer's data script, one line per slot.
std::vector<ViewerFont> MakeFonts()
{
    std::ifstream table(std::string(VORN_SOURCE_DIR) + "/tools/viewer-data/fonts.txt");
    EXPECT_TRUE(table.good()) << "tools/viewer-data/fonts.txt cannot be read";
    std::vector<ViewerFont> fonts;
    std::string line;
    while (std::getline(table, line))
    {
        std::istringstream words(line);
        ViewerFont font;
        // A blank line fails the read, and a first word starting with '#' marks a comment; neither
        // takes a slot, so slots count only the kept lines.
        if (!(words >> font.fileName) || font.fileName[0] == '#')
            continue;
        words >> font.path;
        // substr(3) keeps the slash, so "npm/a/b.ttf" becomes NpmFontsFolder() + "/a/b.ttf".
        if (font.path.compare(0, 4, "npm/") == 0)
            font.path = NpmFontsFolder() + font.path.substr(3);
        // Every word after the path is a need; an unknown word fails the test, but the rest of the
        // line is still read.
        for (std::string need; words >> need;)
        {
            if (need == "space")
                font.settings.addSpace = true;
            else if (need == "subset")
                font.settings.subset = CjkSubset();
            else if (need.compare(0, 5, "face=") == 0)
                font.settings.faceIndex = std::atoi(need.c_str() + 5);
            else
                ADD_FAILURE() << "fonts.txt: unknown need " << need;
        }
        font.slot = int32_t(fonts.size());
        fonts.push_back(font);
    }
    // The table must list exactly kViewerFontCount slots; a mismatch fails the test, but the table
    // is still returned.
    EXPECT_EQ(fonts.size(), size_t(kViewerFontCount));
    return fonts;
}

} // namespace

std::string NpmFontsFolder()
{
    const char* folder = std::getenv("VORN_NPM_FONTS");
    return folder ? std::string(folder) : std::string(VORN_BINARY_DIR) + "/../fonts-npm";
}

const ViewerFont& GetViewerFont(int32_t slot)
{
    // Built once, on the first call; at() throws std::out_of_range for a slot outside the table.
    static const std::vector<ViewerFont> fonts = MakeFonts();
    return fonts.at(size_t(slot));
}

void ConvertedFont::Load(const std::string& path, const FontConvertSettings& settings)
{
    // Probing first turns a missing source into a message that names the scripts which provide it,
    // rather than a converter error.
    std::ifstream probe(path, std::ios::binary);
    ASSERT_TRUE(probe.good()) << path << " is missing (Debian fonts: tools/install-deps.sh; npm fonts: "
                              << "tools/fetch-npm-fonts.sh " << NpmFontsFolder() << ")";
    std::string error;
    ASSERT_TRUE(ConvertFont(path.c_str(), settings, &bytes, &report, &error)) << error;
    ASSERT_EQ(ValidateFontFile(bytes.data(), bytes.size()), kResultOkay) << path;
    // header and font point into bytes, so they stay valid only while bytes is not resized.
    header = reinterpret_cast<const DataFileHeader*>(bytes.data());
    font = GetFontBlock(header, 0);
    curveTexels.resize(GetCurveTextureByteSize(header));
    bandTexels.resize(GetBandTextureByteSize(header));
    ASSERT_EQ(ReadCurveTexels(header, curveTexels.data()), kResultOkay);
    ASSERT_EQ(ReadBandTexels(header, bandTexels.data()), kResultOkay);
}

int32_t ConvertedFont::SourceGlyph(int32_t glyph) const
{
    // A compiled glyph outside the report's table maps to -1.
    return glyph >= 0 && size_t(glyph) < report.sourceGlyphOf.size() ? report.sourceGlyphOf[size_t(glyph)] : -1;
}

const ConvertedFont& GetConvertedViewerFont(int32_t slot)
{
    static std::map<std::string, std::unique_ptr<ConvertedFont>> cache;
    const ViewerFont& source = GetViewerFont(slot);
    // Slots 6 and 7 are one font converted alike.
    const std::string key = source.path + "#" + std::to_string(source.settings.faceIndex);
    // operator[] inserts an empty pointer on the first lookup of a key, and the check below fills
    // it; a Load that failed stays cached and is not retried.
    std::unique_ptr<ConvertedFont>& converted = cache[key];
    if (!converted)
    {
        converted = std::make_unique<ConvertedFont>();
        converted->Load(source.path, source.settings);
    }
    return *converted;
}

} // namespace Vorn::Testing
