/*
 * Counts and builds the triangle geometry of laid-out text lines. Counting walks each line once
 * and adds per-font-slot vertex and triangle totals for every copy that the effect passes draw.
 * Building walks the line once per pass from EffectPasses, sets up a PassRun at each style run
 * start, and hands each glyph, colour layer and decoration span to the geometry writers.
 * UpdateDecorations makes the span open and close decisions for both walks. ClipGlyphBox trims
 * glyph boxes to a format's clip rectangle before they are written. The string variants first
 * analyse text with LayoutString.
 */
#include "renderer/text/LineGeometry.h"

#include "base/math/Matrix2.h"
#include "renderer/geometry/DecorationGeometry.h"
#include "renderer/geometry/EffectPasses.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"
#include "renderer/geometry/TriangulationTable.h"

#include <cfloat>
#include <cstring>

namespace Vorn
{
namespace
{

// Underline and strike-through: the format field that asks for each and the chunk of its metrics.
struct DecorationKind
{
    // Pointer to member, read per step as step.format->*wanted; a nonzero value asks for the
    // decoration.
    uint8_t FormatState::*wanted;
    uint32_t chunk;
};

constexpr DecorationKind kDecorationKinds[2] = {{&FormatState::underline, kChunkUnderline},
                                                {&FormatState::strike, kChunkStrikethrough}};

// Colour layers draw under this plain white gradient, which leaves each layer's own colour, unless
// kFormatLayerMultiply asks for the main gradient.
const ColorGradient kWhiteGradient = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f}, 0};

bool IsLayered(const GlyphRecord* glyph, const FormatState& format)
{
    // A layered glyph draws its layer list instead of itself, unless the format turns layers off.
    return ListCount24(glyph->layerList) != 0 && (format.flags & kFormatNoLayers) == 0;
}

bool IsDrawable(const GlyphRecord* glyph)
{
    // A glyph whose first band count is zero has nothing to draw, in any pass.
    return glyph->bandCount[0] != 0;
}

Box2 RecordBox(const GlyphRecord* glyph)
{
    return Box2(glyph->box[0], glyph->box[1], glyph->box[2], glyph->box[3]);
}

float OutlineThickness(const FontBlock* font)
{
    // The outline chunk begins with a float thickness, and memcpy reads it without needing
    // alignment. With no chunk the result is 0, so there is no widening.
    const void* chunk = FindChunk(font, kChunkOutline);
    float thickness = 0.0f;
    if (chunk != nullptr)
        std::memcpy(&thickness, chunk, sizeof thickness);
    return thickness;
}

// Decoration spans of one walk: a span opens at a style run that asks for the decoration (when
// the font has its metrics and the pass draws decorations) and closes at a style run without
// it (at the pen less the tracking after the last glyph), at a colour change (at the pen) and
// at the end of the line. Counting and building share these decisions.
template <typename Open, typename Close>
void UpdateDecorations(bool open[2], const PenStep& step, const RunState& state, bool passDraws, Open&& openSpan,
                       Close&& closeSpan)
{
    // Called only at style run starts, so spans open and close only there.
    for (int d = 0; d < 2; ++d)
    {
        const bool wanted = step.format->*kDecorationKinds[d].wanted != 0;
        if (open[d] && !wanted)
        {
            // A span closed by a run without the decoration leaves out the tracking that followed
            // its last glyph.
            closeSpan(d, step.previousX - step.previousTrack);
            open[d] = false;
        }
        else if (open[d] && state.colorChanged != 0)
        {
            // On a colour change the span closes at the pen and, below, reopens when still wanted,
            // so each colour gets its own span.
            closeSpan(d, step.previousX);
            open[d] = false;
        }
        if (!open[d] && wanted && passDraws)
        {
            // A font without the metrics chunk leaves the span closed, in the count walk and the
            // build walk alike.
            const void* metrics = FindChunk(step.slot->font, kDecorationKinds[d].chunk);
            if (metrics != nullptr)
            {
                openSpan(d, static_cast<const DecorationMetrics*>(metrics));
                open[d] = true;
            }
        }
    }
}

// Vertices and triangles of one primitive of a glyph record.
struct PrimitiveSize
{
    int32_t vertices;
    int32_t triangles;
};

inline PrimitiveSize GlyphSize(const GlyphRecord* glyph, uint32_t geometryType, uint32_t polygonMinimum)
{
    // Rect geometry takes 3 vertices and no triangles per primitive. Other types, and polygons
    // whose code gives no vertex count, take a quad of 4 vertices and 2 triangles.
    if (geometryType == kGeometryRect)
        return {3, 0};
    const uint32_t n = geometryType == kGeometryPolygon ? PolygonVertexCount(glyph->polygonCode) : 0;
    if (n == 0)
        return {4, 2};
    // A polygon is raised to the minimum and drawn as a fan: a 3-vertex code with a minimum of 4
    // gives 4 vertices and 2 triangles.
    const int32_t v = int32_t(n > polygonMinimum ? n : polygonMinimum);
    return {v, v - 2};
}

PenWalkSetup PlacingSetup(const LineRecord* line, const float position[2])
{
    // The line's walk setup, switched to placing glyphs, with x starting at position[0] and the
    // baseline at position[1].
    PenWalkSetup setup = LineWalkSetup(line);
    setup.placing = true;
    setup.lineStart = position[0];
    setup.baselineY = position[1];
    return setup;
}

// What one pass draws for the current style run.
struct PassRun
{
    const FontBlock* font;
    GeometryBuffer* buffer;
    GlyphWriter writer;
    bool effectGlyphs;      // glyphs come from the outline glyph table
    // False in the outline pass for a font without an outline glyph table.
    bool drawsGlyphs;
    bool drawsDecorations;
    float widening;         // decoration widening, em units
    const float* emOffset;  // the pass offset, em units
    Point2 offset;          // the pass offset, layout units
    // The main gradient in the main pass; otherwise the shadow or outline style's gradient.
    const ColorGradient* gradient;
    Matrix2 matrix;         // M, em to layout units
    Matrix2 turned;         // M with each column (a, b) replaced by (-b, a): upright glyphs
};

const float kNoOffset[2] = {0.0f, 0.0f};

void SetupPassRun(PassRun& run, GlyphPass pass, uint32_t effect, const PenStep& step, const RunState& state,
                  GeometryBuffer* buffers)
{
    const FormatState& format = *step.format;
    run.font = step.slot->font;
    // Each entry writes into the buffer of its own font slot, and the writer is picked by that
    // buffer's GeometryVariant.
    run.buffer = buffers != nullptr ? &buffers[step.glyphEntry->fontSlot] : nullptr;
    run.writer = geometryBuilderTable.glyph[GeometryVariant(run.buffer)];
    const bool hasOutlineTable = run.font->outlineGlyphTableOffset != 0;
    const PassStyle* style = nullptr;
    switch (pass)
    {
    case GlyphPass::kMain:
        run.effectGlyphs = false;
        run.drawsGlyphs = true;
        run.drawsDecorations = true;
        run.widening = 0.0f;
        run.gradient = &format.main.gradient;
        break;
    case GlyphPass::kShadow:
        style = &format.shadow;
        // The shadow uses outline-table glyphs, widened by the outline thickness, only for the
        // outline-shadow effect on a font that has the table; otherwise it copies the normal
        // glyph.
        run.effectGlyphs = effect == kEffectOutlineShadow && hasOutlineTable;
        run.drawsGlyphs = true;
        run.drawsDecorations = true;
        run.widening = run.effectGlyphs ? OutlineThickness(run.font) : 0.0f;
        break;
    case GlyphPass::kOutline:
        style = &format.outline;
        run.effectGlyphs = true;
        // Without an outline table, the outline pass draws nothing for this run: no glyphs and no
        // decorations.
        run.drawsGlyphs = hasOutlineTable;
        run.drawsDecorations = hasOutlineTable;
        run.widening = hasOutlineTable ? OutlineThickness(run.font) : 0.0f;
        break;
    }
    if (style != nullptr)
    {
        run.gradient = &style->gradient;
        run.emOffset = style->offset;
        // Pass offsets are in em units and scale by scaleY on both axes.
        run.offset = Point2(style->offset[0] * state.scaleY, style->offset[1] * state.scaleY);
    }
    else
    {
        run.emOffset = kNoOffset;
        run.offset = Point2(0.0f, 0.0f);
    }
    const float a = state.scaleX;
    // Skew shears x by scaleY times format.skew per em of height.
    const float b = state.scaleY * format.skew;
    const float d = state.scaleY;
    run.matrix = Matrix2(a, b, 0.0f, d);
    run.turned = Matrix2(0.0f, -d, a, b);
}

// Inlined into the glyph loop, as is the clip test: most formats clip nothing, and the call
// would cost more than the test.
[[gnu::always_inline]] inline void WriteClipped(const PassRun& run, const FormatState& format,
                                                const GlyphRecord* glyph, const Point2& pen, const Matrix2& matrix,
                                                const float scale[2], bool turned, const ColorGradient* gradient,
                                                const ColorRgba8* layerColor, Box2& bounds)
{
    Box2 box = RecordBox(glyph);
    // Only polygon geometry carries a polygon code; ClipGlyphBox may replace it with clip bits.
    uint32_t code = format.geometryType == kGeometryPolygon ? glyph->polygonCode : 0;
    // When clipping trims the box to nothing, the glyph is not written.
    if ((format.flags & kFormatClipX) == 0 || ClipGlyphBox(format, box, code, pen, scale, turned))
        run.writer(&format, glyph, &box, code, &pen, &matrix, gradient, layerColor, run.buffer, &bounds);
}

void DrawGlyph(const PassRun& run, GlyphPass pass, const PenStep& step, const RunState& state, Box2& bounds)
{
    const FormatState& format = *step.format;
    const GlyphRecord* glyph = step.glyph;
    // Pen x gets the run's x offset, and alternate steps use the turned matrix.
    const Point2 pen(state.offsetX + step.pen.x, step.pen.y);
    const Matrix2& matrix = step.alternate ? run.turned : run.matrix;
    const float scale[2] = {state.scaleX, state.scaleY};
    if (IsLayered(glyph, format))
    {
        // Colour layers draw in the main pass only, each with its own colour.
        if (pass != GlyphPass::kMain)
            return;
        const ColorGradient* gradient = (format.flags & kFormatLayerMultiply) != 0 ? &format.main.gradient
                                                                                  : &kWhiteGradient;
        // Each layer is another glyph record of the same font, drawn at the pen with no pass
        // offset and with the layer's own colour.
        const ColorLayerEntry* layers =
            GetFontTable<ColorLayerEntry>(run.font, run.font->layerTableOffset) + ListFirst24(glyph->layerList);
        for (uint32_t k = 0; k < ListCount24(glyph->layerList); ++k)
            WriteClipped(run, format, GetGlyphRecord(run.font, layers[k].glyph), pen, matrix, scale, step.alternate,
                         gradient, &layers[k].color, bounds);
        return;
    }
    // A base glyph with nothing to draw is skipped before the outline table is read.
    if (!run.drawsGlyphs || !IsDrawable(glyph))
        return;
    // Effect passes swap in the outline-table record of the same glyph index, and that record may
    // itself be empty.
    const GlyphRecord* passGlyph = run.effectGlyphs ? GetOutlineGlyphRecord(run.font, int32_t(step.glyphIndex)) : glyph;
    if (!IsDrawable(passGlyph))
        return;
    const Point2 at(pen.x + run.offset.x, pen.y + run.offset.y);
    WriteClipped(run, format, passGlyph, at, matrix, scale, step.alternate, run.gradient, nullptr, bounds);
}

// Cuts a glyph box along one layout axis, on which em edge e lies at pen + scale e (scale is
// negative where the axis runs against em): the edge that lands lowest (low) moves up to
// clipLow and the highest (high) down to clipHigh, each by its overshoot over the scale.
// Returns bit 0 when low was cut, bit 1 when high was.
uint32_t CutBoxAxis(float pen, float scale, float& low, float& high, float clipLow, float clipHigh)
{
    // Example: pen 10, scale 2, low -1, high 5, clip 0 to 18. Low lands at 8 and stays. High lands
    // at 20, 2 past the clip, so it drops by 2 / 2 to 4, and the result is 2.
    const float lowAt = pen + scale * low;
    const float highAt = pen + scale * high;
    uint32_t cuts = 0;
    if (lowAt < clipLow)
    {
        low += (clipLow - lowAt) / scale;
        cuts |= 1;
    }
    if (highAt > clipHigh)
    {
        high -= (highAt - clipHigh) / scale;
        cuts |= 2;
    }
    return cuts;
}

// Per-slot vertex and triangle counts of one walk of a line; counts are added, not zeroed.
int32_t AddLineCounts(const TextLayout& layout, const LineRecord* line, const FontSlot* fonts, int32_t* vertexCounts,
                      int32_t* triangleCounts, int32_t* objectCount)
{
    // Effect, geometry type and polygon minimum come from the layout's first format and hold for
    // every entry.
    const FormatState& first = layout.formats[0];
    const uint32_t effect = first.effect;
    const uint32_t geometryType = first.geometryType;
    // With clipping on, polygons are counted with at least 4 vertices, matching how GlyphSize
    // raises them.
    const uint32_t polygonMinimum = (first.flags & kFormatClipX) != 0 ? 4 : 3;
    // Each decoration span counts as one rect or one quad per pass that draws it.
    const PrimitiveSize decorationSize = geometryType == kGeometryRect ? PrimitiveSize{3, 0} : PrimitiveSize{4, 2};
    const bool shadow = effect == kEffectShadow || effect == kEffectOutlineShadow;
    const bool outline = effect == kEffectOutline || effect == kEffectOutlineShadow;

    const auto add = [&](int32_t slot, const PrimitiveSize& size, int32_t copies) {
        vertexCounts[slot] += copies * size.vertices;
        triangleCounts[slot] += copies * size.triangles;
    };

    // The kinds of the entries and their style runs are the same in every walk of the line.
    PenWalker walker(layout, fonts, LineWalkSetup(line));
    PenStep step;
    int32_t glyphs = 0;
    int32_t objects = 0;
    int32_t normalCopies = 1;
    int32_t outlineCopies = 0;
    int32_t decorationPasses = 1;
    bool open[2] = {false, false};
    int32_t spanSlot[2] = {0, 0};
    int32_t spanPasses[2] = {0, 0};
    const auto openSpan = [&](int d, const DecorationMetrics*) {
        spanSlot[d] = step.glyphEntry->fontSlot;
        spanPasses[d] = decorationPasses;
    };
    const auto closeSpan = [&](int d, float) { add(spanSlot[d], decorationSize, spanPasses[d]); };
    while (walker.Next<false>(step))
    {
        const FontBlock* font = step.slot->font;
        const bool hasOutlineTable = font->outlineGlyphTableOffset != 0;
        if (step.styleStart)
        {
            // Copies per style run, matching SetupPassRun. The main pass always draws the normal
            // glyph, and a shadow adds a second normal copy unless it uses outline-table glyphs.
            // Outline-table glyphs are drawn by the outline pass and by an outline-shadow's
            // shadow, and only when the font has the table.
            normalCopies = shadow && !(effect == kEffectOutlineShadow && hasOutlineTable) ? 2 : 1;
            outlineCopies = !hasOutlineTable ? 0 : (effect == kEffectOutlineShadow ? 2 : (outline ? 1 : 0));
            // One decoration copy for each pass that draws decorations; the outline pass counts
            // only when the font has the table.
            decorationPasses = 1 + (shadow ? 1 : 0) + (outline && hasOutlineTable ? 1 : 0);
            // The count walk always passes true for drawing; the passes that skip decorations are
            // left out through spanPasses, which is captured when a span opens.
            UpdateDecorations(open, step, walker.State(), true, openSpan, closeSpan);
        }
        if (step.kind == PenStepKind::kObject)
            ++objects;
        // Only glyph and mark steps count toward the returned glyph count. Objects are counted on
        // their own, and other steps add nothing.
        if (step.kind != PenStepKind::kGlyph && step.kind != PenStepKind::kMark)
            continue;
        ++glyphs;
        const int32_t slot = step.glyphEntry->fontSlot;
        const GlyphRecord* glyph = step.glyph;
        if (IsLayered(glyph, *step.format))
        {
            const ColorLayerEntry* layers =
                GetFontTable<ColorLayerEntry>(font, font->layerTableOffset) + ListFirst24(glyph->layerList);
            // A layered glyph counts once per layer, since only the main pass draws its layers.
            for (uint32_t k = 0; k < ListCount24(glyph->layerList); ++k)
                add(slot, GlyphSize(GetGlyphRecord(font, layers[k].glyph), geometryType, polygonMinimum), 1);
            continue;
        }
        // A glyph with nothing to draw still counts toward the returned glyph count but adds no
        // geometry.
        if (!IsDrawable(glyph))
            continue;
        add(slot, GlyphSize(glyph, geometryType, polygonMinimum), normalCopies);
        if (outlineCopies != 0)
        {
            const GlyphRecord* outlineGlyph = GetOutlineGlyphRecord(font, int32_t(step.glyphIndex));
            if (IsDrawable(outlineGlyph))
                add(slot, GlyphSize(outlineGlyph, geometryType, polygonMinimum), outlineCopies);
        }
    }
    for (int d = 0; d < 2; ++d)
    {
        if (open[d])
            closeSpan(d, 0.0f);
    }
    if (objectCount != nullptr)
        *objectCount += objects;
    return glyphs;
}

} // namespace

bool ClipGlyphBox(const FormatState& format, Box2& emBox, uint32_t& clipWord, const Point2& pen, const float scale[2],
                  bool turned)
{
    // Without kFormatClipX, the box and the clip word are left unchanged.
    if ((format.flags & kFormatClipX) == 0)
        return true;
    const float* clip = format.clip; // x min, x max, y min, y max
    // Layout x = pen x + sx em x and layout y = pen y - sy em y; turned, layout x = pen x - sy em y
    // and layout y = pen y - sx em x.
    const uint32_t xCuts = CutBoxAxis(pen.x, turned ? -scale[1] : scale[0], turned ? emBox.max.y : emBox.min.x,
                                      turned ? emBox.min.y : emBox.max.x, clip[0], clip[1]);
    // The x cut bits depend on which edge was cut and on whether the glyph is turned.
    uint32_t bits = ((xCuts & 1) != 0 ? (turned ? 0xC00u : 0x500u) : 0u) |
                    ((xCuts & 2) != 0 ? (turned ? 0x300u : 0xA00u) : 0u);
    if ((format.flags & kFormatClipY) != 0)
    {
        // A cut across layout y replaces the bits before it, so that no vertex loses both of
        // its dilation components.
        const uint32_t yCuts = CutBoxAxis(pen.y, turned ? -scale[0] : -scale[1], turned ? emBox.max.x : emBox.max.y,
                                          turned ? emBox.min.x : emBox.min.y, clip[2], clip[3]);
        if ((yCuts & 1) != 0)
            bits = turned ? 0xA000u : 0xC000u;
        if ((yCuts & 2) != 0)
            bits = turned ? 0x5000u : 0x3000u;
    }
    // The clip word is replaced only when some edge was cut, so an uncut glyph keeps its polygon
    // code.
    if (bits != 0)
        clipWord = bits;
    // A box cut to zero or negative size reports false and is not written.
    return emBox.min.x < emBox.max.x && emBox.min.y < emBox.max.y;
}

int32_t CountLineGeometry(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                          int32_t* vertexCounts, int32_t* triangleCounts, int32_t* objectCount)
{
    // Only the first fontCount slots are zeroed before the line's counts are added.
    for (int32_t i = 0; i < fontCount; ++i)
    {
        vertexCounts[i] = 0;
        triangleCounts[i] = 0;
    }
    if (objectCount != nullptr)
        *objectCount = 0;
    return AddLineCounts(layout, line, fonts, vertexCounts, triangleCounts, objectCount);
}

int32_t CountTextGeometry(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                          int32_t lineCount, const LineRecord* lines, int32_t* vertexCounts, int32_t* triangleCounts,
                          int32_t* objectCount)
{
    for (int32_t i = 0; i < fontCount; ++i)
    {
        vertexCounts[i] = 0;
        triangleCounts[i] = 0;
    }
    if (objectCount != nullptr)
        *objectCount = 0;
    // On these inputs the counts stay zeroed and 0 is returned; a lineCount of 0 or less adds
    // nothing.
    if (fontCount > kMaxFontSlots || firstLine < 0 || lines == nullptr)
        return 0;
    int32_t glyphs = 0;
    for (int32_t k = 0; k < lineCount; ++k)
        glyphs += AddLineCounts(layout, &lines[firstLine + k], fonts, vertexCounts, triangleCounts, objectCount);
    return glyphs;
}

void BuildLineGlyphs(const TextLayout& layout, const LineRecord* line, int32_t, const FontSlot* fonts,
                     const float position[2], GeometryBuffer* buffers, ObjectPlacement** placements, Box2* box,
                     float penAfter[2])
{
    // The bounds start inverted so that the first union sets them; if nothing is written they stay
    // inverted.
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    const uint32_t effect = layout.formats[0].effect;
    GlyphPass passes[3];
    // Each pass walks the whole line again with a fresh walker, in the order EffectPasses gives.
    const int passCount = EffectPasses(effect, passes);
    const PenWalkSetup setup = PlacingSetup(line, position);
    for (int p = 0; p < passCount; ++p)
    {
        const GlyphPass pass = passes[p];
        PenWalker walker(layout, fonts, setup);
        PenStep step;
        PassRun run;
        bool open[2] = {false, false};
        // Decoration spans and their open flags belong to a single pass.
        DecorationRecord spans[2];
        const auto openSpan = [&](int d, const DecorationMetrics* metrics) {
            // A span starts at the walker's x and glyph y, with the pass's widening, gradient and
            // offset. run must therefore be set up first, which the styleStart branch does before
            // UpdateDecorations.
            SetupDecoration(step.format, step.slot, metrics, run.buffer, walker.X(), walker.GlyphY(), run.widening,
                            run.gradient, run.emOffset, &spans[d]);
        };
        const auto closeSpan = [&](int d, float endX) { WriteDecorationGeometry(&spans[d], endX, &bounds); };
        while (walker.Next(step))
        {
            const RunState& state = walker.State();
            if (step.styleStart)
            {
                SetupPassRun(run, pass, effect, step, state, buffers);
                UpdateDecorations(open, step, state, run.drawsDecorations, openSpan, closeSpan);
            }
            if (step.kind == PenStepKind::kObject)
            {
                // Objects are placed only once, in the main pass, each one appended through the
                // caller's pointer, which is advanced.
                if (pass == GlyphPass::kMain && placements != nullptr && *placements != nullptr)
                    *(*placements)++ = {step.entry, int32_t(step.glyphIndex), state.offsetX + step.pen.x, step.pen.y};
            }
            else if (step.kind == PenStepKind::kGlyph || step.kind == PenStepKind::kMark)
            {
                DrawGlyph(run, pass, step, state, bounds);
            }
        }
        const RunState& state = walker.State();
        for (int d = 0; d < 2; ++d)
        {
            if (open[d])
                closeSpan(d, state.x - state.trackAdvance);
        }
        if (pass == GlyphPass::kMain && penAfter != nullptr)
        {
            // The pen after the main pass's last entry, on the baseline y given in position.
            penAfter[0] = walker.X();
            penAfter[1] = position[1];
        }
    }
    if (box != nullptr)
        *box = bounds;
}

void BuildTextLines(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                    int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                    GeometryBuffer* buffers, ObjectPlacement** placements, Box2* box)
{
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    // ForEachBlockLine gives each line its x and y in the block, and the box is the union of the
    // line boxes.
    ForEachBlockLine(layout, firstLine, lineCount, lines, position, boxWidth,
                     [&](const LineRecord& line, float x, float y, bool, bool) {
                         const float at[2] = {x, y};
                         Box2 lineBox;
                         // The pen after each line is not asked for here.
                         BuildLineGlyphs(layout, &line, fontCount, fonts, at, buffers, placements, &lineBox, nullptr);
                         bounds.Union(lineBox);
                     });
    if (box != nullptr)
        *box = bounds;
}

int32_t CountLineGeometryString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                const FormatState& format, const char* text, int32_t length, int32_t* vertexCounts,
                                int32_t* triangleCounts, FormatState* finalFormat, TextLayout* layout)
{
    // The single-line variants pass length through to LayoutString; the multi-line ones pass -1.
    layout = LayoutString(fontCount, fonts, map, format, text, length, finalFormat, layout);
    return CountLineGeometry(*layout, nullptr, fontCount, fonts, vertexCounts, triangleCounts, nullptr);
}

void BuildLineGlyphsString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                           const char* text, int32_t length, const float position[2], GeometryBuffer* buffers,
                           Box2* box, float penAfter[2], FormatState* finalFormat, TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, length, finalFormat, layout);
    // The string variants write no object placements.
    BuildLineGlyphs(*layout, nullptr, fontCount, fonts, position, buffers, nullptr, box, penAfter);
}

int32_t CountTextGeometryString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                const FormatState& format, const char* text, int32_t firstLine, int32_t lineCount,
                                const LineRecord* lines, int32_t* vertexCounts, int32_t* triangleCounts,
                                FormatState* finalFormat, TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, -1, finalFormat, layout);
    return CountTextGeometry(*layout, fontCount, fonts, firstLine, lineCount, lines, vertexCounts, triangleCounts,
                             nullptr);
}

void BuildTextLinesString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                          const char* text, int32_t firstLine, int32_t lineCount, const LineRecord* lines,
                          const float position[2], float boxWidth, GeometryBuffer* buffers, Box2* box,
                          FormatState* finalFormat, TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, -1, finalFormat, layout);
    BuildTextLines(*layout, fontCount, fonts, firstLine, lineCount, lines, position, boxWidth, buffers, nullptr, box);
}

} // namespace Vorn
