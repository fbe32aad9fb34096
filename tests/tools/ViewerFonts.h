#pragma once
// The viewer's eighteen fonts as the converter's tests use them: each source font (Debian
// font packages listed in tools/install-deps.sh, and the npm fonts that tools/fetch-npm-fonts.sh
// puts into build/fonts-npm), its conversion settings, and the converted file loaded as the
// viewer loads it. A test that needs a font that is missing fails.
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/FontSlot.h"
#include "tools/fonts/FontConvert.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn::Testing
{

struct ViewerFont
{
    int32_t slot;
    std::string fileName; // in the viewer's Fonts/
    std::string path;     // the source font
    FontConvertSettings settings;
};

constexpr int32_t kViewerFontCount = 18;

// The source of slot 0 to 17. Paths of npm fonts lie in NpmFontsFolder().
const ViewerFont& GetViewerFont(int32_t slot);

// VORN_NPM_FONTS when set, else build/fonts-npm beside the build folder.
std::string NpmFontsFolder();

// A converted font file loaded as the viewer loads it: validated, textures expanded.
struct ConvertedFont
{
    std::vector<uint8_t> bytes;
    FontConvertReport report;
    const DataFileHeader* header = nullptr;
    const FontBlock* font = nullptr;
    std::vector<uint8_t> curveTexels;
    std::vector<uint8_t> bandTexels;

    // Converts and loads; a failure is a test failure (check with HasFatalFailure).
    void Load(const std::string& path, const FontConvertSettings& settings);
    FontSlot Slot() const { return FontSlot{font, 1.0f, 0.0f}; }
    // The source glyph of a compiled glyph.
    int32_t SourceGlyph(int32_t glyph) const;
};

// The converted font of a slot, made once per test program.
const ConvertedFont& GetConvertedViewerFont(int32_t slot);

} // namespace Vorn::Testing
