#pragma once
// Checks the scene tests share: the counts a drawable keeps against the geometry it wrote, the
// back-end calls a drawn page must make, and the placement values read straight from files.
#include "demo/scene/DemoScene.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorn
{

// The slots' vertexCount, indexCount and firstIndex against the bytes the drawable wrote: each
// slot's indices name only its own vertices, which follow the previous slot's; every vertex a
// slot counts is written and every written vertex is counted; geometryType 'RECT' gives first
// vertices instead of first indices. Failures name what.
void ExpectCountsMatchGeometry(const DrawState& state, int32_t slotCount, uint32_t geometryType,
                               const std::string& what);

// The same for every drawable of the scene.
void ExpectSceneCountsMatchGeometry(const DemoScene& scene);

// One frame of page (BeginFrame to EndFrame, the overlay drawn with gpuText) and a check that
// the calls between the page's first bind and the end of the overlay are exactly those the
// scene's lists ask for, in list order: per drawable a pipeline bind with matrix x model, per
// slot a texture bind and a draw, and the wireframe pass when overlay is set (never for the
// overlay). Returns the number of draws checked.
int32_t DrawAndCheckFrame(DemoScene& scene, int32_t page, const Matrix4& matrix, bool overlay, const char* gpuText);

// Bounding-box centre of the first picture of an album file, read from its bytes: the
// AlbumHeader at byte 80, its picture table offset in word 3, the box at bytes 20-35 of the
// record.
void ReadAlbumCenter(const std::filesystem::path& album, float center[2]);

// The float payload of a font file's first 'HITE' chunk, from its bytes (0 when it has none).
float ReadCapHeightChunk(const std::filesystem::path& font);

// The advance of the glyph of code in a font file, from its bytes (its character map and glyph
// table), em units; the missing glyph's advance when unmapped.
float ReadGlyphAdvance(const std::filesystem::path& font, uint32_t code);

// The code points the emoji chart takes from a font file, read from its bytes: those of U+2600
// to U+27FF whose glyph has colour layers, then every mapped one of U+1F300 to U+1FFFF.
std::vector<uint32_t> ReadChartCodes(const std::filesystem::path& font);

} // namespace Vorn
