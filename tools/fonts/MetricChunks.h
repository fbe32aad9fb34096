#pragma once
// The metric chunks of a converted font: cap height ('HITE'), superscript and subscript
// ('SUPS', 'SUBS') and the solid lines of underline and strike-through ('UNDR', 'STRK'),
// from the font's OS/2 and post metrics.
#include "tools/fonts/FontConvert.h"
#include "tools/fonts/FontFileWriter.h"
#include "tools/fonts/FreeTypeFont.h"
#include "tools/fonts/OutlineCompile.h"

#include <vector>

namespace Vorn
{

// False when a decoration line cannot be compiled into the textures.
[[nodiscard]] bool AddMetricChunks(const FreeTypeFont& font, OutlineCompiler& compiler, std::vector<FontChunk>* chunks,
                                   FontConvertReport* report);

} // namespace Vorn
