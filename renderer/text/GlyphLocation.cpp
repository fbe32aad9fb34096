/*
 * Places glyphs by driving a placing PenWalker over a line. PlaceLine writes each glyph or mark
 * step into the parallel output arrays at a running index k, sends each object step to the
 * placement cursor, and skips every other step. PlaceLines takes each line's position from
 * ForEachBlockLine and passes the running total as the first index, so consecutive lines fill the
 * arrays one after another. The GlyphOutputs template together with the StoreColor overloads picks
 * between packed sRGB colours and float colours. The Locate names forward to the Layout functions.
 * The string forms run LayoutString first and pass no placement cursor.
 */
#include "renderer/text/GlyphLocation.h"

#include "base/color/ColorConversions.h"
#include "renderer/data/FontFile.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"

namespace Vorn
{
namespace
{

// Bundles the optional output arrays; a null member is not written.
template <typename Color>
struct GlyphOutputs
{
    uint8_t* fontSlots;
    int32_t* glyphIndices;
    Point2* positions;
    Matrix2* matrices;
    Color* colors;
};

// The colour a located glyph reports: the main colour of its format, or white for a glyph whose
// colour layers keep their own colours.
ColorRgba GlyphColor(const FormatState& format, const GlyphRecord* glyph)
{
    // A glyph with colour layers reports opaque white unless kFormatNoLayers or
    // kFormatLayerMultiply is set. Otherwise it reports the main gradient colour, read as four
    // floats.
    if (ListCount24(glyph->layerList) != 0 && (format.flags & (kFormatNoLayers | kFormatLayerMultiply)) == 0)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    const float* c = format.main.gradient.color;
    return {c[0], c[1], c[2], c[3]};
}

// The overload is chosen by the output colour type: 8-bit colours are packed as sRGB by
// PackColorRgba8Srgb, and float colours are stored unchanged.
void StoreColor(ColorRgba8& out, const ColorRgba& color) { out = PackColorRgba8Srgb(color); }
void StoreColor(ColorRgba& out, const ColorRgba& color) { out = color; }

template <typename Color>
int32_t PlaceLine(const TextLayout& layout, const LineRecord* line, const FontSlot* fonts, const float position[2],
                  const GlyphOutputs<Color>& out, int32_t first, ObjectPlacement** placements, float penAfter[2])
{
    // The line's own walk setup is used with placing turned on and with the pen start and baseline
    // taken from position.
    PenWalkSetup setup = LineWalkSetup(line);
    setup.placing = true;
    setup.lineStart = position[0];
    setup.baselineY = position[1];
    PenWalker walker(layout, fonts, setup);
    PenStep step;
    // k starts at first, so a later line writes after the glyphs of the earlier ones.
    int32_t k = first;
    while (walker.Next(step))
    {
        const RunState& state = walker.State();
        if (step.kind == PenStepKind::kObject)
        {
            // Both the cursor pointer and the cursor must be non-null. Each record then advances
            // the cursor, and the cursor stays advanced for the caller and for later lines.
            if (placements != nullptr && *placements != nullptr)
                *(*placements)++ = {step.entry, int32_t(step.glyphIndex), state.offsetX + step.pen.x, step.pen.y};
            continue;
        }
        // Only glyph and mark steps take an index; tabs, skips and other steps neither write nor
        // count.
        if (step.kind != PenStepKind::kGlyph && step.kind != PenStepKind::kMark)
            continue;
        // Every array write sits under glyphIndices, while k still counts each glyph. With
        // glyphIndices null the call therefore only returns the count.
        if (out.glyphIndices != nullptr)
        {
            out.glyphIndices[k] = int32_t(step.glyphIndex);
            if (out.fontSlots != nullptr)
                out.fontSlots[k] = step.glyphEntry->fontSlot;
            if (out.positions != nullptr)
                out.positions[k] = Point2(state.offsetX + step.pen.x, step.pen.y);
            if (out.matrices != nullptr)
                out.matrices[k] = Matrix2(state.scaleX, state.scaleY * step.format->skew, 0.0f, state.scaleY);
            if (out.colors != nullptr)
                StoreColor(out.colors[k], GlyphColor(*step.format, step.glyph));
        }
        ++k;
    }
    if (penAfter != nullptr)
    {
        // penAfter takes the walker's final x; its y is position's y, unchanged by the walk.
        penAfter[0] = walker.X();
        penAfter[1] = position[1];
    }
    // Returns the glyphs placed in this line only, not the running index.
    return k - first;
}

template <typename Color>
int32_t PlaceLines(const TextLayout& layout, const FontSlot* fonts, int32_t firstLine, int32_t lineCount,
                   const LineRecord* lines, const float position[2], float boxWidth, const GlyphOutputs<Color>& out,
                   ObjectPlacement** placements)
{
    int32_t total = 0;
    // The callback uses only the line and its x and y and ignores the two flags. The running
    // total, passed as first, keeps the lines writing one after another, and the shared cursor
    // collects objects from all lines.
    ForEachBlockLine(layout, firstLine, lineCount, lines, position, boxWidth,
                     [&](const LineRecord& line, float x, float y, bool, bool) {
                         const float at[2] = {x, y};
                         total += PlaceLine(layout, &line, fonts, at, out, total, placements, nullptr);
                     });
    return total;
}

} // namespace

int32_t LayoutGlyphRun(const TextLayout& layout, const LineRecord* line, int32_t, const FontSlot* fonts,
                       const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                       Matrix2* matrices, ColorRgba8* colors, ObjectPlacement** placements, float penAfter[2])
{
    // Packed 8-bit colour outputs for a single line.
    const GlyphOutputs<ColorRgba8> out = {fontSlots, glyphIndices, positions, matrices, colors};
    return PlaceLine(layout, line, fonts, position, out, 0, placements, penAfter);
}

int32_t LayoutGlyphArrays(const TextLayout& layout, const LineRecord* line, int32_t, const FontSlot* fonts,
                          const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                          Matrix2* matrices, ColorRgba* colors, ObjectPlacement** placements, float penAfter[2])
{
    // Float colour outputs for a single line.
    const GlyphOutputs<ColorRgba> out = {fontSlots, glyphIndices, positions, matrices, colors};
    return PlaceLine(layout, line, fonts, position, out, 0, placements, penAfter);
}

int32_t LayoutGlyphRunLines(const TextLayout& layout, int32_t, const FontSlot* fonts, int32_t firstLine,
                            int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                            uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                            ColorRgba8* colors, ObjectPlacement** placements)
{
    // Packed colours for several lines.
    const GlyphOutputs<ColorRgba8> out = {fontSlots, glyphIndices, positions, matrices, colors};
    return PlaceLines(layout, fonts, firstLine, lineCount, lines, position, boxWidth, out, placements);
}

int32_t LayoutGlyphArrayLines(const TextLayout& layout, int32_t, const FontSlot* fonts, int32_t firstLine,
                              int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                              uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                              ColorRgba* colors, ObjectPlacement** placements)
{
    // Float colours for several lines.
    const GlyphOutputs<ColorRgba> out = {fontSlots, glyphIndices, positions, matrices, colors};
    return PlaceLines(layout, fonts, firstLine, lineCount, lines, position, boxWidth, out, placements);
}

int32_t LocateGlyphs(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                     const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                     Matrix2* matrices, ColorRgba8* colors, ObjectPlacement** placements, float penAfter[2])
{
    // Forwards unchanged to LayoutGlyphRun.
    return LayoutGlyphRun(layout, line, fontCount, fonts, position, fontSlots, glyphIndices, positions, matrices,
                          colors, placements, penAfter);
}

int32_t LocateGlyphArrays(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                          const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                          Matrix2* matrices, ColorRgba* colors, ObjectPlacement** placements, float penAfter[2])
{
    // Forwards unchanged to LayoutGlyphArrays.
    return LayoutGlyphArrays(layout, line, fontCount, fonts, position, fontSlots, glyphIndices, positions, matrices,
                             colors, placements, penAfter);
}

int32_t LocateLineGlyphs(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                         int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                         uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                         ColorRgba8* colors, ObjectPlacement** placements)
{
    // Forwards unchanged to LayoutGlyphRunLines.
    return LayoutGlyphRunLines(layout, fontCount, fonts, firstLine, lineCount, lines, position, boxWidth, fontSlots,
                               glyphIndices, positions, matrices, colors, placements);
}

int32_t LocateLineGlyphArrays(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                              int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                              uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                              ColorRgba* colors, ObjectPlacement** placements)
{
    // Forwards unchanged to LayoutGlyphArrayLines.
    return LayoutGlyphArrayLines(layout, fontCount, fonts, firstLine, lineCount, lines, position, boxWidth, fontSlots,
                                 glyphIndices, positions, matrices, colors, placements);
}

int32_t LocateGlyphsString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                           const char* text, int32_t length, const float position[2], uint8_t* fontSlots,
                           int32_t* glyphIndices, Point2* positions, Matrix2* matrices, ColorRgba8* colors,
                           float penAfter[2], FormatState* finalFormat, TextLayout* layout)
{
    // LayoutString returns the layout it filled and writes the last format state to finalFormat;
    // the line is then placed whole with no object cursor.
    layout = LayoutString(fontCount, fonts, map, format, text, length, finalFormat, layout);
    return LayoutGlyphRun(*layout, nullptr, fontCount, fonts, position, fontSlots, glyphIndices, positions, matrices,
                          colors, nullptr, penAfter);
}

int32_t LocateGlyphArraysString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                const FormatState& format, const char* text, int32_t length,
                                const float position[2], uint8_t* fontSlots, int32_t* glyphIndices,
                                Point2* positions, Matrix2* matrices, ColorRgba* colors, float penAfter[2],
                                FormatState* finalFormat, TextLayout* layout)
{
    // The same steps as LocateGlyphsString, writing float colours.
    layout = LayoutString(fontCount, fonts, map, format, text, length, finalFormat, layout);
    return LayoutGlyphArrays(*layout, nullptr, fontCount, fonts, position, fontSlots, glyphIndices, positions,
                             matrices, colors, nullptr, penAfter);
}

int32_t LocateLineGlyphsString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                               const char* text, int32_t firstLine, int32_t lineCount, const LineRecord* lines,
                               const float position[2], float boxWidth, uint8_t* fontSlots, int32_t* glyphIndices,
                               Point2* positions, Matrix2* matrices, ColorRgba8* colors, FormatState* finalFormat,
                               TextLayout* layout)
{
    // Passes a length of -1, so the text given is the whole text the given lines were broken from.
    layout = LayoutString(fontCount, fonts, map, format, text, -1, finalFormat, layout);
    return LayoutGlyphRunLines(*layout, fontCount, fonts, firstLine, lineCount, lines, position, boxWidth, fontSlots,
                               glyphIndices, positions, matrices, colors, nullptr);
}

int32_t LocateLineGlyphArraysString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                    const FormatState& format, const char* text, int32_t firstLine,
                                    int32_t lineCount, const LineRecord* lines, const float position[2],
                                    float boxWidth, uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                                    Matrix2* matrices, ColorRgba* colors, FormatState* finalFormat,
                                    TextLayout* layout)
{
    // The same steps as LocateLineGlyphsString, writing float colours.
    layout = LayoutString(fontCount, fonts, map, format, text, -1, finalFormat, layout);
    return LayoutGlyphArrayLines(*layout, fontCount, fonts, firstLine, lineCount, lines, position, boxWidth,
                                 fontSlots, glyphIndices, positions, matrices, colors, nullptr);
}

} // namespace Vorn
