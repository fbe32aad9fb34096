/*
 * Builds a complete font data file in memory for tests. The builder methods only record glyph
 * data; Build lays it all out. Build writes each outline's curves into a curve texture and its
 * band lists into a band texture, using TexelRows to pack pieces into rows of 4096 texels. It
 * collects each glyph's lists (kerning, substitutions, anchors, rules and so on) into shared
 * tables addressed by count-and-offset words, then hands everything to WriteFontFile. Main glyphs,
 * then outline glyphs, then decoration lines fill the same two textures, in that order.
 */
#include "support/FontBuilder.h"

#include "base/math/Half.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/LayerRecord.h"
#include "tools/fonts/FontFileWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Vorn
{
namespace
{

constexpr uint32_t kRowWidth = 4096;

// Appends pieces that never straddle a row of 4096 texels.
struct TexelRows
{
    // x is the next free texel in the current row, and row is that row's index.
    uint32_t x = 0;
    uint32_t row = 0;

    // The location of count consecutive texels in one row.
    std::pair<uint32_t, uint32_t> Place(uint32_t count)
    {
        // A piece that does not fit in the rest of the row starts the next row. With x = 4090, a
        // count of 10 is placed at (0, row + 1) and leaves x = 10, and the skipped texels at the
        // row end stay zero.
        if (x + count > kRowWidth)
        {
            ++row;
            x = 0;
        }
        std::pair<uint32_t, uint32_t> at(x, row);
        x += count;
        return at;
    }

    // Width and height of the texture: one row as wide as used, else rows of 4096.
    uint32_t Width() const { return row == 0 ? x : kRowWidth; }
    // Height counts the current row even while nothing is placed in it yet.
    uint32_t Height() const { return row + 1; }
};

struct Textures
{
    TexelRows curveRows;
    TexelRows bandRows;
    std::vector<float> curveTexels;   // 4 floats per texel, rows of 4096
    std::vector<uint16_t> bandTexels; // 2 per texel, rows of 4096
    // Curve run words in order of writing; a glyph record's firstCurveRun indexes this list.
    std::vector<uint32_t> curveRuns;

    // When needed, grows the store to a full row past the requested texel, zero-filled, so texels
    // never written read as 0. A resize can move the store, so the returned pointer must be used
    // before the next CurveTexel or BandTexel call.
    float* CurveTexel(uint32_t x, uint32_t row)
    {
        const size_t index = (size_t(row) * kRowWidth + x) * 4;
        if (curveTexels.size() < index + 4)
            curveTexels.resize(index + 4 * kRowWidth, 0.0f);
        return &curveTexels[index];
    }

    // Grows like CurveTexel, with two 16-bit words per texel.
    uint16_t* BandTexel(uint32_t x, uint32_t row)
    {
        const size_t index = (size_t(row) * kRowWidth + x) * 2;
        if (bandTexels.size() < index + 2)
            bandTexels.resize(index + 2 * kRowWidth, 0);
        return &bandTexels[index];
    }
};

// location is the texel holding the curve's first point. The bounds are those of its three control
// points, relative to the glyph box minimum.
struct CurveInfo
{
    uint16_t location[2];
    float maxX;
    float maxY;
    float minX;
    float minY;
};

// Writes the band headers and lists of curves whose hull lies in the box (relative units
// from 0 to extent), returns the band location.
void WriteBands(Textures& textures, const std::vector<CurveInfo>& curves, const uint32_t bandCount[2],
                const float bandScale[2], uint16_t location[2])
{
    // bandCount[0] counts vertical bands, which split x, and bandCount[1] counts horizontal bands,
    // which split y. The header block holds one texel per band in one row, all horizontal headers
    // first and then the vertical ones.
    const uint32_t vertical = bandCount[0];
    const uint32_t horizontal = bandCount[1];
    const std::pair<uint32_t, uint32_t> at = textures.bandRows.Place(horizontal + vertical);
    location[0] = uint16_t(at.first);
    location[1] = uint16_t(at.second);
    for (uint32_t band = 0; band < horizontal + vertical; ++band)
    {
        const bool isHorizontal = band < horizontal;
        const uint32_t i = isHorizontal ? band : band - horizontal;
        const float scale = isHorizontal ? bandScale[1] : bandScale[0];
        // Band i spans [i / scale, (i + 1) / scale]. A scale of 0 or less leaves the band
        // unbounded, so it lists every curve.
        const float lo = scale > 0.0f ? float(i) / scale : -std::numeric_limits<float>::infinity();
        const float hi = scale > 0.0f ? float(i + 1) / scale : std::numeric_limits<float>::infinity();
        std::vector<const CurveInfo*> list;
        for (const CurveInfo& c : curves)
        {
            const float cLo = isHorizontal ? c.minY : c.minX;
            const float cHi = isHorizontal ? c.maxY : c.maxX;
            // Overlap is inclusive, so a curve that touches a band edge is listed in both bands.
            if (cHi >= lo && cLo <= hi)
                list.push_back(&c);
        }
        // Horizontal bands sort by largest x, vertical bands by largest y, largest first.
        std::stable_sort(list.begin(), list.end(), [isHorizontal](const CurveInfo* a, const CurveInfo* b) {
            // The stable sort keeps outline order among curves with equal maxima.
            return isHorizontal ? a->maxX > b->maxX : a->maxY > b->maxY;
        });
        const std::pair<uint32_t, uint32_t> listAt = textures.bandRows.Place(uint32_t(list.size()));
        // The offset counts texels from the header block's start and runs on through rows: headers
        // at (4000, 0) and a list at (10, 1) give 4096 + 10 - 4000 = 106.
        const uint32_t offset = (listAt.second - at.second) * kRowWidth + listAt.first - at.first;
        // The header is filled before any list texel is fetched, because each fetch can resize the
        // store.
        uint16_t* header = textures.BandTexel(at.first + band, at.second);
        header[0] = uint16_t(list.size());
        header[1] = uint16_t(offset);
        for (size_t k = 0; k < list.size(); ++k)
        {
            uint16_t* texel = textures.BandTexel(listAt.first + uint32_t(k), listAt.second);
            texel[0] = list[k]->location[0];
            texel[1] = list[k]->location[1];
        }
    }
}

// Writes an outline's curves (relative to origin) and bands; fills the geometric fields.
void WriteOutline(Textures& textures, const Outline& outline, const uint32_t requestedBands[2],
                  const Point2* forcedOrigin, GlyphRecord& record)
{
    // The box covers all control points, so it can be larger than the drawn curves.
    float box[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    uint32_t curveCount = 0;
    for (const auto& contour : outline)
    {
        for (const QuadraticBezier2& c : contour)
        {
            for (const Point2& p : {c.p0, c.p1, c.p2})
            {
                box[0] = std::min(box[0], p.x);
                box[1] = std::min(box[1], p.y);
                box[2] = std::max(box[2], p.x);
                box[3] = std::max(box[3], p.y);
            }
            ++curveCount;
        }
    }
    // An outline with no curves leaves the record as the caller passed it, so in Build its
    // geometric fields stay zero.
    if (curveCount == 0)
        return;
    // Curve texels are relative to origin, while band coordinates are always relative to the box
    // minimum. Decoration lines force (0, 0), so their texels keep em coordinates.
    const Point2 origin = forcedOrigin ? *forcedOrigin : Point2(box[0], box[1]);
    std::memcpy(record.box, box, sizeof box);
    record.curveOrigin[0] = origin.x;
    record.curveOrigin[1] = origin.y;
    record.curveCount = uint16_t(curveCount);
    record.firstCurveRun = uint32_t(textures.curveRuns.size());

    std::vector<CurveInfo> curves;
    for (const auto& contour : outline)
    {
        // Each contour is cut into runs of at most kMaxCurveRunCount curves. A run of n curves
        // takes n + 1 texels in one row.
        for (size_t start = 0; start < contour.size(); start += kMaxCurveRunCount)
        {
            const uint32_t n = uint32_t(std::min<size_t>(kMaxCurveRunCount, contour.size() - start));
            const std::pair<uint32_t, uint32_t> at = textures.curveRows.Place(n + 1);
            textures.curveRuns.push_back(MakeCurveRun(at.first, at.second, n));
            for (uint32_t k = 0; k < n; ++k)
            {
                const QuadraticBezier2& c = contour[start + k];
                const Point2 p0(c.p0.x - origin.x, c.p0.y - origin.y);
                const Point2 p1(c.p1.x - origin.x, c.p1.y - origin.y);
                const Point2 p2(c.p2.x - origin.x, c.p2.y - origin.y);
                // Curve k puts p0 and p1 in texel k and p2 in texel k + 1, and curve k + 1 then
                // writes its own p0 over that p2. So within a run each curve must end where the
                // next one starts, as in a closed contour. The run's last texel keeps the final p2
                // with zeros beside it.
                float* a = textures.CurveTexel(at.first + k, at.second);
                a[0] = p0.x;
                a[1] = p0.y;
                a[2] = p1.x;
                a[3] = p1.y;
                float* b = textures.CurveTexel(at.first + k + 1, at.second);
                b[0] = p2.x;
                b[1] = p2.y;
                CurveInfo info;
                info.location[0] = uint16_t(at.first + k);
                info.location[1] = uint16_t(at.second);
                // Hull bounds relative to the box minimum, the band coordinates.
                info.minX = std::min({c.p0.x, c.p1.x, c.p2.x}) - box[0];
                info.maxX = std::max({c.p0.x, c.p1.x, c.p2.x}) - box[0];
                info.minY = std::min({c.p0.y, c.p1.y, c.p2.y}) - box[1];
                info.maxY = std::max({c.p0.y, c.p1.y, c.p2.y}) - box[1];
                curves.push_back(info);
            }
        }
    }
    // A requested band count of 0 becomes 1.
    const uint32_t bands[2] = {std::max(requestedBands[0], 1u), std::max(requestedBands[1], 1u)};
    record.bandCount[0] = uint16_t(bands[0]);
    record.bandCount[1] = uint16_t(bands[1]);
    // WriteBands divides band indices by these scales to get band edges in box-relative units.
    record.bandScale[0] = CalcBandScale(bands[0], box[2] - box[0]);
    record.bandScale[1] = CalcBandScale(bands[1], box[3] - box[1]);
    WriteBands(textures, curves, bands, record.bandScale, record.bandLocation);
}

// The texels of rows 0 to height - 1, each row from x 0 to width - 1, as appended by put.
template <typename Put>
std::vector<uint8_t> SerializeTexels(uint32_t width, uint32_t height, Put put)
{
    std::vector<uint8_t> bytes;
    for (uint32_t row = 0; row < height; ++row)
    {
        for (uint32_t x = 0; x < width; ++x)
            put(bytes, x, row);
    }
    return bytes;
}

// Little-endian values as they lie in memory on this machine.
void AppendBytes(std::vector<uint8_t>& bytes, const void* value, size_t size)
{
    const uint8_t* start = static_cast<const uint8_t*>(value);
    bytes.insert(bytes.end(), start, start + size);
}

} // namespace

FontBuilder::FontBuilder()
{
    // Glyph 0 is a default glyph, so the first AddGlyph returns 1.
    glyphs_.emplace_back();
}

Outline FontBuilder::Rectangle(float x0, float y0, float x1, float y1)
{
    // The corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), then close back to the start.
    return Polygon({Point2(x0, y0), Point2(x1, y0), Point2(x1, y1), Point2(x0, y1)});
}

Outline FontBuilder::Polygon(const std::vector<Point2>& points)
{
    // Each edge becomes a quadratic with its control point on its end point, which keeps it
    // straight; this includes the closing edge from the last point to the first. An empty point
    // list gives one empty contour.
    std::vector<QuadraticBezier2> contour;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Point2& a = points[i];
        const Point2& b = points[(i + 1) % points.size()];
        contour.push_back(QuadraticBezier2{a, b, b});
    }
    return Outline{contour};
}

int32_t FontBuilder::AddGlyph(const Outline& outline, float advance, uint32_t bandCountX, uint32_t bandCountY)
{
    GlyphData glyph;
    glyph.outline = outline;
    glyph.advance = advance;
    glyph.bandCount[0] = bandCountX;
    glyph.bandCount[1] = bandCountY;
    glyphs_.push_back(glyph);
    // The returned index is what the per-glyph setters below take. They index glyphs_ directly, so
    // they need an index returned here, or 0.
    return int32_t(glyphs_.size() - 1);
}

void FontBuilder::Map(uint32_t code, int32_t glyph)
{
    // Pairs are kept in call order, duplicates included, and go to WriteFontFile as given.
    map_.emplace_back(code, glyph);
}

void FontBuilder::SetPolygon(int32_t glyph, const std::vector<Point2>& points, uint32_t row)
{
    glyphs_[glyph].polygon = points;
    glyphs_[glyph].polygonRow = row;
}

void FontBuilder::SetAlternateAdvance(int32_t glyph, float advance, float offset)
{
    glyphs_[glyph].alternateAdvance[0] = advance;
    glyphs_[glyph].alternateAdvance[1] = offset;
}

void FontBuilder::AddKerning(int32_t glyph, int32_t previous, float value)
{
    glyphs_[glyph].kerning.push_back(KernPair{previous, value});
}

void FontBuilder::AddSubstitution(int32_t glyph, uint32_t key, int32_t replacement)
{
    glyphs_[glyph].substitutions.push_back(SubstitutionEntry{key, replacement});
}

void FontBuilder::SetDecomposition(int32_t glyph, const std::vector<int32_t>& glyphs)
{
    glyphs_[glyph].decomposition = glyphs;
}

void FontBuilder::AddColorLayer(int32_t glyph, int32_t layerGlyph, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    ColorLayerEntry entry;
    entry.glyph = layerGlyph;
    entry.color = ColorRgba8{r, g, b, a};
    glyphs_[glyph].layers.push_back(entry);
}

void FontBuilder::AddBaseAnchor(int32_t glyph, uint32_t anchorClass, float x, float y)
{
    glyphs_[glyph].baseAnchors.push_back(AnchorRecord{anchorClass, {x, y}});
}

void FontBuilder::AddMarkAnchor(int32_t glyph, uint32_t anchorClass, float x, float y)
{
    glyphs_[glyph].markAnchors.push_back(AnchorRecord{anchorClass, {x, y}});
}

void FontBuilder::SetCarets(int32_t glyph, const std::vector<float>& positions)
{
    glyphs_[glyph].carets = positions;
}

uint32_t FontBuilder::AddClass(std::vector<int32_t> glyphs)
{
    // Stores the class as its size followed by its sorted glyphs, and returns its word offset
    // tagged with kRuleItemClass. A first class {5, 3} becomes words 2, 3, 5 at offset 0, and the
    // next class starts at offset 3.
    std::sort(glyphs.begin(), glyphs.end());
    const uint32_t offset = uint32_t(classWords_.size());
    classWords_.push_back(int32_t(glyphs.size()));
    classWords_.insert(classWords_.end(), glyphs.begin(), glyphs.end());
    return kRuleItemClass | offset;
}

void FontBuilder::AddRule(int32_t glyph, uint16_t featureMask, uint16_t kind, const std::vector<uint32_t>& input,
                          const std::vector<uint32_t>& backtrack, const std::vector<uint32_t>& lookahead,
                          int32_t result)
{
    std::vector<uint32_t> words;
    // Each rule sizes itself. Word 0 holds featureMask in the low 16 bits and the rule's word
    // count above them. Word 1 holds the input, backtrack and lookahead counts at bits 0, 8 and
    // 16. Then come the items, kind and result. Two inputs, one backtrack item and no lookahead
    // give 2 + 2 + 1 + 0 + 2 = 7 words.
    const uint32_t length = uint32_t(2 + input.size() + backtrack.size() + lookahead.size() + 2);
    words.push_back(uint32_t(featureMask) | length << 16);
    words.push_back(uint32_t(input.size()) | uint32_t(backtrack.size()) << 8 | uint32_t(lookahead.size()) << 16);
    words.insert(words.end(), input.begin(), input.end());
    words.insert(words.end(), backtrack.begin(), backtrack.end());
    words.insert(words.end(), lookahead.begin(), lookahead.end());
    words.push_back(kind);
    words.push_back(uint32_t(result));
    glyphs_[glyph].rules.push_back(words);
}

void FontBuilder::SetOutlineGlyph(int32_t glyph, const Outline& outline, float thickness)
{
    // Only the first call adds the outline chunk, so the thickness given to later calls is not
    // stored.
    if (!hasOutlineTable_)
        AddChunk(kChunkOutline, {thickness});
    hasOutlineTable_ = true;
    glyphs_[glyph].hasOutlineGlyph = true;
    glyphs_[glyph].outlineGlyph = outline;
}

void FontBuilder::AddChunk(uint32_t tag, const std::vector<float>& payload)
{
    chunks_.emplace_back(tag, payload);
}

void FontBuilder::SetDecoration(uint32_t tag, float thickness, float position)
{
    decorations_.emplace_back(tag, std::make_pair(thickness, position));
}

std::vector<uint8_t> FontBuilder::Build(Layout* layout) const
{
    Textures textures;
    const int32_t glyphCount = int32_t(glyphs_.size());

    // Concatenated tables and each glyph's list words.
    std::vector<GlyphRecord> records(glyphCount);
    std::vector<KernPair> kernTable;
    std::vector<SubstitutionEntry> substitutionTable;
    std::vector<int32_t> decompositionTable;
    std::vector<ColorLayerEntry> layerTable;
    std::vector<AnchorRecord> baseAnchorTable;
    std::vector<AnchorRecord> markAnchorTable;
    std::vector<float> caretTable;
    std::vector<uint32_t> ruleTable;
    for (int32_t g = 0; g < glyphCount; ++g)
    {
        const GlyphData& glyph = glyphs_[g];
        GlyphRecord& record = records[g];
        // Records start zeroed, so any field no step sets is 0, as are the geometric fields of
        // glyphs without curves.
        std::memset(&record, 0, sizeof record);
        WriteOutline(textures, glyph.outline, glyph.bandCount, nullptr, record);
        record.advance = glyph.advance;
        record.alternateAdvance[0] = glyph.alternateAdvance[0];
        record.alternateAdvance[1] = glyph.alternateAdvance[1];
        if (!glyph.polygon.empty())
        {
            // The vertex count sits in the low byte and the row above it. Vertices are stored as
            // half-float bits.
            record.polygonCode = uint16_t(glyph.polygon.size() | glyph.polygonRow << 8);
            for (size_t k = 0; k < glyph.polygon.size(); ++k)
            {
                Half h;
                FloatToHalf(h, glyph.polygon[k].x);
                record.polygonVertices[k][0] = h.bits;
                FloatToHalf(h, glyph.polygon[k].y);
                record.polygonVertices[k][1] = h.bits;
            }
        }
        // A list word holds the item count and the table's length before appending, which is the
        // offset of the glyph's first item; an empty list gets 0. The two lambdas differ only in
        // packing, MakeList24 or MakeList20.
        auto list24 = [](auto& table, const auto& items) {
            const uint32_t word = items.empty() ? 0 : MakeList24(uint32_t(items.size()), uint32_t(table.size()));
            table.insert(table.end(), items.begin(), items.end());
            return word;
        };
        auto list20 = [](auto& table, const auto& items) {
            const uint32_t word = items.empty() ? 0 : MakeList20(uint32_t(items.size()), uint32_t(table.size()));
            table.insert(table.end(), items.begin(), items.end());
            return word;
        };
        record.decompositionList = list24(decompositionTable, glyph.decomposition);
        record.layerList = list24(layerTable, glyph.layers);
        record.baseAnchorList = list24(baseAnchorTable, glyph.baseAnchors);
        record.markAnchorList = list24(markAnchorTable, glyph.markAnchors);
        record.caretList = list24(caretTable, glyph.carets);
        record.kernList = list20(kernTable, glyph.kerning);
        record.substitutionList = list20(substitutionTable, glyph.substitutions);
        if (!glyph.rules.empty())
        {
            // One list word covers all of the glyph's rules. Its count is of rules, its offset is
            // in words, and each rule's first word gives that rule's length.
            record.ruleList = MakeList20(uint32_t(glyph.rules.size()), uint32_t(ruleTable.size()));
            for (const auto& rule : glyph.rules)
                ruleTable.insert(ruleTable.end(), rule.begin(), rule.end());
        }
    }
    std::vector<GlyphRecord> outlineRecords;
    if (hasOutlineTable_)
    {
        // Outline records start as copies of the main records. A glyph with an outline glyph gets
        // its box, band counts and polygon cleared and its own curves written, after all main
        // glyph curves.
        outlineRecords = records;
        for (int32_t g = 0; g < glyphCount; ++g)
        {
            if (!glyphs_[g].hasOutlineGlyph)
                continue;
            GlyphRecord& record = outlineRecords[g];
            std::memset(record.box, 0, sizeof record.box);
            record.bandCount[0] = record.bandCount[1] = 0;
            record.polygonCode = 0;
            WriteOutline(textures, glyphs_[g].outlineGlyph, glyphs_[g].bandCount, nullptr, record);
        }
    }
    std::vector<std::pair<uint32_t, DecorationMetrics>> decorationChunks;
    for (const auto& [tag, metrics] : decorations_)
    {
        // A solid line across x 0 to 1 at em y position to position + thickness, one band each way.
        GlyphRecord line;
        std::memset(&line, 0, sizeof line);
        const uint32_t oneBand[2] = {1, 1};
        const Point2 origin(0.0f, 0.0f);
        // Only the band location of each line goes into its chunk. The line's record is dropped,
        // but its curves and bands stay in the textures.
        WriteOutline(textures, Rectangle(0.0f, metrics.second, 1.0f, metrics.second + metrics.first), oneBand,
                     &origin, line);
        DecorationMetrics payload;
        payload.thickness = metrics.first;
        payload.position = metrics.second;
        payload.bandLocation[0] = line.bandLocation[0];
        payload.bandLocation[1] = line.bandLocation[1];
        decorationChunks.emplace_back(tag, payload);
    }

    FontFileContent content;
    content.glyphs = std::move(records);
    content.outlineGlyphs = std::move(outlineRecords);
    content.characterMap = map_;
    for (const auto& [tag, payload] : chunks_)
    {
        // Plain chunks carry their floats as raw bytes; decoration chunks are appended after them.
        FontChunk chunk{tag, std::vector<uint8_t>(payload.size() * sizeof(float))};
        std::memcpy(chunk.payload.data(), payload.data(), chunk.payload.size());
        content.chunks.push_back(std::move(chunk));
    }
    for (const auto& [tag, payload] : decorationChunks)
        content.chunks.push_back(MakeFontChunk(tag, payload));
    content.curveRuns = std::move(textures.curveRuns);
    content.classWords = classWords_;
    content.decompositions = std::move(decompositionTable);
    content.colorLayers = std::move(layerTable);
    content.baseAnchors = std::move(baseAnchorTable);
    content.markAnchors = std::move(markAnchorTable);
    content.kerning = std::move(kernTable);
    content.ruleWords = std::move(ruleTable);
    content.substitutions = std::move(substitutionTable);
    content.carets = std::move(caretTable);

    // Texel blocks: the used rows, as half or float curve texels and u16 pairs.
    FontTexels& curve = content.curveTexels;
    // Each curve texel takes 16 bytes as floats or 8 bytes as halves; each band texel is two
    // 16-bit words, 4 bytes.
    curve.format = floatTexels_ ? kTexelFormatFloat : kTexelFormatHalf;
    curve.width = textures.curveRows.Width();
    curve.height = textures.curveRows.Height();
    curve.bytes = SerializeTexels(curve.width, curve.height, [&](auto& bytes, uint32_t x, uint32_t row) {
        // Reading through CurveTexel yields zero for any texel of a used row that was never
        // written, such as row ends skipped by Place.
        const float* texel = textures.CurveTexel(x, row);
        for (int k = 0; k < 4; ++k)
        {
            if (floatTexels_)
            {
                AppendBytes(bytes, &texel[k], 4);
            }
            else
            {
                Half h;
                FloatToHalf(h, texel[k]);
                AppendBytes(bytes, &h.bits, 2);
            }
        }
    });
    FontTexels& band = content.bandTexels;
    band.format = kTexelFormatBand;
    // Width is at least 1, so a font with no bands still gets a one-texel band texture of zeros.
    band.width = std::max(textures.bandRows.Width(), 1u);
    band.height = textures.bandRows.Height();
    band.bytes = SerializeTexels(band.width, band.height, [&](auto& bytes, uint32_t x, uint32_t row) {
        AppendBytes(bytes, textures.BandTexel(x, row), 4);
    });
    content.compressTexels = compressed_;
    return WriteFontFile(content, layout);
}

} // namespace Vorn
