/*
 * Lays a text out with the text engine and writes the glyph geometry of up to eight font slots
 * into one DrawState, within a 65536-vertex budget. Build picks a slot set, lays the text out and
 * counts geometry per slot, including the "..." of the ellipsis form. It keeps the whole lines, or
 * the glyph prefix, that fit, then allocates one buffer and splits it into consecutive per-slot
 * regions for the builder of the layout mode. Draw uses the per-slot counts Build records, with
 * each font's textures. gTextLines and the ellipsis layout are scratch shared by every build.
 */
#include "demo/drawables/TextBlock.h"

#include "base/math/Matrix2.h"
#include "base/math/Vector.h"
#include "demo/drawables/DrawableSetup.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineBreaking.h"
#include "renderer/text/LineGeometry.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"
#include "renderer/text/Truncation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vorn
{

LineRecord gTextLines[kMaxTextLines];

namespace
{

constexpr uint32_t kVertexBytes = 68;
// One triangle is three 16-bit indices; dividing a byte offset by these sizes gives vertex,
// triangle or index counts.
constexpr uint32_t kTriangleBytes = 6;
constexpr uint32_t kIndexBytes = 2;

// Where a wrapped line may break, where it must, and what hangs past its end.
const uint32_t kBreakAfter[2] = {0x20, 0x2D};
const uint32_t kHardBreaks[1] = {0x0A};
const uint32_t kHanging[1] = {0x20};

const char kEllipsisText[] = "...";

// The ellipsis layout storage, initialised on the first GetEllipsisLayout call and handed to
// LayoutString by every ellipsis build.
TextLayoutStorage gEllipsisStorage;
TextLayout* gEllipsisLayout = nullptr;

// Radius of the circle CircleGlyphTransform bends lines around.
constexpr float kCircleRadius = 50.0f;

// The sum is taken in 64 bits and clamped, so comparing it with a budget stays correct when the
// slots together pass the int32 range; for example, two slots of 2^30 give INT32_MAX, not a
// negative sum.
int32_t SumCounts(const int32_t* counts, int32_t slotCount)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < slotCount; ++i)
        sum += counts[i];
    return sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

// The slots a build hands the text engine: a block of several fonts passes its own slots and
// map; a single font passes one slot of scale 1 and baseline 0 and no map.
struct SlotSet
{
    int32_t count;
    const FontSlot* slots;
    const FontMap* map;
    // Storage for the one-font case: slots points here, so the SlotSet must not be copied or moved
    // once it is filled.
    FontSlot single;
};

// The longest run of glyph entries from the start of line (null: the whole layout) whose
// vertices stay within budget, as a line of its own. False when not even one glyph fits.
bool FitLinePrefix(const TextLayout& layout, const LineRecord* line, const SlotSet& set, int32_t budget,
                   LineRecord& prefix)
{
    // A copy of the line keeps its start and metrics; with no line, the prefix covers every glyph
    // of the layout from glyph 0.
    if (line != nullptr)
    {
        prefix = *line;
    }
    else
    {
        prefix = LineRecord{};
        prefix.firstGlyph = 0;
        prefix.glyphCount = layout.glyphCount;
    }
    // The prefix is built as a line of its own, without the source line's flags or justification.
    prefix.flags = 0;
    prefix.justification = 0.0f;
    int32_t vertices[TextBlock::kMaxFontSlots];
    int32_t triangles[TextBlock::kMaxFontSlots];
    // Vertices grow with the glyphs taken: the largest count that fits, by halving.
    int32_t low = 0;
    int32_t high = prefix.glyphCount;
    while (low < high)
    {
        // Rounding the midpoint up makes the low = middle branch always move; for example, low 3
        // and high 4 give middle 4, so the loop cannot stall.
        const int32_t middle = low + (high - low + 1) / 2;
        LineRecord trial = prefix;
        trial.glyphCount = middle;
        trial.lastGlyph = trial.firstGlyph + middle - 1;
        CountLineGeometry(layout, &trial, set.count, set.slots, vertices, triangles, nullptr);
        if (SumCounts(vertices, set.count) <= budget)
            low = middle;
        else
            high = middle - 1;
    }
    // Not even the first glyph fits the budget.
    if (low == 0)
        return false;
    prefix.glyphCount = low;
    prefix.lastGlyph = prefix.firstGlyph + low - 1;
    // The prefix ends at the byte after its last glyph, so a following block resumes there;
    // visibleEnd is set to the same byte.
    prefix.end = ByteAfterEntry(layout, layout.glyphs[prefix.lastGlyph]);
    prefix.visibleEnd = prefix.end;
    return true;
}

} // namespace

TextLayout* GetEllipsisLayout()
{
    // The layout is initialised only on the first request; later calls return the same layout.
    if (gEllipsisLayout == nullptr)
        gEllipsisLayout = InitTextLayoutStorage(gEllipsisStorage);
    return gEllipsisLayout;
}

void CircleGlyphTransform(const FontBlock* font, uint32_t glyph, float position[2], float matrix[4])
{
    // c: the glyph's centre from its pen position along the line.
    float c = 0.0f;
    // A glyph index past the record table has no box, so c stays 0 and the glyph is turned about
    // its pen position.
    if (glyph < uint32_t(font->glyphRecordCount))
    {
        const GlyphRecord* record = GetGlyphRecord(font, int32_t(glyph));
        // c is the middle of the glyph box's x range, times matrix[0].
        c = 0.5f * (record->box[0] + record->box[2]) * matrix[0];
    }
    // Tracing with c = 0: pen (0, 0) goes to (-50, 0), and pen (78.54, 0), a quarter turn along,
    // goes to (0, -50); a pen height h leaves the glyph 50 - h from the circle's centre.
    const float theta = (position[0] + c) / kCircleRadius;
    const float s = std::sin(theta);
    const float k = std::cos(theta);
    const float y = position[1] - kCircleRadius;
    position[0] = y * k - c * s;
    position[1] = y * s + c * k;
    // The old entries are copied first because each new entry reads two old ones that an earlier
    // assignment would already have overwritten.
    const float m0 = matrix[0], m1 = matrix[1], m2 = matrix[2], m3 = matrix[3];
    matrix[0] = s * m0 - k * m1;
    matrix[1] = k * m0 + s * m1;
    matrix[2] = s * m2 - k * m3;
    matrix[3] = k * m2 + s * m3;
}

TextBlock::TextBlock(int32_t count, FontResource* const* fontList, const FontMap* map, const FormatState* formatIn,
                     const char* text, float x, float y, int32_t mode, float width, GlyphTransformCallback callback)
{
    // The count is clamped to 0..8; with 0 fonts, Build finds the block unusable and builds
    // nothing.
    fontCount = count < 0 ? 0 : (count > kMaxFontSlots ? kMaxFontSlots : count);
    for (int32_t i = 0; i < kMaxFontSlots; ++i)
    {
        fonts[i] = i < fontCount ? fontList[i] : nullptr;
        // Every slot starts empty at scale 1 and baseline 0 with a vertex count of zero, so Draw
        // on a block that was never built draws nothing.
        fontSlots[i] = FontSlot{nullptr, 1.0f, 0.0f};
        drawState.vertexCount[i] = 0;
    }
    for (int32_t i = 0; i < fontCount; ++i)
    {
        // Each used font gains one reference, which the destructor releases; its font block may be
        // null, and Build checks for that.
        fonts[i]->AddReference();
        fontSlots[i].font = fonts[i]->GetFontBlock();
    }
    CopyFormatState(format, *formatIn);
    layoutMode = mode;
    wrapWidth = width;
    glyphCallback = callback;

    // The map's own rows within the inline room (a larger map loses its last rows).
    fontMap.rowCount = 0;
    // The default is an empty map whose pointers, set below, still reach inline storage.
    fontMap.fontsPerRow = 1;
    fontMap.slotStorage[0] = 0;
    // Only maps with rows and with 1 to 24 fonts per row are copied. For example, 10 rows of 5
    // fonts keep min(10, 6) = 6 rows, then 6 x 5 = 30 > 24 cuts that to 24 / 5 = 4 rows.
    if (map != nullptr && map->rowCount > 0 && map->fontsPerRow > 0 && map->fontsPerRow <= TextBlockFontMap::kMaxSlotBytes)
    {
        int32_t rows = map->rowCount < TextBlockFontMap::kMaxRows ? map->rowCount : TextBlockFontMap::kMaxRows;
        if (rows * map->fontsPerRow > TextBlockFontMap::kMaxSlotBytes)
            rows = TextBlockFontMap::kMaxSlotBytes / map->fontsPerRow;
        fontMap.rowCount = rows;
        fontMap.fontsPerRow = map->fontsPerRow;
        // Keys and slot bytes are copied into the block, so the caller's map need not outlive
        // construction.
        std::memcpy(fontMap.keyStorage, map->keys, size_t(rows) * sizeof(uint32_t));
        std::memcpy(fontMap.slotStorage, map->fontSlots, size_t(rows) * size_t(map->fontsPerRow));
    }
    // The pointers are set on every path and always point into the block's own storage, whether a
    // map was copied or not.
    fontMap.keys = fontMap.keyStorage;
    fontMap.fontSlots = fontMap.slotStorage;

    model = MakeModelMatrix(x, y);
    // The pipeline is built once here, from the copied format; Build does not rebuild it.
    BuildDrawablePipeline(drawState, format.geometryType, format.renderFlags);

    if (text != nullptr)
        Build(text);
}

TextBlock::~TextBlock()
{
    for (int32_t i = fontCount - 1; i >= 0; --i)
        fonts[i]->Release();
}

void TextBlock::Build(const char* text)
{
    // The slot counts are cleared first, so any early return leaves a block that draws nothing.
    for (int32_t i = 0; i < fontCount; ++i)
        drawState.vertexCount[i] = 0;
    builtLines = 0;
    builtHeight = 0.0f;
    if (text == nullptr)
        text = "";
    const int32_t textLength = int32_t(std::strlen(text));
    // builtEnd starts at the full length, so a block with no usable fonts reports the whole text
    // as consumed.
    builtEnd = textLength;

    // Every used slot needs a font block; if any is missing, nothing is built.
    bool usable = fontCount > 0;
    for (int32_t i = 0; i < fontCount; ++i)
        usable &= fontSlots[i].font != nullptr;
    if (!usable)
        return;

    // bodyOffset turns byte offsets in the body back into offsets in the text as given, whose
    // leading '!' is not laid out.
    const bool ellipsis = text[0] == '!';
    const char* body = ellipsis ? text + 1 : text;
    const int32_t bodyOffset = ellipsis ? 1 : 0;

    SlotSet set;
    // With one font, the single slot stands for slot 0 at scale 1 and baseline 0, using only
    // fontSlots[0]'s font.
    set.single = FontSlot{fontSlots[0].font, 1.0f, 0.0f};
    if (fontCount > 1)
    {
        set.count = fontCount;
        set.slots = fontSlots;
        set.map = &fontMap;
    }
    else
    {
        set.count = 1;
        set.slots = &set.single;
        set.map = nullptr;
    }
    const TextLayout& layout = *LayoutString(set.count, set.slots, set.map, format, body, -1, nullptr, nullptr);

    int32_t vertexCounts[kMaxFontSlots] = {};
    int32_t triangleCounts[kMaxFontSlots] = {};
    int32_t ellipsisVertices[kMaxFontSlots] = {};
    int32_t ellipsisTriangles[kMaxFontSlots] = {};
    const TextLayout* ellipsisLayout = nullptr;
    if (ellipsis)
    {
        // The "..." text is laid out into the ellipsis storage and counted as a whole, so its
        // vertices can be reserved from the budget.
        ellipsisLayout = LayoutString(set.count, set.slots, set.map, format, kEllipsisText, -1, nullptr,
                                      GetEllipsisLayout());
        CountLineGeometry(*ellipsisLayout, nullptr, set.count, set.slots, ellipsisVertices, ellipsisTriangles,
                          nullptr);
    }
    // One block holds kMaxBlockVertices: the text gets what the ellipsis leaves.
    const int32_t budget = int32_t(kMaxBlockVertices) - SumCounts(ellipsisVertices, set.count);

    // The whole layout, or the lines or glyph prefix of it that fit the block.
    const int32_t analysedEnd = layout.characters[layout.characterCount].offset;
    const LineRecord* line = nullptr;
    LineRecord prefix;
    const LineRecord* lines = gTextLines;
    int32_t lineCount = 0;
    int32_t glyphCount = 0;
    int32_t end = analysedEnd;
    if (layoutMode == kLayoutWrapped)
    {
        // Lines may break after a space or a hyphen and must break at a newline, and a trailing
        // space hangs past the line's end; at most kMaxTextLines lines are written into
        // gTextLines.
        lineCount = BreakLines(layout, set.count, set.slots, wrapWidth, 2, kBreakAfter, 1, kHardBreaks, 1, kHanging,
                               kMaxTextLines, gTextLines, nullptr);
        // The text engine analyses at most kMaxLayoutCharacters characters: a last line that ends
        // only there may end inside a word, so it is left for the next block to start with.
        if (lineCount > 1 && analysedEnd < textLength - bodyOffset && gTextLines[lineCount - 1].end >= analysedEnd)
            --lineCount;
        int32_t lineVertices[kMaxFontSlots];
        int32_t lineTriangles[kMaxFontSlots];
        int32_t total = 0;
        int32_t fitting = 0;
        // Whole lines are taken while they fit what is left of the budget. The first line that
        // does not fit ends the block, even if a later line would fit; for example, lines of 40000
        // and 30000 vertices under 65536 keep only the first.
        for (; fitting < lineCount; ++fitting)
        {
            CountLineGeometry(layout, &gTextLines[fitting], set.count, set.slots, lineVertices, lineTriangles, nullptr);
            const int32_t lineTotal = SumCounts(lineVertices, set.count);
            if (lineTotal > budget - total)
                break;
            total += lineTotal;
            for (int32_t i = 0; i < set.count; ++i)
            {
                vertexCounts[i] += lineVertices[i];
                triangleCounts[i] += lineTriangles[i];
            }
        }
        // Even the first line does not fit a block of its own, so it is cut to a glyph prefix; if
        // no glyph fits, lineCount becomes 0.
        if (fitting == 0 && lineCount > 0)
        {
            // A first line too large for a block on its own: as many of its glyphs as fit.
            lineCount = FitLinePrefix(layout, &gTextLines[0], set, budget, prefix) ? 1 : 0;
            // From here, lines points at the local prefix, and the builders below read the prefix
            // instead of gTextLines.
            lines = &prefix;
            if (lineCount == 1)
                CountLineGeometry(layout, &prefix, set.count, set.slots, vertexCounts, triangleCounts, nullptr);
        }
        else
        {
            lineCount = fitting;
        }
        for (int32_t k = 0; k < lineCount; ++k)
            builtHeight += LineAdvance(layout, lines[k]);
        if (lineCount > 0)
            end = lines[lineCount - 1].end;
        builtLines = lineCount;
    }
    else
    {
        // Single-line and per-glyph modes count the whole layout first and cut it only when it is
        // over budget.
        glyphCount = CountLineGeometry(layout, nullptr, set.count, set.slots, vertexCounts, triangleCounts, nullptr);
        if (SumCounts(vertexCounts, set.count) > budget)
        {
            if (FitLinePrefix(layout, nullptr, set, budget, prefix))
            {
                line = &prefix;
                end = prefix.end;
                // The counts are recomputed for the prefix alone; line now makes the builders stop
                // where the prefix ends.
                glyphCount =
                    CountLineGeometry(layout, &prefix, set.count, set.slots, vertexCounts, triangleCounts, nullptr);
            }
            else
            {
                glyphCount = 0;
                std::memset(vertexCounts, 0, sizeof vertexCounts);
                std::memset(triangleCounts, 0, sizeof triangleCounts);
            }
        }
        builtLines = layout.glyphCount > 0 ? 1 : 0;
        // The height of one line comes from the format rather than from measurement; for example,
        // lead 1.2 at size 20 gives 24.
        builtHeight = format.lead * format.size;
    }
    // Something is always consumed, so a caller that continues from builtEnd ends.
    builtEnd = (end > 0 || textLength == bodyOffset) ? bodyOffset + end : textLength;

    for (int32_t i = 0; i < set.count; ++i)
    {
        // The ellipsis counts are added after fitting; the budget was already reduced by them, so
        // they always have room.
        vertexCounts[i] += ellipsisVertices[i];
        triangleCounts[i] += ellipsisTriangles[i];
    }
    const int32_t totalVertices = SumCounts(vertexCounts, set.count);
    const int32_t totalTriangles = SumCounts(triangleCounts, set.count);
    // With no visible glyphs, no buffer is allocated and every slot count stays zero.
    if (totalVertices == 0)
        return;

    GeometryBuffer buffers[kMaxFontSlots];
    // The allocation fills only buffers[0]; the other slots' buffers are derived from it below.
    if (!drawState.AllocateBuffers(uint32_t(totalVertices), uint32_t(totalTriangles), &buffers[0]))
        return;
    // One buffer per slot, each starting where the previous slot's geometry ends.
    size_t vertexStart[kMaxFontSlots];
    size_t indexStart[kMaxFontSlots];
    for (int32_t i = 0; i < set.count; ++i)
    {
        if (i > 0)
        {
            buffers[i].vertexData = buffers[0].vertexData;
            buffers[i].indexData = buffers[0].indexData;
            // For example, if slot 0 holds 100 vertices and 50 triangles, slot 1 starts 6800
            // vertex bytes and 300 index bytes later, with baseVertex 100.
            buffers[i].vertexOffset = vertexStart[i - 1] + size_t(vertexCounts[i - 1]) * kVertexBytes;
            buffers[i].indexOffset = indexStart[i - 1] + size_t(triangleCounts[i - 1]) * kTriangleBytes;
            // baseVertex is the slot's first vertex, counted from slot 0's first vertex.
            buffers[i].baseVertex = uint32_t((buffers[i].vertexOffset - buffers[0].vertexOffset) / kVertexBytes);
        }
        buffers[i].vertexType = 0;
        buffers[i].indexType = 0;
        vertexStart[i] = buffers[i].vertexOffset;
        indexStart[i] = buffers[i].indexOffset;
    }

    // Geometry is written around the pen origin; the model matrix places the block.
    const float pen[2] = {0.0f, 0.0f};
    if (layoutMode == kLayoutWrapped)
    {
        if (ellipsis)
            BuildTruncatedText(layout, *ellipsisLayout, set.count, set.slots, 0, lineCount, lines, pen, wrapWidth, 0,
                               nullptr, buffers, nullptr, nullptr, nullptr);
        else
            BuildTextLines(layout, set.count, set.slots, 0, lineCount, lines, pen, wrapWidth, buffers, nullptr,
                           nullptr);
    }
    else if (layoutMode == kLayoutPerGlyph)
    {
        const size_t n = size_t(glyphCount > 0 ? glyphCount : 0);
        // The extra byte keeps each request nonzero, so a layout with no placed glyphs does not
        // get a null pointer that would skip the build.
        Point2* positions = static_cast<Point2*>(std::malloc(n * sizeof(Point2) + 1));
        Matrix2* matrices = static_cast<Matrix2*>(std::malloc(n * sizeof(Matrix2) + 1));
        int32_t* glyphIndices = static_cast<int32_t*>(std::malloc(n * sizeof(int32_t) + 1));
        // Slot bytes are needed only with several slots; with one slot, every glyph takes slot 0.
        uint8_t* slotBytes = set.count > 1 ? static_cast<uint8_t*>(std::malloc(n + 1)) : nullptr;
        if (positions != nullptr && matrices != nullptr && glyphIndices != nullptr &&
            (set.count == 1 || slotBytes != nullptr))
        {
            // line is null for the whole layout, or points at the prefix when the layout was cut.
            const int32_t placed = LocateGlyphs(layout, line, set.count, set.slots, pen, slotBytes, glyphIndices,
                                                positions, matrices, nullptr, nullptr, nullptr);
            if (glyphCallback != nullptr)
            {
                for (int32_t i = 0; i < placed; ++i)
                {
                    const FontBlock* font = set.slots[slotBytes != nullptr ? slotBytes[i] : 0].font;
                    // The callback rewrites each glyph's position and matrix before BuildGlyphs
                    // writes its geometry.
                    glyphCallback(font, uint32_t(glyphIndices[i]), &positions[i].x, matrices[i].m);
                }
            }
            BuildGlyphs(set.count, set.slots, &format, placed, slotBytes, glyphIndices, positions, matrices, nullptr,
                        buffers, nullptr);
        }
        // Freeing happens on every path, including after a failed allocation, where free of a null
        // pointer does nothing.
        std::free(positions);
        std::free(matrices);
        std::free(glyphIndices);
        std::free(slotBytes);
    }
    else if (ellipsis)
    {
        BuildTruncatedLine(layout, *ellipsisLayout, line, set.count, set.slots, 0, pen, wrapWidth, 0, nullptr, buffers,
                           nullptr, nullptr, nullptr, nullptr);
    }
    else
    {
        BuildLineGlyphs(layout, line, set.count, set.slots, pen, buffers, nullptr, nullptr, nullptr);
    }
    // FinishBuffers is called only after every builder has written its slots.
    drawState.FinishBuffers();

    for (int32_t i = 0; i < set.count; ++i)
    {
        const size_t firstVertex = (vertexStart[i] - vertexStart[0]) / kVertexBytes;
        // Each slot's counts are how far its offsets moved during the build.
        drawState.vertexCount[i] = uint32_t((buffers[i].vertexOffset - vertexStart[i]) / kVertexBytes);
        drawState.indexCount[i] = uint32_t((buffers[i].indexOffset - indexStart[i]) / kIndexBytes);
        // Rect geometry starts each slot at a vertex; other geometry starts it at an index. For
        // example, a slot that follows 50 triangles gets firstIndex 150.
        drawState.firstIndex[i] = format.geometryType == kGeometryRect
                                      ? uint32_t(firstVertex)
                                      : uint32_t((indexStart[i] - indexStart[0]) / kIndexBytes);
    }
}

void TextBlock::Draw(const Matrix4& matrix, bool overlay)
{
    // The product is computed once and used by both passes, so both draw with the same transform.
    const Matrix4 m = matrix * model;
    drawState.BindPipeline(m);
    for (int32_t i = 0; i < fontCount; ++i)
    {
        if (fonts[i]->loaded)
            fonts[i]->textureSet.Bind();
        drawState.Draw(i, format.geometryType, false);
    }
    if (!overlay)
        return;
    drawState.BindOverlayPipeline(m);
    // The overlay pass binds each slot's font textures again before drawing that slot.
    for (int32_t i = 0; i < fontCount; ++i)
    {
        if (fonts[i]->loaded)
            fonts[i]->textureSet.Bind();
        drawState.Draw(i, format.geometryType, true);
    }
}

} // namespace Vorn
