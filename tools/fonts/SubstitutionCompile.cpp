#include "tools/fonts/SubstitutionCompile.h"

#include "renderer/text/SubstitutionPasses.h"
#include "tools/fonts/FeatureTargets.h"

#include <algorithm>
#include <set>
#include <string>

namespace Vorn
{
namespace
{

constexpr uint32_t kMaxRuleItems = 255; // each count is a byte
constexpr uint32_t kMaxDecomposition = 255;

// What the features that name one lookup ask of it.
struct LookupTargets
{
    uint16_t sequenceMask = 0;
    std::vector<uint32_t> keys; // alternate and exact keys of substitution entries
    bool fraction = false;
    bool isolated = false;
    uint32_t tag = 0; // a feature that names it, for the report

    bool Empty() const { return sequenceMask == 0 && keys.empty() && !fraction && !isolated; }
};

using SingleMap = std::map<uint16_t, uint16_t>;

constexpr uint32_t kDefaultScript = 'DFLT';
constexpr uint32_t kLatinScript = 'latn';

// Characters that text of every script uses: Latin, and the common punctuation and symbols of
// ASCII, Latin-1 and General Punctuation.
bool IsSharedCharacter(uint32_t code)
{
    return code < 0x250 || (code >= 0x2000 && code < 0x2070);
}

// Contextual rules of more items than this are written without their skipped-glyph forms: each
// gap multiplies the forms by kMaxSkippedInGap + 1, and a damaged font may give hundreds.
constexpr size_t kMaxGapsWithSkipped = 6;

class Compiler
{
public:
    Compiler(const GsubData& gsub, const GdefData& gdef, const std::vector<std::pair<uint32_t, int32_t>>& characterMap,
             GlyphLayoutLists& lists, LayoutReport& report)
        : gsub_(gsub), gdef_(gdef), lists_(lists), report_(report), singleMaps_(gsub.lookups.size()),
          singleMapMade_(gsub.lookups.size()), shared_(lists.GlyphCount(), false)
    {
        for (const auto& [code, glyph] : characterMap)
        {
            if (IsSharedCharacter(code) && glyph >= 0 && size_t(glyph) < shared_.size())
                shared_[size_t(glyph)] = true;
        }
    }

    // A lookup that only other scripts than DFLT and latn name applies in their runs alone; the
    // engine knows no scripts, so its substitutions of characters that every script shares
    // (a question mark of another shape, say) are left out. A font without DFLT and latn (a
    // math font) has no other home for those characters.
    bool ScriptSpecific(size_t k) const
    {
        const std::vector<uint32_t>& fontScripts = gsub_.layout.scriptTags;
        if (std::find(fontScripts.begin(), fontScripts.end(), kDefaultScript) == fontScripts.end() &&
            std::find(fontScripts.begin(), fontScripts.end(), kLatinScript) == fontScripts.end())
            return false;
        const std::vector<uint32_t>& scripts = gsub_.layout.lookups[k].scripts;
        return !std::binary_search(scripts.begin(), scripts.end(), kDefaultScript) &&
               !std::binary_search(scripts.begin(), scripts.end(), kLatinScript);
    }
    bool Shared(uint16_t glyph) const { return glyph < shared_.size() && shared_[glyph]; }

    LookupTargets Targets(size_t k) const
    {
        LookupTargets targets;
        const LayoutLookup& lookup = gsub_.layout.lookups[k];
        bool mapped = false;
        for (uint32_t tag : lookup.features)
        {
            const FeatureTarget target = TargetOfFeature(tag);
            switch (target.kind)
            {
            case FeatureKind::Sequence:
                targets.sequenceMask = uint16_t(targets.sequenceMask | target.bits);
                break;
            case FeatureKind::Alternate:
            case FeatureKind::ExactKey:
                if (std::find(targets.keys.begin(), targets.keys.end(), target.bits) == targets.keys.end())
                    targets.keys.push_back(target.bits);
                break;
            case FeatureKind::Fraction:
                targets.fraction = true;
                break;
            case FeatureKind::Isolated:
                targets.isolated = true;
                break;
            case FeatureKind::None:
                continue;
            }
            mapped = true;
            if (targets.tag == 0)
                targets.tag = tag;
        }
        // A script's required feature is always on, like the composition features.
        if (!mapped && lookup.required)
        {
            targets.sequenceMask = kLigatureComp;
            targets.tag = lookup.features.empty() ? 0 : lookup.features[0];
        }
        return targets;
    }

    // The one-glyph replacements of a lookup: single substitutions, the first alternate, and
    // multiple substitutions into one glyph. Null for other types.
    const SingleMap* Singles(size_t k)
    {
        if (k >= gsub_.lookups.size())
            return nullptr;
        const uint16_t type = gsub_.layout.lookups[k].type;
        if (type != kGsubSingle && type != kGsubAlternate && type != kGsubMultiple)
            return nullptr;
        if (!singleMapMade_[k])
        {
            const GsubLookupData& data = gsub_.lookups[k];
            SingleMap& map = singleMaps_[k];
            map = data.single;
            for (const auto& [glyph, alternates] : data.alternates)
            {
                if (!alternates.empty())
                    map.emplace(glyph, alternates[0]);
            }
            for (const auto& [glyph, sequence] : data.multiple)
            {
                if (sequence.size() == 1)
                    map.emplace(glyph, sequence[0]);
            }
            singleMapMade_[k] = true;
        }
        return &singleMaps_[k];
    }

    void AddEntry(uint16_t glyph, uint32_t key, uint16_t result)
    {
        if (glyph == result)
            return;
        std::vector<SubstitutionEntry>& list = lists_.substitutions[glyph];
        for (const SubstitutionEntry& entry : list)
        {
            if (entry.key == key)
                return; // an earlier lookup of the same feature decides for this glyph
        }
        list.push_back(SubstitutionEntry{key, int32_t(result)});
    }

    // A rule item for a set of glyphs: the glyph itself, or a class list.
    uint32_t Item(const GlyphList& glyphs)
    {
        if (glyphs.size() == 1)
            return glyphs[0];
        const auto found = classOffsets_.find(glyphs);
        if (found != classOffsets_.end())
            return kRuleItemClass | found->second;
        const uint32_t offset = uint32_t(lists_.classWords.size());
        lists_.classWords.push_back(int32_t(glyphs.size()));
        lists_.classWords.insert(lists_.classWords.end(), glyphs.begin(), glyphs.end());
        classOffsets_.emplace(glyphs, offset);
        return kRuleItemClass | offset;
    }

    struct RuleShape
    {
        std::vector<const GlyphList*> input, backtrack, lookahead;
    };

    // One sequence rule of owner; false when a count passes what a rule can hold.
    bool AddRule(uint16_t owner, uint16_t mask, uint16_t kind, const RuleShape& shape, const GlyphList& ligatureInput,
                 uint16_t result)
    {
        const size_t inputCount = kind == kRuleLigature ? ligatureInput.size() : shape.input.size();
        if (inputCount > kMaxRuleItems || shape.backtrack.size() > kMaxRuleItems || shape.lookahead.size() > kMaxRuleItems)
        {
            report_.Drop("sequence rules with more than 255 glyphs of input, backtrack or lookahead");
            return false;
        }
        std::vector<uint32_t> words;
        const size_t length = 4 + inputCount + shape.backtrack.size() + shape.lookahead.size();
        words.push_back(uint32_t(mask) | uint32_t(length) << 16);
        words.push_back(uint32_t(inputCount) | uint32_t(shape.backtrack.size()) << 8 | uint32_t(shape.lookahead.size()) << 16);
        if (kind == kRuleLigature)
        {
            words.insert(words.end(), ligatureInput.begin(), ligatureInput.end());
        }
        else
        {
            for (const GlyphList* set : shape.input)
                words.push_back(Item(*set));
        }
        for (const GlyphList* set : shape.backtrack)
            words.push_back(Item(*set));
        for (const GlyphList* set : shape.lookahead)
            words.push_back(Item(*set));
        words.push_back(kind);
        words.push_back(result);
        std::vector<uint32_t>& list = lists_.ruleWords[owner];
        list.insert(list.end(), words.begin(), words.end());
        ++lists_.ruleCounts[owner];
        return true;
    }

    // A contextual rule of owner, then its forms with up to kMaxSkippedInGap glyphs that the
    // lookup passes over in each gap: before each input, lookahead and backtrack item, on the
    // side of the item (or owner) next to it towards owner.
    void AddContextualRule(uint16_t owner, uint16_t mask, const RuleShape& shape, uint16_t result)
    {
        if (!AddRule(owner, mask, kRuleContextual, shape, GlyphList(), result) || skipped_.empty())
            return;
        const size_t gaps = shape.input.size() + shape.lookahead.size() + shape.backtrack.size();
        if (gaps > kMaxGapsWithSkipped)
        {
            report_.Drop("contextual rules of over " + std::to_string(kMaxGapsWithSkipped) +
                         " items written without the marks their lookup skips");
            return;
        }
        std::vector<uint32_t> counts(gaps, 0);
        for (;;)
        {
            // The next count of skipped glyphs per gap, as an odometer; all zero again is done.
            size_t g = 0;
            while (g < gaps && counts[g] == kMaxSkippedInGap)
                counts[g++] = 0;
            if (g == gaps)
                return;
            ++counts[g];
            RuleShape variant;
            size_t gap = 0;
            for (auto [items, out] : {std::pair(&shape.input, &variant.input), std::pair(&shape.lookahead, &variant.lookahead),
                                      std::pair(&shape.backtrack, &variant.backtrack)})
            {
                for (const GlyphList* item : *items)
                {
                    out->insert(out->end(), counts[gap++], &skipped_);
                    out->push_back(item);
                }
            }
            AddRule(owner, mask, kRuleContextual, variant, GlyphList(), result);
        }
    }

    // A ligature of a lookup that passes over marks forms across them in other shapers; here
    // the rule would take the marks into the ligature, so it forms only without them.
    void CountLigatureWithoutSkipped(const GsubLigature& ligature)
    {
        if (!skipped_.empty() && !ligature.components.empty())
            report_.Drop("ligatures formed only without the marks their lookup skips between their components");
    }

    void Single(const LookupTargets& targets, const SingleMap& map, bool scriptSpecific)
    {
        for (const auto& [glyph, result] : map)
        {
            if (scriptSpecific && Shared(glyph))
            {
                report_.Drop("script-specific substitutions of characters all scripts share ('" + TagText(targets.tag) + "')");
                continue;
            }
            for (uint32_t key : targets.keys)
                AddEntry(glyph, key, result);
            if (targets.sequenceMask != 0 && glyph != result)
                AddRule(glyph, targets.sequenceMask, kRuleContextual, RuleShape(), GlyphList(), result);
        }
    }

    void Multiple(const LookupTargets& targets, const GsubLookupData& data)
    {
        for (const auto& [glyph, sequence] : data.multiple)
        {
            if (sequence.size() == 1)
                continue; // carried as a single substitution
            if ((targets.sequenceMask & kLigatureComp) == 0 || sequence.empty() || sequence.size() > kMaxDecomposition)
            {
                report_.Drop("multiple substitutions outside ccmp, or into no glyph ('" + TagText(targets.tag) + "')");
                continue;
            }
            std::vector<int32_t>& parts = lists_.decompositions[glyph];
            if (!parts.empty())
                continue; // an earlier ccmp lookup decomposes it
            parts.assign(sequence.begin(), sequence.end());
        }
    }

    void Ligatures(const LookupTargets& targets, const GsubLookupData& data)
    {
        if (targets.sequenceMask == 0)
        {
            size_t count = 0;
            for (const auto& [first, list] : data.ligatures)
                count += list.size();
            report_.Drop("ligatures of a feature that selects single glyphs ('" + TagText(targets.tag) + "')",
                         int64_t(count));
            return;
        }
        for (const auto& [first, list] : data.ligatures)
        {
            for (const GsubLigature& ligature : list)
            {
                AddRule(first, targets.sequenceMask, kRuleLigature, RuleShape(), ligature.components, ligature.result);
                CountLigatureWithoutSkipped(ligature);
            }
        }
    }

    // The glyphs that may stand at input position p once the other records of the rule that
    // apply there have run (their single substitutions added to the position's set). False when
    // such a record is no single substitution.
    bool PositionGlyphs(const GsubContextRule& rule, size_t p, size_t except, GlyphList* glyphs)
    {
        *glyphs = gsub_.sets.sets[rule.input[p]];
        for (size_t q = 0; q < rule.records.size(); ++q)
        {
            if (q == except || rule.records[q].first != p)
                continue;
            const SingleMap* map = Singles(rule.records[q].second);
            if (!map)
                return false;
            const size_t original = glyphs->size();
            for (size_t i = 0; i < original; ++i)
            {
                const auto found = map->find((*glyphs)[i]);
                if (found != map->end())
                    glyphs->push_back(found->second);
            }
            SortGlyphs(glyphs);
        }
        return true;
    }

    void ContextRule(const LookupTargets& targets, const GsubContextRule& rule)
    {
        for (size_t r = 0; r < rule.records.size(); ++r)
        {
            const size_t s = rule.records[r].first;
            const uint16_t nested = rule.records[r].second;
            if (s >= rule.input.size() || nested >= gsub_.lookups.size())
            {
                report_.Drop("contextual rules naming a position or lookup that does not exist");
                continue;
            }
            // A record that applies a ligature before this one's position moves the positions.
            bool shifted = false;
            for (const auto& [position, lookup] : rule.records)
                shifted = shifted || (position < s && lookup < gsub_.lookups.size() &&
                                      gsub_.layout.lookups[lookup].type == kGsubLigature);
            std::vector<GlyphList> before(s);
            bool good = !shifted;
            for (size_t p = 0; p < s && good; ++p)
                good = PositionGlyphs(rule, p, r, &before[p]);
            if (!good)
            {
                report_.Drop("contextual rules whose earlier substitutions are not single ones");
                continue;
            }
            RuleShape shape;
            for (size_t p = s; p-- > 0;)
                shape.backtrack.push_back(&before[p]);
            for (uint32_t set : rule.backtrack)
                shape.backtrack.push_back(&gsub_.sets.sets[set]);
            const GlyphList& owners = gsub_.sets.sets[rule.input[s]];

            const uint16_t type = gsub_.layout.lookups[nested].type;
            if (const SingleMap* map = Singles(nested))
            {
                for (size_t p = s + 1; p < rule.input.size(); ++p)
                    shape.input.push_back(&gsub_.sets.sets[rule.input[p]]);
                for (uint32_t set : rule.lookahead)
                    shape.lookahead.push_back(&gsub_.sets.sets[set]);
                for (uint16_t owner : owners)
                {
                    const auto found = map->find(owner);
                    if (found != map->end() && found->second != owner)
                        AddContextualRule(owner, targets.sequenceMask, shape, found->second);
                }
            }
            else if (type == kGsubLigature)
            {
                const GsubLookupData& data = gsub_.lookups[nested];
                for (uint16_t owner : owners)
                {
                    const auto found = data.ligatures.find(owner);
                    if (found == data.ligatures.end())
                        continue;
                    for (const GsubLigature& ligature : found->second)
                    {
                        // The components must be glyphs the rule's input admits there.
                        const size_t end = s + 1 + ligature.components.size();
                        bool fits = end <= rule.input.size();
                        for (size_t i = 0; fits && i < ligature.components.size(); ++i)
                        {
                            const GlyphList& set = gsub_.sets.sets[rule.input[s + 1 + i]];
                            fits = std::binary_search(set.begin(), set.end(), ligature.components[i]);
                        }
                        if (!fits)
                            continue;
                        RuleShape ligatureShape = shape;
                        for (size_t p = end; p < rule.input.size(); ++p)
                            ligatureShape.lookahead.push_back(&gsub_.sets.sets[rule.input[p]]);
                        for (uint32_t set : rule.lookahead)
                            ligatureShape.lookahead.push_back(&gsub_.sets.sets[set]);
                        AddRule(owner, targets.sequenceMask, kRuleLigature, ligatureShape, ligature.components,
                                ligature.result);
                        CountLigatureWithoutSkipped(ligature);
                    }
                }
            }
            else
            {
                report_.Drop("contextual rules applying a multiple, contextual or unknown lookup");
            }
        }
    }

    // Alternate features select glyphs without context: the single substitutions that a
    // contextual rule applies are carried for every glyph its input admits.
    void FlattenedContextRule(const LookupTargets& targets, const GsubContextRule& rule)
    {
        bool carried = false;
        for (const auto& [s, nested] : rule.records)
        {
            const SingleMap* map = s < rule.input.size() ? Singles(nested) : nullptr;
            if (!map)
            {
                report_.Drop("contextual rules of '" + TagText(targets.tag) + "' applying other than single substitutions");
                continue;
            }
            for (uint16_t glyph : gsub_.sets.sets[rule.input[s]])
            {
                const auto found = map->find(glyph);
                if (found == map->end())
                    continue;
                for (uint32_t key : targets.keys)
                    AddEntry(glyph, key, found->second);
                carried = true;
            }
        }
        if (carried)
            report_.Drop("contextual rules of '" + TagText(targets.tag) + "' carried without their context");
    }

    void Lookup(size_t k)
    {
        const LookupTargets targets = Targets(k);
        if (targets.Empty())
            return;
        const GsubLookupData& data = gsub_.lookups[k];
        const uint16_t type = gsub_.layout.lookups[k].type;
        if (data.unsupportedSubtables > 0)
            report_.Drop("GSUB subtables of no counterpart (reverse chaining, unknown formats)", data.unsupportedSubtables);
        for (uint32_t tag : gsub_.layout.lookups[k].features)
        {
            // A required feature of no counterpart of its own rides with the composition rules.
            if (TargetOfFeature(tag).kind != FeatureKind::None || gsub_.layout.lookups[k].required)
                report_.Carried(tag);
        }
        if (targets.fraction)
            fractionLookups_.push_back(k);
        if (targets.isolated)
            isolatedLookups_.push_back(k);
        if (targets.keys.empty() && targets.sequenceMask == 0)
            return;

        skipped_ = type == kGsubLigature || type == kGsubContext || type == kGsubChainContext
                       ? SkippedGlyphs(gsub_.layout.lookups[k], gdef_)
                       : GlyphList();
        switch (type)
        {
        case kGsubSingle:
        case kGsubAlternate:
        case kGsubMultiple:
            Single(targets, *Singles(k), ScriptSpecific(k));
            if (type == kGsubMultiple)
                Multiple(targets, data);
            break;
        case kGsubLigature:
            Ligatures(targets, data);
            break;
        case kGsubContext:
        case kGsubChainContext:
            for (const GsubContextRule& rule : data.rules)
            {
                if (!targets.keys.empty())
                    FlattenedContextRule(targets, rule);
                if (targets.sequenceMask != 0)
                    ContextRule(targets, rule);
            }
            break;
        default:
            report_.Drop("GSUB lookups of type " + std::to_string(type) + " ('" + TagText(targets.tag) + "')");
            break;
        }
    }

    // Every single substitution that the lookups give glyph, directly or through the records
    // of their contextual rules.
    bool FindReplacement(const std::vector<size_t>& lookups, uint16_t glyph, uint16_t* result)
    {
        for (size_t k : lookups)
        {
            if (const SingleMap* map = Singles(k))
            {
                const auto found = map->find(glyph);
                if (found != map->end())
                {
                    *result = found->second;
                    return true;
                }
            }
            for (const GsubContextRule& rule : gsub_.lookups[k].rules)
            {
                for (const auto& [s, nested] : rule.records)
                {
                    const SingleMap* map = Singles(nested);
                    const auto found = map ? map->find(glyph) : SingleMap::const_iterator();
                    if (map && found != map->end() && s < rule.input.size())
                    {
                        *result = found->second;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The fraction pass asks the slash for its fraction form: the font's frac substitution of
    // '/', or else the fraction slash U+2044 itself. Without numerator and denominator forms
    // the pass has nothing to make, so no slash form is written.
    void FractionSlash(const std::vector<std::pair<uint32_t, int32_t>>& characterMap)
    {
        if (fractionLookups_.empty())
            return;
        bool hasForms = false;
        for (const auto& list : lists_.substitutions)
        {
            for (const SubstitutionEntry& entry : list)
                hasForms = hasForms || entry.key == kSubstituteNumerator || entry.key == kSubstituteDenominator;
        }
        if (!hasForms)
        {
            report_.Drop("frac lookups without numr and dnom forms for the fraction pass", int64_t(fractionLookups_.size()));
            return;
        }
        int32_t slash = 0, fractionSlash = 0;
        for (const auto& [code, glyph] : characterMap)
        {
            slash = code == '/' ? glyph : slash;
            fractionSlash = code == 0x2044 ? glyph : fractionSlash;
        }
        if (slash <= 0 || size_t(slash) >= lists_.GlyphCount())
            return;
        uint16_t result = 0;
        if (!FindReplacement(fractionLookups_, uint16_t(slash), &result))
            result = uint16_t(fractionSlash);
        if (result != 0)
            AddEntry(uint16_t(slash), kSubstituteFractionSlash, result);
        report_.Drop("frac lookups left to the fraction pass (numerators, slash, denominators)",
                     int64_t(fractionLookups_.size()));
    }

    // Isolated forms: the character map takes them, and they take the joining forms and rules
    // of the nominal glyph they stand for.
    void IsolatedForms(std::vector<std::pair<uint32_t, int32_t>>* characterMap)
    {
        int64_t remapped = 0;
        for (auto& [code, glyph] : *characterMap)
        {
            uint16_t isolated = 0;
            if (glyph <= 0 || size_t(glyph) >= lists_.GlyphCount() ||
                !FindReplacement(isolatedLookups_, uint16_t(glyph), &isolated) || isolated == glyph)
                continue;
            const size_t nominal = size_t(glyph);
            std::vector<SubstitutionEntry>& forms = lists_.substitutions[isolated];
            for (const SubstitutionEntry& entry : lists_.substitutions[nominal])
            {
                const bool joining = entry.key == kSubstituteInitial || entry.key == kSubstituteMedial ||
                                     entry.key == kSubstituteFinal;
                const bool present = std::any_of(forms.begin(), forms.end(),
                                                 [&](const SubstitutionEntry& e) { return e.key == entry.key; });
                if (joining && !present)
                    forms.push_back(entry);
            }
            if (lists_.ruleCounts[isolated] == 0)
            {
                lists_.ruleWords[isolated] = lists_.ruleWords[nominal];
                lists_.ruleCounts[isolated] = lists_.ruleCounts[nominal];
            }
            glyph = isolated;
            ++remapped;
        }
        (void)remapped;
    }

    void Finish(std::vector<std::pair<uint32_t, int32_t>>* characterMap)
    {
        FractionSlash(*characterMap);
        if (!isolatedLookups_.empty())
            IsolatedForms(characterMap);
    }

private:
    const GsubData& gsub_;
    const GdefData& gdef_;
    GlyphLayoutLists& lists_;
    LayoutReport& report_;
    std::vector<SingleMap> singleMaps_;
    std::vector<bool> singleMapMade_;
    std::vector<bool> shared_; // glyphs of characters that every script uses
    std::map<GlyphList, uint32_t> classOffsets_;
    std::vector<size_t> fractionLookups_;
    std::vector<size_t> isolatedLookups_;
    GlyphList skipped_; // what the lookup being compiled passes over
};

} // namespace

GlyphList SkippedGlyphs(const LayoutLookup& lookup, const GdefData& gdef)
{
    const uint16_t flags = lookup.flags;
    const GlyphList* filter = nullptr;
    const GlyphList none;
    if ((flags & kLookupUseMarkFilteringSet) != 0)
        filter = lookup.markFilteringSet < gdef.markGlyphSets.size() ? &gdef.markGlyphSets[lookup.markFilteringSet] : &none;
    const uint16_t attachment = uint16_t((flags & kLookupMarkAttachmentType) >> 8);
    GlyphList skipped;
    for (size_t g = 0; g < gdef.glyphClasses.size(); ++g)
    {
        bool skip = false;
        switch (gdef.glyphClasses[g])
        {
        case kGdefBaseClass:
            skip = (flags & kLookupIgnoreBaseGlyphs) != 0;
            break;
        case kGdefLigatureClass:
            skip = (flags & kLookupIgnoreLigatures) != 0;
            break;
        case kGdefMarkClass:
            // A filtering set decides before an attachment class.
            if ((flags & kLookupIgnoreMarks) != 0)
                skip = true;
            else if (filter)
                skip = !std::binary_search(filter->begin(), filter->end(), uint16_t(g));
            else if (attachment != 0)
                skip = g >= gdef.markAttachClasses.size() || gdef.markAttachClasses[g] != attachment;
            break;
        default:
            break;
        }
        if (skip)
            skipped.push_back(uint16_t(g));
    }
    return skipped;
}

void CompileSubstitutions(const GsubData& gsub, const GdefData& gdef,
                          std::vector<std::pair<uint32_t, int32_t>>* characterMap, GlyphLayoutLists* lists,
                          LayoutReport* report)
{
    Compiler compiler(gsub, gdef, *characterMap, *lists, *report);
    for (size_t k = 0; k < gsub.lookups.size(); ++k)
        compiler.Lookup(k);
    compiler.Finish(characterMap);
    for (uint32_t tag : gsub.layout.featureTags)
    {
        const bool carried = std::find(report->carriedFeatures.begin(), report->carriedFeatures.end(), tag) !=
                             report->carriedFeatures.end();
        if (!carried && TargetOfFeature(tag).kind == FeatureKind::None)
            report->uncarriedFeatures.push_back(tag);
    }
}

} // namespace Vorn
