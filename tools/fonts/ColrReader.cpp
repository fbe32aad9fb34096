/*
 * Reads palette 0 from CPAL, then turns each COLR version 0 base glyph record into its list of
 * layers, checking every glyph and palette index against the glyph count and the palette read
 * first. A fault marks its table damaged and loses only what it touches: a bad CPAL header leaves
 * the palette empty, a bad base or layer record drops that glyph, and a bad COLR header returns
 * the palette alone.
 */
#include "tools/fonts/ColrReader.h"

namespace Vorn
{

ColrData ReadColr(OtfSpan colr, OtfSpan cpal, uint32_t glyphCount)
{
    ColrData data;
    if (cpal.Size() != 0)
    {
        const uint16_t entries = cpal.U16(2);
        const uint16_t palettes = cpal.U16(4);
        const uint16_t records = cpal.U16(6);
        const OtfSpan colors = cpal.Offset32(8);
        const uint16_t first = cpal.U16(12);
        // Palette 0 is records first to first + entries - 1; with first 2 and entries 3, at least
        // 5 records must exist and the span must hold bytes 8 to 19.
        if (palettes == 0 || uint32_t(first) + entries > records || !colors.Holds(size_t(first) * 4, entries, 4))
        {
            cpal.MarkDamaged();
        }
        else
        {
            for (uint32_t i = 0; i < entries; ++i)
            {
                const size_t at = 4 * (size_t(first) + i);
                // CPAL stores each record as blue, green, red, alpha, so the colour bytes are read
                // in reverse order.
                data.palette.push_back(PaletteColor{colors.U8(at + 2), colors.U8(at + 1), colors.U8(at), colors.U8(at + 3)});
            }
        }
    }
    if (colr.Size() == 0)
        return data;
    const uint16_t version = colr.U16(0);
    const uint16_t baseCount = colr.U16(2);
    const OtfSpan bases = colr.Offset32(4);
    const OtfSpan layers = colr.Offset32(8);
    const uint16_t layerCount = colr.U16(12);
    if (version > 1 || !bases.Holds(0, baseCount, 6) || !layers.Holds(0, layerCount, 4))
    {
        colr.MarkDamaged();
        return data;
    }
    for (uint32_t b = 0; b < baseCount; ++b)
    {
        const uint16_t glyph = bases.U16(6 * b);
        const uint16_t firstLayer = bases.U16(6 * b + 2);
        const uint16_t count = bases.U16(6 * b + 4);
        if (glyph >= glyphCount || uint32_t(firstLayer) + count > layerCount)
        {
            colr.MarkDamaged();
            continue;
        }
        std::vector<ColorLayer> list;
        for (uint32_t l = 0; l < count; ++l)
        {
            const size_t at = 4 * (size_t(firstLayer) + l);
            const ColorLayer layer{layers.U16(at), layers.U16(at + 2)};
            if (layer.glyph >= glyphCount ||
                (layer.paletteIndex != kForegroundPaletteIndex && layer.paletteIndex >= data.palette.size()))
            {
                colr.MarkDamaged();
                list.clear();
                break;
            }
            list.push_back(layer);
        }
        // A glyph with no layers, or with a failed layer, is left out; a repeated base glyph keeps
        // its first list, since emplace does not replace.
        if (!list.empty())
            data.glyphs.emplace(glyph, std::move(list));
    }
    return data;
}

} // namespace Vorn
