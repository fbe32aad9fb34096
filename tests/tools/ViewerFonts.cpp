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

FontConvertSettings Settings(int32_t face = 0, bool addSpace = false)
{
    FontConvertSettings settings;
    settings.faceIndex = face;
    settings.addSpace = addSpace;
    return settings;
}

// The characters the CJK slot keeps: the viewer's phrase and a few hundred common ones.
std::vector<uint32_t> CjkSubset()
{
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tools/viewer-data/cjk-subset.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    std::vector<uint32_t> codes;
    for (const char* p = bytes.c_str(); *p != 0;)
    {
        uint32_t code = 0;
        p += DecodeUtf8(p, code);
        codes.push_back(code);
    }
    return codes;
}

std::vector<ViewerFont> MakeFonts()
{
    const std::string npm = NpmFontsFolder() + "/";
    FontConvertSettings cjk = Settings(2);
    cjk.subset = CjkSubset();
    return {
        {0, "arial.vorn", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf", Settings()},
        {1, "times.vorn", "/usr/share/fonts/truetype/freefont/FreeSerif.ttf", Settings()},
        {2, "timesi.vorn", "/usr/share/fonts/truetype/freefont/FreeSerifItalic.ttf", Settings()},
        {3, "timesbd.vorn", "/usr/share/fonts/truetype/freefont/FreeSerifBold.ttf", Settings()},
        {4, "consola.vorn", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", Settings()},
        {5, "math5b.vorn", "/usr/share/texmf/fonts/opentype/public/tex-gyre-math/texgyretermes-math.otf", Settings()},
        {6, "seguiemj.vorn", npm + "twemoji.woff2", Settings(0, true)},
        {7, "twemoji.vorn", npm + "twemoji.woff2", Settings(0, true)},
        {8, "minion.vorn", npm + "SourceSerifPro-Regular.ttf", Settings()},
        {9, "gillbd.vorn", "/usr/share/fonts/truetype/adf/GilliusADF-Bold.otf", Settings()},
        {10, "notocjk.vorn", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", cjk},
        {11, "story.vorn", "/usr/share/fonts/truetype/vollkorn/Vollkorn-Regular.ttf", Settings()},
        {12, "chalk.vorn", "/usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf", Settings()},
        {13, "jokerman.vorn", "/usr/share/fonts/truetype/aenigma/Swirled2.ttf", Settings()},
        {14, "royal.vorn", "/usr/share/fonts/truetype/blankenburg/Blankenburg_UNZ1A.ttf", Settings()},
        {15, "scratch.vorn", "/usr/share/fonts/truetype/aenigma/inkswipe.ttf", Settings()},
        {16, "webs.vorn", "/usr/share/fonts/opentype/urw-base35/D050000L.otf", Settings()},
        {17, "wildwood.vorn", "/usr/share/fonts/truetype/rampart/RampartOne-Regular.ttf", Settings()},
    };
}

} // namespace

std::string NpmFontsFolder()
{
    const char* folder = std::getenv("VORN_NPM_FONTS");
    return folder ? std::string(folder) : std::string(VORN_BINARY_DIR) + "/../fonts-npm";
}

const ViewerFont& GetViewerFont(int32_t slot)
{
    static const std::vector<ViewerFont> fonts = MakeFonts();
    return fonts.at(size_t(slot));
}

void ConvertedFont::Load(const std::string& path, const FontConvertSettings& settings)
{
    std::ifstream probe(path, std::ios::binary);
    ASSERT_TRUE(probe.good()) << path << " is missing (Debian fonts: tools/install-deps.sh; npm fonts: "
                              << "tools/fetch-npm-fonts.sh " << NpmFontsFolder() << ")";
    std::string error;
    ASSERT_TRUE(ConvertFont(path.c_str(), settings, &bytes, &report, &error)) << error;
    ASSERT_EQ(ValidateFontFile(bytes.data(), bytes.size()), kResultOkay) << path;
    header = reinterpret_cast<const DataFileHeader*>(bytes.data());
    font = GetFontBlock(header, 0);
    curveTexels.resize(GetCurveTextureByteSize(header));
    bandTexels.resize(GetBandTextureByteSize(header));
    ASSERT_EQ(ReadCurveTexels(header, curveTexels.data()), kResultOkay);
    ASSERT_EQ(ReadBandTexels(header, bandTexels.data()), kResultOkay);
}

int32_t ConvertedFont::SourceGlyph(int32_t glyph) const
{
    return glyph >= 0 && size_t(glyph) < report.sourceGlyphOf.size() ? report.sourceGlyphOf[size_t(glyph)] : -1;
}

const ConvertedFont& GetConvertedViewerFont(int32_t slot)
{
    static std::map<std::string, std::unique_ptr<ConvertedFont>> cache;
    const ViewerFont& source = GetViewerFont(slot);
    // Slots 6 and 7 are one font converted alike.
    const std::string key = source.path + "#" + std::to_string(source.settings.faceIndex);
    std::unique_ptr<ConvertedFont>& converted = cache[key];
    if (!converted)
    {
        converted = std::make_unique<ConvertedFont>();
        converted->Load(source.path, source.settings);
    }
    return *converted;
}

} // namespace Vorn::Testing
