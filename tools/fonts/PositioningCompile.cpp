/*
 * Converts parsed GPOS, GDEF and COLR data into the per-glyph lists of GlyphLayoutLists, scaling
 * font units by 1/unitsPerEm, and records in LayoutReport which features were carried and what was
 * dropped. Kerning is summed per glyph pair across the kern lookups, using one stamp per lookup so
 * only its first applying subtable counts. Anchors are collected with ranks, extended with
 * synthesized stacking anchors, then sorted into each glyph's lists. Carets and colour layers are
 * copied per glyph, emptied for the whole glyph on input that cannot be carried.
 */
#include "tools/fonts/PositioningCompile.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

// The type numbers follow the OpenType GPOS lookup types: 2 is pair adjustment, 4 mark-to-base and
// 6 mark-to-mark.
constexpr uint32_t kKernFeature = 'kern';
constexpr uint32_t kMarkFeatures[] = {'mark', 'mkmk', 'abvm', 'blwm'};
constexpr uint16_t kGposPair = 2;
constexpr uint16_t kGposMarkToBase = 4;
constexpr uint16_t kGposMarkToMark = 6;
// Anchor class of marks that attach nowhere: no base anchor has it.
constexpr uint32_t kNoAnchorClass = 0;

bool HasFeature(const LayoutLookup& lookup, uint32_t tag)
{
    // binary_search needs lookup.features to be sorted.
    return std::binary_search(lookup.features.begin(), lookup.features.end(), tag);
}

bool IsMarkLookup(const LayoutLookup& lookup)
{
    for (uint32_t tag : kMarkFeatures)
    {
        if (HasFeature(lookup, tag))
            return true;
    }
    return false;
}

// An anchor with the order in which the text engine should meet it: lookups that a shaper
// applies later override earlier ones, and within a lookup the first subtable decides.
struct RankedAnchor
{
    // Lower ranks come first in a glyph's list once AppendRanked sorts it.
    int64_t rank;
    AnchorRecord anchor;
};

void AppendRanked(std::vector<RankedAnchor>& ranked, std::vector<AnchorRecord>* out)
{
    // stable_sort keeps anchors of one rank in the order they were pushed.
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedAnchor& a, const RankedAnchor& b) { return a.rank < b.rank; });
    for (const RankedAnchor& r : ranked)
        out->push_back(r.anchor);
}

} // namespace

bool HasGposKerning(const GposData& gpos)
{
    for (const LayoutLookup& lookup : gpos.layout.lookups)
    {
        if (lookup.type == kGposPair && HasFeature(lookup, kKernFeature))
            return true;
    }
    return false;
}

void CompileKerning(const GposData& gpos, uint32_t unitsPerEm, GlyphLayoutLists* lists, LayoutReport* report)
{
    const uint32_t glyphCount = uint32_t(lists->GlyphCount());
    std::vector<size_t> kernLookups;
    for (size_t k = 0; k < gpos.layout.lookups.size(); ++k)
    {
        const LayoutLookup& lookup = gpos.layout.lookups[k];
        if (!HasFeature(lookup, kKernFeature))
            continue;
        if (lookup.type == kGposPair)
            kernLookups.push_back(k);
        else
            report->Drop("kern lookups of GPOS type " + std::to_string(lookup.type) + " (no counterpart)",
                         int64_t(lookup.subtables.size()));
    }
    if (kernLookups.empty())
        return;
    report->Carried(kKernFeature);

    // Flags first glyphs that some kern subtable covers, so the pair loop below skips all others.
    std::vector<bool> anyFirst(glyphCount, false);
    for (size_t k : kernLookups)
    {
        for (const PairSubtable& sub : gpos.lookups[k].pairSubtables)
        {
            for (uint32_t g = 0; g < glyphCount && g < sub.covered.size(); ++g)
                anyFirst[g] = anyFirst[g] || sub.covered[g];
        }
    }

    // One first glyph at a time: per second glyph the sum over lookups of the value of the
    // first subtable of each lookup that applies to the pair.
    std::vector<int32_t> sum(glyphCount);
    std::vector<uint32_t> doneIn(glyphCount); // the lookup stamp that already applied to the pair
    std::vector<bool> touched(glyphCount);
    std::vector<uint32_t> touchedList;
    // Totals value.other over the applied pairs, for the drop report at the end.
    int64_t other = 0;
    uint32_t stamp = 0;
    const double unit = 1.0 / double(unitsPerEm);
    for (uint32_t first = 0; first < glyphCount; ++first)
    {
        if (!anyFirst[first])
            continue;
        touchedList.clear();
        for (size_t k : kernLookups)
        {
            // A fresh stamp per lookup lets doneIn forget which pairs earlier lookups decided
            // without clearing the array; lookup A giving -50 and lookup B giving -30 to one pair
            // sum to -80, or -0.08 em at 1000 units.
            ++stamp;
            auto apply = [&](uint32_t second, const PairValue& value) {
                if (doneIn[second] == stamp)
                    return;
                doneIn[second] = stamp;
                other += value.other;
                // A zero advance still stamps the pair, so later subtables of this lookup cannot
                // apply to it.
                if (value.firstAdvance == 0)
                    return;
                if (!touched[second])
                {
                    touched[second] = true;
                    touchedList.push_back(second);
                    // sum is reset only when a second glyph is first touched for this first glyph,
                    // so values from earlier first glyphs never carry over.
                    sum[second] = 0;
                }
                sum[second] += value.firstAdvance;
            };
            for (const PairSubtable& sub : gpos.lookups[k].pairSubtables)
            {
                if (first >= sub.covered.size() || !sub.covered[first])
                    continue;
                if (sub.format == 1)
                {
                    const auto found = sub.pairs.find(uint16_t(first));
                    if (found == sub.pairs.end())
                        continue;
                    for (const auto& [second, value] : found->second)
                        apply(second, value);
                }
                else
                {
                    // Rows of classValues are secondClassCount wide; classes out of range are
                    // ignored.
                    const uint16_t class1 = sub.firstClasses[first];
                    if (class1 >= sub.firstClassCount)
                        continue;
                    const PairValue* row = &sub.classValues[size_t(class1) * sub.secondClassCount];
                    for (uint32_t second = 0; second < glyphCount; ++second)
                    {
                        const uint16_t class2 = sub.secondClasses[second];
                        if (class2 < sub.secondClassCount)
                            apply(second, row[class2]);
                    }
                }
            }
        }
        for (uint32_t second : touchedList)
        {
            // Clearing touched readies it for the next first glyph; pairs whose lookups cancel to
            // zero are not written.
            touched[second] = false;
            if (sum[second] != 0)
                (*lists).kerning[second].push_back(KernPair{int32_t(first), float(double(sum[second]) * unit)});
        }
    }
    report->Drop("kerning pairs that also move a glyph other than by the first glyph's advance", other);
}

void CompileAnchors(const GposData& gpos, const GdefData& gdef, uint32_t unitsPerEm, const GlyphGeometry& geometry,
                    GlyphLayoutLists* lists, LayoutReport* report)
{
    const size_t glyphCount = lists->GlyphCount();
    const float unit = 1.0f / float(unitsPerEm);
    std::vector<std::vector<RankedAnchor>> bases(glyphCount), marks(glyphCount);
    // Class 0 stays kNoAnchorClass; each subtable takes the next classCount classes, so a first
    // subtable with 3 classes gets 1 to 3 and the next starts at 4.
    uint32_t nextClass = 1;
    int64_t subtableRank = 0;
    const int64_t lookupCount = int64_t(gpos.layout.lookups.size());

    // Marks of each mark-to-base class, for the stacked-mark anchors below.
    struct MarkClass
    {
        std::vector<std::pair<uint16_t, AnchorPoint>> marks;
    };
    std::vector<MarkClass> stackable;
    // Pairs (base mark, attaching mark) that the font's mark-to-mark subtables place.
    bool anyMarkToMark = false;

    // Walks from the last lookup to the first, so lookups a shaper applies later get lower ranks
    // and come earlier in each glyph's list.
    for (int64_t k = lookupCount - 1; k >= 0; --k)
    {
        const LayoutLookup& lookup = gpos.layout.lookups[size_t(k)];
        if (!IsMarkLookup(lookup))
            continue;
        const GposLookupData& data = gpos.lookups[size_t(k)];
        if (data.unsupportedSubtables > 0)
            report->Drop("mark-feature GPOS subtables of no counterpart (cursive, contextual, single)",
                         data.unsupportedSubtables);
        for (uint32_t tag : lookup.features)
        {
            if (std::find(std::begin(kMarkFeatures), std::end(kMarkFeatures), tag) != std::end(kMarkFeatures))
                report->Carried(tag);
        }
        for (const MarkSubtable& sub : data.markSubtables)
        {
            const int64_t rank = subtableRank++;
            const uint32_t firstClass = nextClass;
            nextClass += sub.classCount;
            anyMarkToMark = anyMarkToMark || sub.type == kGposMarkToMark;
            for (const auto& [glyph, row] : sub.bases)
            {
                for (const auto& [markClass, point] : row)
                    bases[glyph].push_back(
                        RankedAnchor{rank, AnchorRecord{firstClass + markClass, {float(point.x) * unit, float(point.y) * unit}}});
            }
            // Sized zero for other subtable types, so only mark-to-base marks are gathered for
            // stacking.
            std::vector<MarkClass> classes(sub.type == kGposMarkToBase ? sub.classCount : 0);
            for (const auto& [glyph, entry] : sub.marks)
            {
                const auto& [markClass, point] = entry;
                marks[glyph].push_back(
                    RankedAnchor{rank, AnchorRecord{firstClass + markClass, {float(point.x) * unit, float(point.y) * unit}}});
                if (sub.type == kGposMarkToBase)
                    classes[markClass].marks.emplace_back(glyph, point);
            }
            // Every class of the subtable is appended, even one without marks; those are skipped
            // below.
            stackable.insert(stackable.end(), classes.begin(), classes.end());
        }
    }

    // Stacked marks: within a mark-to-base class, every mark may carry the next one on its
    // extent, at the x where both would sit on the base; the font's own mark-to-mark anchors
    // come first in the lists, so they win wherever they exist.
    const int64_t lastRank = subtableRank + 1;
    // lastRank is above every subtable rank, so synthesized anchors sort after the font's own.
    for (const MarkClass& markClass : stackable)
    {
        if (markClass.marks.size() < 1)
            continue;
        struct Ink
        {
            uint16_t glyph;
            AnchorPoint anchor;
            float box[4];
        };
        std::vector<Ink> inks;
        double above = 0.0;
        for (const auto& [glyph, anchor] : markClass.marks)
        {
            Ink ink{glyph, anchor, {0, 0, 0, 0}};
            // Marks without geometry or without an outline box take no part in stacking.
            if (!geometry.box || !geometry.box(glyph, ink.box))
                continue;
            // Sums how far each mark's ink centre lies from its anchor height: a box from 0.5 to
            // 0.7 with anchor y 550 at 1000 units adds 0.05, a vote for upward.
            above += 0.5 * (ink.box[1] + ink.box[3]) - float(anchor.y) * unit;
            inks.push_back(ink);
        }
        if (inks.empty())
            continue;
        // One new class per stacked mark-to-base class, numbered after all subtable classes.
        const uint32_t stackClass = nextClass++;
        const bool upward = above >= 0.0;
        for (const Ink& ink : inks)
        {
            const float x = float(ink.anchor.x) * unit;
            // box[1] serves as the bottom and box[3] as the top: stacking upward, a mark carries
            // the next one at its top plus the gap and sits on its own bottom.
            const float carry = upward ? ink.box[3] + kStackedMarkGap : ink.box[1] - kStackedMarkGap;
            const float sit = upward ? ink.box[1] : ink.box[3];
            bases[ink.glyph].push_back(RankedAnchor{lastRank, AnchorRecord{stackClass, {x, carry}}});
            marks[ink.glyph].push_back(RankedAnchor{lastRank, AnchorRecord{stackClass, {x, sit}}});
        }
        ++report->stackedMarkClasses;
    }
    (void)anyMarkToMark;

    for (size_t g = 0; g < glyphCount; ++g)
    {
        AppendRanked(bases[g], &lists->baseAnchors[g]);
        AppendRanked(marks[g], &lists->markAnchors[g]);
        // A GDEF mark that nothing places still takes no advance.
        if (lists->markAnchors[g].empty() && g < gdef.glyphClasses.size() && gdef.glyphClasses[g] == kGdefMarkClass)
            lists->markAnchors[g].push_back(AnchorRecord{kNoAnchorClass, {0.0f, 0.0f}});
    }
}

void CompileCarets(const GdefData& gdef, uint32_t unitsPerEm, const GlyphGeometry& geometry, GlyphLayoutLists* lists,
                   LayoutReport* report)
{
    const float unit = 1.0f / float(unitsPerEm);
    for (const auto& [glyph, carets] : gdef.carets)
    {
        // Carets of glyphs beyond the compiled glyph count are ignored.
        if (glyph >= lists->GlyphCount())
            continue;
        std::vector<float> positions;
        for (const LigatureCaret& caret : carets)
        {
            float x = float(caret.value) * unit;
            // For a contour-point caret, value is a point index that pointX turns into x; one
            // failed point empties the glyph's whole caret list, which is still written.
            if (caret.contourPoint && (!geometry.pointX || !geometry.pointX(glyph, uint32_t(caret.value), &x)))
            {
                report->Drop("ligature carets on an outline point that does not exist");
                positions.clear();
                break;
            }
            positions.push_back(x);
        }
        lists->carets[glyph] = positions;
    }
}

void CompileColorLayers(const ColrData& colr, GlyphLayoutLists* lists, LayoutReport* report)
{
    for (const auto& [glyph, layers] : colr.glyphs)
    {
        if (glyph >= lists->GlyphCount())
            continue;
        std::vector<ColorLayerEntry>& out = lists->layers[glyph];
        for (const ColorLayer& layer : layers)
        {
            // One text-colour layer drops the glyph's other layers too, leaving it with none.
            if (layer.paletteIndex == kForegroundPaletteIndex)
            {
                // The compiled layer has a colour of its own, never the text's.
                report->Drop("colour layers in the text colour");
                out.clear();
                break;
            }
            const PaletteColor& c = colr.palette[layer.paletteIndex];
            out.push_back(ColorLayerEntry{int32_t(layer.glyph), ColorRgba8{c.r, c.g, c.b, c.a}});
        }
    }
    if (!colr.glyphs.empty())
    {
        // COLR counts as carried whenever any glyph has layers, even if every layer was dropped.
        report->Carried('COLR');
    }
}

} // namespace Vorn
