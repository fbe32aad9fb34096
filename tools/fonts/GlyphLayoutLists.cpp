/*
 * Holds per-glyph layout lists in growable vectors, rebuilds them when a subset drops and
 * renumbers glyphs, and packs them into the flat tables of FontFileContent with one list word per
 * glyph. ReachedGlyphs lets a caller find the glyphs that kept glyphs lead to, Renumber rebuilds
 * every list under the new numbers, and WriteTo runs last. Rule items point into classWords by
 * word offset, so Renumber rewrites the class table and those offsets together.
 */
#include "tools/fonts/GlyphLayoutLists.h"

#include <algorithm>

namespace Vorn
{
namespace
{

// The count and first-index limits used with MakeList24 (narrow) and MakeList20 (wide) list words.
constexpr uint32_t kMaxList24Count = 255;
constexpr uint32_t kMaxList20Count = 4095;
constexpr uint32_t kMaxList24First = 0xFFFFFF;
constexpr uint32_t kMaxList20First = 0xFFFFF;

// Word 1 of a rule: input, backtrack and lookahead counts in bytes 0-2.
uint32_t RuleItemCount(const uint32_t* rule)
{
    // Example: rule[1] = 0x020103 gives 3 + 1 + 2 = 6 items.
    return (rule[1] & 0xFF) + (rule[1] >> 8 & 0xFF) + (rule[1] >> 16 & 0xFF);
}

// Appends a glyph's list to table and returns its list word; a list past the count limit keeps
// its first maxCount entries, and one whose first index passes its field is dropped.
template <typename T>
uint32_t AppendList(const std::vector<T>& list, std::vector<T>* table, bool wide, LayoutReport* report,
                    const char* what)
{
    if (list.empty())
        return 0;
    const uint32_t maxCount = wide ? kMaxList20Count : kMaxList24Count;
    const uint32_t maxFirst = wide ? kMaxList20First : kMaxList24First;
    const uint32_t first = uint32_t(table->size());
    // Only the first index is checked against the field; a list that starts in range is written
    // even if its entries run past it.
    if (first > maxFirst)
    {
        report->Drop(std::string(what) + " beyond the table's index range", int64_t(list.size()));
        return 0;
    }
    // Example: 300 base anchors in the narrow form keep 255 and report 45 dropped.
    const uint32_t count = uint32_t(std::min<size_t>(list.size(), maxCount));
    if (count < list.size())
        report->Drop(std::string(what) + " past one glyph's list limit of " + std::to_string(maxCount),
                     int64_t(list.size() - count));
    table->insert(table->end(), list.begin(), list.begin() + count);
    return wide ? MakeList20(count, first) : MakeList24(count, first);
}

} // namespace

// Every per-glyph vector starts with glyphCount empty lists; GlyphCount reads only substitutions,
// so all of them must keep that length.
GlyphLayoutLists::GlyphLayoutLists(size_t glyphCount)
    : substitutions(glyphCount), ruleWords(glyphCount), ruleCounts(glyphCount, 0), decompositions(glyphCount),
      baseAnchors(glyphCount), markAnchors(glyphCount), kerning(glyphCount), carets(glyphCount), layers(glyphCount)
{
}

// Rules are stepped by the length in the high 16 bits of each rule's word 0, and the result word
// sits just after the items, at 3 + item count. Glyphs reached several ways appear several times.
std::vector<int32_t> GlyphLayoutLists::ReachedGlyphs(int32_t glyph) const
{
    std::vector<int32_t> reached;
    for (const SubstitutionEntry& entry : substitutions[size_t(glyph)])
        reached.push_back(entry.glyph);
    const std::vector<uint32_t>& words = ruleWords[size_t(glyph)];
    for (size_t at = 0; at < words.size(); at += words[at] >> 16)
        reached.push_back(int32_t(words[at + 3 + RuleItemCount(&words[at])]));
    reached.insert(reached.end(), decompositions[size_t(glyph)].begin(), decompositions[size_t(glyph)].end());
    for (const ColorLayerEntry& layer : layers[size_t(glyph)])
        reached.push_back(layer.glyph);
    return reached;
}

void GlyphLayoutLists::Renumber(const std::vector<int32_t>& newIndex, int32_t newCount)
{
    // Negative or out-of-range glyphs map to -1, the same as dropped ones.
    auto mapped = [&](int32_t glyph) { return glyph >= 0 && size_t(glyph) < newIndex.size() ? newIndex[size_t(glyph)] : -1; };

    // Class lists keep their kept members (the renumbering keeps their order).
    std::vector<int32_t> newClassWords;
    std::map<uint32_t, uint32_t> classOffsets;
    // The class table is a run of count-prefixed lists; a list at `at` spans classWords[at] + 1
    // words.
    for (size_t at = 0; at < classWords.size(); at += size_t(classWords[at]) + 1)
    {
        // Old list offset to new, used below when class items in rules are rewritten.
        classOffsets[uint32_t(at)] = uint32_t(newClassWords.size());
        const size_t countAt = newClassWords.size();
        newClassWords.push_back(0);
        for (int32_t i = 1; i <= classWords[at]; ++i)
        {
            const int32_t glyph = mapped(classWords[at + size_t(i)]);
            if (glyph >= 0)
                newClassWords.push_back(glyph);
        }
        // The count is rewritten after filtering: a 3-glyph list that loses one becomes count 2.
        // Lists left empty are kept, so every old offset still has a target.
        newClassWords[countAt] = int32_t(newClassWords.size() - countAt - 1);
    }
    classWords = std::move(newClassWords);

    // Built fresh and swapped in at the end; newIndex must have an entry for every old glyph,
    // since it is indexed directly below.
    GlyphLayoutLists out{size_t(newCount)};
    out.classWords = std::move(classWords);
    for (size_t old = 0; old < GlyphCount(); ++old)
    {
        const int32_t g = newIndex[old];
        if (g < 0)
            continue;
        for (SubstitutionEntry entry : substitutions[old])
        {
            entry.glyph = mapped(entry.glyph);
            if (entry.glyph >= 0)
                out.substitutions[size_t(g)].push_back(entry);
        }
        const std::vector<uint32_t>& words = ruleWords[old];
        for (size_t at = 0; at < words.size(); at += words[at] >> 16)
        {
            // A copy of one whole rule, so its items can be rewritten before it is appended.
            std::vector<uint32_t> rule(words.begin() + ptrdiff_t(at), words.begin() + ptrdiff_t(at + (words[at] >> 16)));
            const uint32_t items = RuleItemCount(rule.data());
            bool keep = true;
            for (uint32_t i = 0; i < items && keep; ++i)
            {
                uint32_t& item = rule[2 + i];
                if ((item & kRuleItemClass) != 0)
                {
                    // Class items keep the class flag and get the list's offset in the rebuilt
                    // class table.
                    item = kRuleItemClass | classOffsets[item & ~kRuleItemClass];
                }
                else
                {
                    // A glyph item naming a dropped glyph drops the whole rule, and the loop stops
                    // there.
                    const int32_t glyph = mapped(int32_t(item));
                    keep = glyph >= 0;
                    item = uint32_t(glyph);
                }
            }
            const int32_t result = mapped(int32_t(rule[3 + items]));
            if (!keep || result < 0)
                continue;
            rule[3 + items] = uint32_t(result);
            out.ruleWords[size_t(g)].insert(out.ruleWords[size_t(g)].end(), rule.begin(), rule.end());
            // ruleCounts counts only the rules kept, matching the words appended.
            ++out.ruleCounts[size_t(g)];
        }
        // A decomposition is all or nothing: parts {12, 40} with 40 dropped leave the glyph with
        // no decomposition.
        bool partsKept = true;
        for (int32_t part : decompositions[old])
        {
            const int32_t glyph = mapped(part);
            partsKept = partsKept && glyph >= 0;
            out.decompositions[size_t(g)].push_back(glyph);
        }
        if (!partsKept)
            out.decompositions[size_t(g)].clear();
        // Anchors and carets name no other glyph, so they are copied unchanged.
        out.baseAnchors[size_t(g)] = baseAnchors[old];
        out.markAnchors[size_t(g)] = markAnchors[old];
        for (KernPair pair : kerning[old])
        {
            // A kerning pair goes when its previous glyph is dropped.
            pair.previousGlyph = mapped(pair.previousGlyph);
            if (pair.previousGlyph >= 0)
                out.kerning[size_t(g)].push_back(pair);
        }
        out.carets[size_t(g)] = carets[old];
        for (ColorLayerEntry layer : layers[old])
        {
            layer.glyph = mapped(layer.glyph);
            if (layer.glyph >= 0)
                out.layers[size_t(g)].push_back(layer);
        }
    }
    *this = std::move(out);
}

void GlyphLayoutLists::WriteTo(FontFileContent* content, LayoutReport* report) const
{
    content->classWords = classWords;
    // Glyphs past content->glyphs get no lists written.
    for (size_t g = 0; g < GlyphCount() && g < content->glyphs.size(); ++g)
    {
        GlyphRecord& record = content->glyphs[g];
        // Substitutions and kerning pairs use the wide 20-bit list word; the other lists use the
        // 24-bit one.
        record.substitutionList = AppendList(substitutions[g], &content->substitutions, true, report, "substitutions");
        record.decompositionList = AppendList(decompositions[g], &content->decompositions, false, report,
                                              "decomposition glyphs");
        record.baseAnchorList = AppendList(baseAnchors[g], &content->baseAnchors, false, report, "base anchors");
        record.markAnchorList = AppendList(markAnchors[g], &content->markAnchors, false, report, "mark anchors");
        record.kernList = AppendList(kerning[g], &content->kerning, true, report, "kerning pairs");
        record.caretList = AppendList(carets[g], &content->carets, false, report, "ligature carets");
        record.layerList = AppendList(layers[g], &content->colorLayers, false, report, "colour layers");

        // Rules: whole rules up to the count limit, the first word within its field.
        record.ruleList = 0;
        if (ruleCounts[g] == 0)
            continue;
        const uint32_t first = uint32_t(content->ruleWords.size());
        if (first > kMaxList20First)
        {
            report->Drop("sequence rules beyond the rule table's index range", ruleCounts[g]);
            continue;
        }
        const std::vector<uint32_t>& words = ruleWords[g];
        uint32_t count = 0;
        size_t end = 0;
        // Example: 5000 rules keep the first 4095, and 905 are reported dropped.
        while (end < words.size() && count < kMaxList20Count)
        {
            end += words[end] >> 16;
            ++count;
        }
        if (count < ruleCounts[g])
            report->Drop("sequence rules past one glyph's list limit of 4095", ruleCounts[g] - count);
        content->ruleWords.insert(content->ruleWords.end(), words.begin(), words.begin() + ptrdiff_t(end));
        record.ruleList = MakeList20(count, first);
    }
    // These totals count the gathered lists, including entries dropped above for passing a limit.
    for (const auto& list : substitutions)
        report->substitutionEntries += int32_t(list.size());
    for (uint32_t count : ruleCounts)
        report->sequenceRules += int32_t(count);
    // Decompositions and caret lists are counted once per glyph that has one, not per entry.
    for (const auto& list : decompositions)
        report->decompositions += !list.empty();
    for (const auto& list : kerning)
        report->kernPairs += int32_t(list.size());
    for (const auto& list : baseAnchors)
        report->baseAnchors += int32_t(list.size());
    for (const auto& list : markAnchors)
        report->markAnchors += int32_t(list.size());
    for (const auto& list : carets)
        report->caretLists += !list.empty();
    for (const auto& list : layers)
    {
        report->colorGlyphs += !list.empty();
        report->colorLayers += int32_t(list.size());
    }
}

} // namespace Vorn
