#pragma once
// The drawing passes of a text effect: shadow and outline passes drawn before the glyphs.
#include "renderer/format/FormatState.h"

#include <cstdint>

namespace Vorn
{

enum class GlyphPass
{
    kShadow,
    kOutline,
    kMain,
};

// The passes of an effect in drawing order; an unknown effect draws the glyphs alone.
inline int EffectPasses(uint32_t effect, GlyphPass passes[3])
{
    int count = 0;
    if (effect == kEffectShadow || effect == kEffectOutlineShadow)
        passes[count++] = GlyphPass::kShadow;
    if (effect == kEffectOutline || effect == kEffectOutlineShadow)
        passes[count++] = GlyphPass::kOutline;
    passes[count++] = GlyphPass::kMain;
    return count;
}

} // namespace Vorn
