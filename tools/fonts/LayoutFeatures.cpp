/*
 * Reads the script, feature and lookup lists of a GSUB or GPOS table into a LayoutTable. The
 * lookup list is read first so that feature records can index into it. Each script's default
 * language system, or its 'dflt' one, then selects features, and every lookup a feature names is
 * marked with that feature's tag, the script's tag and whether it was a required feature. Tag
 * lists are sorted and freed of repeats last, because several scripts and features push the same
 * tags. Damage is signalled through the spans' MarkDamaged rather than by return values.
 */
#include "tools/fonts/LayoutFeatures.h"

#include <algorithm>

namespace Vorn
{
namespace
{

// Language system record tag searched for only when a script table has no default language system
// offset.
constexpr uint32_t kDefaultLanguageTag = 'dflt';
// Required feature index meaning that the language system names no required feature.
constexpr uint16_t kNoRequiredFeature = 0xFFFF;

// The lookups of one feature record, each marked with the feature's tag.
void SelectFeature(OtfSpan featureList, uint16_t featureIndex, bool required, uint32_t script, LayoutTable* layout)
{
    const uint16_t featureCount = featureList.U16(0);
    // An index past the feature count, or a record array that does not fit the span, marks damage
    // and selects nothing, not even the tag.
    if (featureIndex >= featureCount || !featureList.Holds(2, featureCount, 6))
    {
        featureList.MarkDamaged();
        return;
    }
    // Feature records are 6 bytes, a 4-byte tag then a 2-byte offset; index 3 reads its tag at 20
    // and its offset at 24.
    const uint32_t tag = featureList.U32(2 + 6 * size_t(featureIndex));
    const OtfSpan feature = featureList.At(featureList.U16(2 + 6 * size_t(featureIndex) + 4));
    const uint16_t lookupCount = feature.U16(2);
    // A feature whose lookup index list does not fit is skipped quietly, with no tag recorded.
    if (!feature.Holds(4, lookupCount, 2))
        return;
    // The tag is recorded before the indices are checked, so a feature whose indices are all out
    // of range still appears in featureTags.
    layout->featureTags.push_back(tag);
    for (uint32_t k = 0; k < lookupCount; ++k)
    {
        const uint16_t index = feature.U16(4 + 2 * k);
        // Indices are checked against the already-read lookup list; if that list was unreadable it
        // is empty, and every index marks damage.
        if (index >= layout->lookups.size())
        {
            feature.MarkDamaged();
            continue;
        }
        LayoutLookup& lookup = layout->lookups[index];
        lookup.features.push_back(tag);
        lookup.scripts.push_back(script);
        // Once any script names the lookup through a required feature, it stays required.
        lookup.required = lookup.required || required;
    }
}

void SelectLanguageSystem(OtfSpan langSys, OtfSpan featureList, uint32_t script, LayoutTable* layout)
{
    // Language system layout: offset 2 is the required feature index, offset 4 the count, and the
    // indices start at 6.
    const uint16_t required = langSys.U16(2);
    if (required != kNoRequiredFeature)
        SelectFeature(featureList, required, true, script, layout);
    const uint16_t count = langSys.U16(4);
    // The required feature is already selected even when the index list that follows does not fit.
    if (!langSys.Holds(6, count, 2))
        return;
    for (uint32_t i = 0; i < count; ++i)
        SelectFeature(featureList, langSys.U16(6 + 2 * i), false, script, layout);
}

// The subtables of a lookup; an extension subtable (format 1) stands for the subtable it
// points at, whose type all extension subtables of the lookup share.
void ReadLookup(OtfSpan lookupSpan, uint16_t extensionType, LayoutLookup* lookup)
{
    lookup->type = lookupSpan.U16(0);
    lookup->flags = lookupSpan.U16(2);
    const uint16_t count = lookupSpan.U16(4);
    if (!lookupSpan.Holds(6, count, 2))
        return;
    if ((lookup->flags & kLookupUseMarkFilteringSet) != 0)
        lookup->markFilteringSet = lookupSpan.U16(6 + 2 * size_t(count));
    // Computed once before the loop, because lookup->type is overwritten with the inner type by
    // the first accepted extension subtable.
    const bool extension = lookup->type == extensionType;
    for (uint32_t s = 0; s < count; ++s)
    {
        OtfSpan subtable = lookupSpan.Offset16(6 + 2 * s);
        if (subtable.Size() == 0)
        {
            lookupSpan.MarkDamaged();
            continue;
        }
        if (extension)
        {
            const uint16_t innerType = subtable.U16(2);
            // The first extension subtable may carry any non-extension inner type, for example 4,
            // which then becomes lookup->type. Every later one must match it, so an inner type 1
            // after that is damage.
            if (subtable.U16(0) != 1 || innerType == extensionType ||
                (lookup->type != extensionType && innerType != lookup->type))
            {
                subtable.MarkDamaged();
                continue;
            }
            lookup->type = innerType;
            // The extension's 32-bit offset is taken relative to the extension subtable itself,
            // not to the lookup.
            subtable = subtable.Offset32(4);
            if (subtable.Size() == 0)
                continue;
        }
        lookup->subtables.push_back(subtable);
    }
}

} // namespace

LayoutTable ReadLayoutTable(OtfSpan table, uint16_t extensionType)
{
    LayoutTable layout;
    // An absent table yields no lookups and is not treated as damage.
    if (table.Size() == 0)
        return layout;
    // Only major version 1 is accepted.
    if (table.U16(0) != 1)
    {
        table.MarkDamaged();
        return layout;
    }
    const OtfSpan scriptList = table.Offset16(4);
    const OtfSpan featureList = table.Offset16(6);
    const OtfSpan lookupList = table.Offset16(8);

    const uint16_t lookupCount = lookupList.U16(0);
    if (lookupList.Holds(2, lookupCount, 2))
    {
        // Sized to the full count so positions match the lookup indices used by features, even
        // when a single lookup reads as empty.
        layout.lookups.resize(lookupCount);
        for (uint32_t k = 0; k < lookupCount; ++k)
            ReadLookup(lookupList.At(lookupList.U16(2 + 2 * k)), extensionType, &layout.lookups[k]);
    }

    const uint16_t scriptCount = scriptList.U16(0);
    if (scriptList.Holds(2, scriptCount, 6))
    {
        for (uint32_t s = 0; s < scriptCount; ++s)
        {
            const uint32_t scriptTag = scriptList.U32(2 + 6 * s);
            // The script tag is kept even when no language system is found for it.
            layout.scriptTags.push_back(scriptTag);
            const OtfSpan script = scriptList.At(scriptList.U16(2 + 6 * s + 4));
            OtfSpan langSys = script.Offset16(0);
            if (langSys.Size() == 0)
            {
                const uint16_t langCount = script.U16(2);
                if (!script.Holds(4, langCount, 6))
                    continue;
                for (uint32_t l = 0; l < langCount; ++l)
                {
                    // Every record is scanned, so if 'dflt' appears twice the last one wins.
                    if (script.U32(4 + 6 * l) == kDefaultLanguageTag)
                        langSys = script.At(script.U16(4 + 6 * l + 4));
                }
            }
            if (langSys.Size() != 0)
                SelectLanguageSystem(langSys, featureList, scriptTag, &layout);
        }
    }

    // Sorts and erases repeats, since one lookup can be pushed once per feature and per script
    // that names it.
    auto sortTags = [](std::vector<uint32_t>* tags) {
        std::sort(tags->begin(), tags->end());
        tags->erase(std::unique(tags->begin(), tags->end()), tags->end());
    };
    sortTags(&layout.featureTags);
    for (LayoutLookup& lookup : layout.lookups)
    {
        sortTags(&lookup.features);
        sortTags(&lookup.scripts);
    }
    return layout;
}

} // namespace Vorn
