/*
 * Reads GSUB lookups into GsubLookupData: single substitutions as glyph maps, multiple and
 * alternate substitutions as glyph arrays, ligatures by first glyph, and context rules whose
 * positions are ids of glyph sets in a shared GlyphSetPool. The Reader carries the glyph count and
 * the pool; a glyph at or past the count flags damage on the span it came from. ReadGsub reads
 * every subtable of a lookup through a Reflagged span and clears any lookup where damage was
 * found, recording its index. Pool sets are shared by all lookups and stay in the pool even when a
 * damaged lookup is cleared.
 */
#include "tools/fonts/GsubReader.h"

namespace Vorn
{
namespace
{

struct Reader
{
    uint32_t glyphCount;
    GlyphSetPool* pool;

    bool Valid(uint32_t glyph, const OtfSpan& span) const
    {
        if (glyph < glyphCount)
            return true;
        span.MarkDamaged();
        return false;
    }

    // A glyph array of count entries at `at`; false (and damage) when a glyph is out of range.
    bool ReadGlyphArray(OtfSpan span, size_t at, uint32_t count, GlyphList* glyphs) const
    {
        // Cleared because one list is reused across sequences; on a false return it may hold a
        // partial array, so callers keep it only on true.
        glyphs->clear();
        if (!span.Holds(at, count, 2))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t glyph = span.U16(at + 2 * i);
            if (!Valid(glyph, span))
                return false;
            glyphs->push_back(glyph);
        }
        return true;
    }

    void Single(OtfSpan sub, GsubLookupData* out) const
    {
        const uint16_t format = sub.U16(0);
        const GlyphList coverage = ReadCoverage(sub.Offset16(2), glyphCount);
        if (format == 1)
        {
            const uint16_t delta = sub.U16(4);
            for (uint16_t glyph : coverage)
            {
                // The sum wraps at 16 bits, which makes large deltas act as negative ones: glyph
                // 10 with delta 0xFFFE gives 8.
                const uint16_t result = uint16_t(glyph + delta);
                if (Valid(result, sub))
                    out->single.emplace(glyph, result);
            }
        }
        else if (format == 2)
        {
            const uint16_t count = sub.U16(4);
            if (!sub.Holds(6, count, 2))
                return;
            // Substitute i belongs to coverage glyph i; the shorter of the two bounds the loop.
            for (size_t i = 0; i < coverage.size() && i < count; ++i)
            {
                const uint16_t result = sub.U16(6 + 2 * i);
                if (Valid(result, sub))
                    out->single.emplace(coverage[i], result);
            }
        }
        else
        {
            ++out->unsupportedSubtables;
        }
    }

    // Multiple and alternate substitutions share their layout: per covered glyph a glyph array.
    void Sequences(OtfSpan sub, std::map<uint16_t, GlyphList>* out, int32_t* unsupported) const
    {
        if (sub.U16(0) != 1)
        {
            ++*unsupported;
            return;
        }
        const GlyphList coverage = ReadCoverage(sub.Offset16(2), glyphCount);
        const uint16_t count = sub.U16(4);
        if (!sub.Holds(6, count, 2))
            return;
        GlyphList glyphs;
        for (size_t i = 0; i < coverage.size() && i < count; ++i)
        {
            // Each sequence offset is relative to the subtable: a glyph count at 0, glyphs from 2.
            const OtfSpan sequence = sub.At(sub.U16(6 + 2 * i));
            // A sequence with a bad glyph is left out and flags damage.
            if (ReadGlyphArray(sequence, 2, sequence.U16(0), &glyphs))
                out->emplace(coverage[i], glyphs);
        }
    }

    void Ligature(OtfSpan sub, GsubLookupData* out) const
    {
        if (sub.U16(0) != 1)
        {
            ++out->unsupportedSubtables;
            return;
        }
        const GlyphList coverage = ReadCoverage(sub.Offset16(2), glyphCount);
        const uint16_t setCount = sub.U16(4);
        if (!sub.Holds(6, setCount, 2))
            return;
        for (size_t i = 0; i < coverage.size() && i < setCount; ++i)
        {
            const OtfSpan set = sub.At(sub.U16(6 + 2 * i));
            const uint16_t ligatureCount = set.U16(0);
            if (!set.Holds(2, ligatureCount, 2))
                continue;
            std::vector<GsubLigature>& list = out->ligatures[coverage[i]];
            for (uint32_t l = 0; l < ligatureCount; ++l)
            {
                const OtfSpan ligature = set.At(set.U16(2 + 2 * l));
                GsubLigature entry;
                // A ligature table holds its result glyph, a component count that includes the
                // covered first glyph, then count - 1 further components from byte 4.
                entry.result = ligature.U16(0);
                const uint16_t componentCount = ligature.U16(2);
                // A zero count would leave no room for the covered first glyph.
                if (componentCount == 0 || !Valid(entry.result, ligature))
                    continue;
                if (ReadGlyphArray(ligature, 4, componentCount - 1u, &entry.components))
                    list.push_back(entry);
            }
        }
    }

    // count lookup records at `at`.
    bool ReadRecords(OtfSpan span, size_t at, uint32_t count, GsubContextRule* rule) const
    {
        // Each lookup record is a sequence index and a lookup index, 4 bytes.
        if (!span.Holds(at, count, 4))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            rule->records.emplace_back(span.U16(at + 4 * i), span.U16(at + 4 * i + 2));
        return true;
    }

    // The first position of a glyph rule is a pool set holding just the covered glyph.
    uint32_t Singleton(uint16_t glyph) const { return pool->Add(GlyphList{glyph}); }

    // Positions given as glyphs (format 1) or classes (format 2) become pool sets.
    struct ClassSets
    {
        std::vector<uint16_t> classes;
        // The class sets live for one RuleSets call, so each class becomes a pool set once per
        // subtable.
        std::map<uint16_t, uint32_t> sets; // class -> pool set, made on first use
    };

    // With classes null the values are glyphs, each checked and made a one-glyph set; otherwise
    // they are class values.
    bool Positions(OtfSpan span, size_t at, uint32_t count, ClassSets* classes, std::vector<uint32_t>* positions) const
    {
        if (!span.Holds(at, count, 2))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t value = span.U16(at + 2 * i);
            if (classes)
            {
                auto found = classes->sets.find(value);
                if (found == classes->sets.end())
                    found = classes->sets.emplace(value, pool->Add(GlyphsOfClass(classes->classes, value))).first;
                positions->push_back(found->second);
            }
            else
            {
                if (!Valid(value, span))
                    return false;
                positions->push_back(Singleton(value));
            }
        }
        return true;
    }

    // Format 1 (glyphs) and format 2 (classes) of both context types: rule sets by first glyph
    // or by the first glyph's class.
    void RuleSets(OtfSpan sub, bool chained, GsubLookupData* out) const
    {
        const uint16_t format = sub.U16(0);
        const GlyphList coverage = ReadCoverage(sub.Offset16(2), glyphCount);
        ClassSets backtrackClasses, inputClasses, lookaheadClasses;
        // The set count follows the class definitions: at 4 in format 1, at 6 after one class
        // definition, at 10 after the chained form's three.
        size_t countAt = 4;
        if (format == 2)
        {
            if (chained)
            {
                backtrackClasses.classes = ReadClassDef(sub.Offset16(4), glyphCount);
                inputClasses.classes = ReadClassDef(sub.Offset16(6), glyphCount);
                lookaheadClasses.classes = ReadClassDef(sub.Offset16(8), glyphCount);
                countAt = 10;
            }
            else
            {
                inputClasses.classes = ReadClassDef(sub.Offset16(4), glyphCount);
                countAt = 6;
            }
        }
        const bool byClass = format == 2;
        const uint16_t setCount = sub.U16(countAt);
        if (!sub.Holds(countAt + 2, setCount, 2))
            return;
        // The rule sets in the order a shaper would try them at one glyph: by coverage for
        // glyph rules; for class rules, every class set applies to the covered glyphs of its
        // class.
        const size_t sets = byClass ? setCount : std::min<size_t>(setCount, coverage.size());
        for (size_t s = 0; s < sets; ++s)
        {
            const OtfSpan set = sub.Offset16(countAt + 2 + 2 * s);
            if (set.Size() == 0)
                continue;
            uint32_t first;
            if (byClass)
            {
                GlyphList firstGlyphs;
                for (uint16_t glyph : coverage)
                {
                    // Example: coverage {5, 9} with glyph 5 in class 1 and 9 in class 2 makes {5}
                    // the first position of set 1's rules.
                    if (inputClasses.classes[glyph] == s)
                        firstGlyphs.push_back(glyph);
                }
                // A class none of whose glyphs is covered can never start a match.
                if (firstGlyphs.empty())
                    continue;
                first = pool->Add(firstGlyphs);
            }
            else
            {
                first = Singleton(coverage[s]);
            }
            const uint16_t ruleCount = set.U16(0);
            if (!set.Holds(2, ruleCount, 2))
                continue;
            for (uint32_t r = 0; r < ruleCount; ++r)
            {
                const OtfSpan rule = set.At(set.U16(2 + 2 * r));
                GsubContextRule out1;
                // The first input position comes from the rule set, so the rule itself lists only
                // the input count - 1 others.
                out1.input.push_back(first);
                bool good;
                if (chained)
                {
                    // A chained rule is backtrack count and array, input count and count - 1
                    // glyphs or classes, lookahead count and array, then the record count and
                    // records.
                    size_t at = 0;
                    const uint16_t backtrackCount = rule.U16(at);
                    good = Positions(rule, at + 2, backtrackCount, byClass ? &backtrackClasses : nullptr, &out1.backtrack);
                    at += 2 + 2 * size_t(backtrackCount);
                    const uint16_t inputCount = rule.U16(at);
                    good = good && inputCount > 0 &&
                           Positions(rule, at + 2, inputCount - 1u, byClass ? &inputClasses : nullptr, &out1.input);
                    // The offset steps past no input array when inputCount is 0, keeping later
                    // reads in bounds.
                    at += 2 + 2 * size_t(inputCount > 0 ? inputCount - 1 : 0);
                    const uint16_t lookaheadCount = rule.U16(at);
                    good = good && Positions(rule, at + 2, lookaheadCount, byClass ? &lookaheadClasses : nullptr,
                                             &out1.lookahead);
                    at += 2 + 2 * size_t(lookaheadCount);
                    good = good && ReadRecords(rule, at + 2, rule.U16(at), &out1);
                }
                else
                {
                    // A plain context rule holds its input count and record count first, then
                    // count - 1 inputs, then the records.
                    const uint16_t inputCount = rule.U16(0);
                    const uint16_t recordCount = rule.U16(2);
                    good = inputCount > 0 &&
                           Positions(rule, 4, inputCount - 1u, byClass ? &inputClasses : nullptr, &out1.input) &&
                           ReadRecords(rule, 4 + 2 * size_t(inputCount - 1), recordCount, &out1);
                }
                // Only rules whose every part was read are kept.
                if (good)
                    out->rules.push_back(std::move(out1));
            }
        }
    }

    // count coverage offsets at `at`, each a position set.
    bool Coverages(OtfSpan sub, size_t at, uint32_t count, std::vector<uint32_t>* positions) const
    {
        if (!sub.Holds(at, count, 2))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            positions->push_back(pool->Add(ReadCoverage(sub.At(sub.U16(at + 2 * i)), glyphCount)));
        return true;
    }

    void CoverageRule(OtfSpan sub, bool chained, GsubLookupData* out) const
    {
        // Format 3 is a single rule per subtable, and its input coverages include the first
        // position, so all inputCount are read.
        GsubContextRule rule;
        bool good;
        if (chained)
        {
            // The chained format 3 subtable begins its backtrack count at 2, right after the
            // format.
            size_t at = 2;
            const uint16_t backtrackCount = sub.U16(at);
            good = Coverages(sub, at + 2, backtrackCount, &rule.backtrack);
            at += 2 + 2 * size_t(backtrackCount);
            const uint16_t inputCount = sub.U16(at);
            good = good && inputCount > 0 && Coverages(sub, at + 2, inputCount, &rule.input);
            at += 2 + 2 * size_t(inputCount);
            const uint16_t lookaheadCount = sub.U16(at);
            good = good && Coverages(sub, at + 2, lookaheadCount, &rule.lookahead);
            at += 2 + 2 * size_t(lookaheadCount);
            good = good && ReadRecords(sub, at + 2, sub.U16(at), &rule);
        }
        else
        {
            // Plain format 3: input count at 2, record count at 4, coverage offsets from 6,
            // records after them.
            const uint16_t inputCount = sub.U16(2);
            const uint16_t recordCount = sub.U16(4);
            good = inputCount > 0 && Coverages(sub, 6, inputCount, &rule.input) &&
                   ReadRecords(sub, 6 + 2 * size_t(inputCount), recordCount, &rule);
        }
        if (good)
            out->rules.push_back(std::move(rule));
    }

    void Context(OtfSpan sub, bool chained, GsubLookupData* out) const
    {
        const uint16_t format = sub.U16(0);
        if (format == 1 || format == 2)
            RuleSets(sub, chained, out);
        else if (format == 3)
            CoverageRule(sub, chained, out);
        else
            ++out->unsupportedSubtables;
    }
};

} // namespace

uint32_t GlyphSetPool::Add(GlyphList glyphs)
{
    // Sorting first makes equal sets share one id: {7, 3} and {3, 7} both return the id of {3, 7}.
    SortGlyphs(&glyphs);
    const auto found = index.find(glyphs);
    if (found != index.end())
        return found->second;
    const uint32_t id = uint32_t(sets.size());
    index.emplace(glyphs, id);
    sets.push_back(std::move(glyphs));
    return id;
}

GsubData ReadGsub(OtfSpan table, uint32_t glyphCount)
{
    GsubData data;
    data.layout = ReadLayoutTable(table, kGsubExtension);
    // Damage in the script, feature or lookup lists leaves no lookups.
    if (table.Damaged())
    {
        data.layout = LayoutTable();
        return data;
    }
    data.lookups.resize(data.layout.lookups.size());
    // The reader holds the pool inside data, so every lookup's rules share one id space.
    const Reader reader{glyphCount, &data.sets};
    for (size_t k = 0; k < data.layout.lookups.size(); ++k)
    {
        const LayoutLookup& lookup = data.layout.lookups[k];
        GsubLookupData& out = data.lookups[k];
        bool damaged = false;
        for (const OtfSpan& tableSub : lookup.subtables)
        {
            const OtfSpan sub = tableSub.Reflagged(&damaged);
            switch (lookup.type)
            {
            case kGsubSingle:
                reader.Single(sub, &out);
                break;
            case kGsubMultiple:
                reader.Sequences(sub, &out.multiple, &out.unsupportedSubtables);
                break;
            case kGsubAlternate:
                reader.Sequences(sub, &out.alternates, &out.unsupportedSubtables);
                break;
            case kGsubLigature:
                reader.Ligature(sub, &out);
                break;
            case kGsubContext:
                reader.Context(sub, false, &out);
                break;
            case kGsubChainContext:
                reader.Context(sub, true, &out);
                break;
            default:
                ++out.unsupportedSubtables;
                break;
            }
        }
        // A damaged lookup loses everything read from it, but the pool sets it added remain.
        if (damaged)
        {
            out = GsubLookupData();
            data.damagedLookups.push_back(uint16_t(k));
        }
    }
    return data;
}

} // namespace Vorn
