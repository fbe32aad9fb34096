/*
 * Adds features to a finished Font by reading its character tables, glyph bounds and advances, and
 * attaching ordinary child structures to its Glyphs. SynthesizeFontFeatures runs the alternate
 * rules, then the tabular digit copies, then the ligature carets, in that order. Alternates and
 * carets attach only to existing glyphs. SynthesizeEqualAdvanceGlyphs appends new Glyph children
 * behind the last index, grows the glyph table, and resolves and finishes each copy itself. Every
 * step skips glyphs that already carry what it would add, so a second run adds nothing more.
 */
#include "compiler/typography/FontSynthesis.h"

#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/typography/SubstitutionStructures.h"
#include "compiler/structures/TransformStructures.h"
#include "renderer/unicode/UnicodeTables.h"

namespace Vorn
{

namespace
{

// The Glyph a code point maps to, and the table that maps it; null when unmapped.
GlyphStructure* GlyphOfCodePoint(const FontStructure* font, int32_t codePoint, const int32_t** table)
{
    *table = FindGlyphForCodePoint(font, codePoint);
    // *table is set even when the glyph lookup fails, so callers can read other code points from
    // the same table that mapped this one.
    return *table ? font->GetGlyph(uint32_t((*table)[codePoint])) : nullptr;
}

void AddAlternateUnlessPresent(GlyphStructure* glyph, uint32_t feature, int32_t targetGlyph)
{
    // A target of 0 is an unmapped code point, so no Alternate is made; an existing Alternate of
    // the feature is kept whatever its target.
    if (glyph && !glyph->FindAlternate(feature) && targetGlyph != 0)
        (void)glyph->AddAlternate(feature, uint32_t(targetGlyph));
}

void SynthesizeAlternates(FontStructure* font)
{
    struct Rule
    {
        int32_t source;
        int32_t target;
        uint32_t feature;
    };
    // Each target is read from the table that mapped the source, so source and target come from
    // one Font even when the source is found in a nested Font.
    const Rule rules[] = {{0x2D, 0x2212, 'hmin'}, {0x2F, 0x2044, 'frac'}, {0x69, 0x131, 'dtls'}};
    for (const Rule& rule : rules)
    {
        const int32_t* table = nullptr;
        GlyphStructure* source = GlyphOfCodePoint(font, rule.source, &table);
        if (source)
            AddAlternateUnlessPresent(source, rule.feature, table[rule.target]);
    }
    // j to dotless j, looked up in the table that maps i.
    if (const int32_t* table = FindGlyphForCodePoint(font, 0x69))
        AddAlternateUnlessPresent(font->GetGlyph(uint32_t(table[0x6A])), 'dtls', table[0x237]);
}

float Width(const GlyphStructure* glyph)
{
    // Width of the outline bounds, not the advance; a missing glyph counts as 0.
    return glyph ? glyph->bounds.max.x - glyph->bounds.min.x : 0.0f;
}

bool IsLigatureFeature(uint32_t feature)
{
    // Only sequences of these features are treated as ligatures and get carets.
    return feature == 'liga' || feature == 'rlig' || feature == 'dlig' || feature == 'hlig';
}

// Carets dividing the ligature's width in proportion to the widths of its components.
void AddLigatureCarets(FontStructure* font, const GlyphStructure* first, const SequenceStructure* sequence)
{
    InlineArray<uint32_t, 8> matches;
    InlineArray<uint32_t, 8> results;
    sequence->CollectMatchGlyphs(matches);
    sequence->CollectRuleResults(results);
    // A ligature here has at least one Match and exactly one result glyph; the first component is
    // the glyph owning the sequence, the others are the Matches.
    if (matches.count == 0 || results.count != 1)
        return;
    GlyphStructure* ligature = font->GetGlyph(results[0]);
    // An existing Caret is kept, which is also why a second run or a second sequence to the same
    // ligature adds nothing.
    if (!ligature || ligature->caret)
        return;

    InlineArray<float, 8> positions;
    float ligatureWidth = Width(ligature);
    // Positions hold running component widths times the ligature width, divided by the total
    // later. Example: first 300, matches 200 and 100, ligature 600: positions 300*600 and 500*600,
    // total 600, carets at offsets 300 and 500, one caret between each pair of components.
    positions.Append(Width(first) * ligatureWidth);
    float total = Width(first) + Width(font->GetGlyph(matches[0]));
    for (int32_t k = 1; k < matches.count; ++k)
    {
        positions.Append(total * ligatureWidth);
        total += Width(font->GetGlyph(matches[k]));
    }
    // Components without width leave nothing to divide.
    if (!(total > 0.0f))
        return;

    uint32_t leading = first->codePoints.count != 0 ? first->codePoints[0] : 0;
    // Direction follows the first code point of the first component; with no code points the
    // carets run left to right.
    bool rightToLeft = first->codePoints.count != 0 && (GetUnicodeProperties(leading) & kCharRightToLeft) != 0;
    CaretStructure* caret = new CaretStructure;
    FloatNode* list = new FloatNode;
    float inverse = 1.0f / total;
    for (float p : positions)
        list->values.Append(rightToLeft ? ligature->bounds.max.x - p * inverse : ligature->bounds.min.x + p * inverse);
    caret->AppendChild(list);
    ligature->AppendChild(caret);
    ligature->caret = caret;
}

void SynthesizeLigatureCarets(FontStructure* font)
{
    // Only glyphs present when this loop runs are scanned.
    for (uint32_t i = 0; i < font->glyphCount; ++i)
    {
        const GlyphStructure* glyph = font->GetGlyph(i);
        if (!glyph)
            continue;
        for (const ListLink* link = glyph->sequences.first; link; link = link->next)
        {
            const SequenceStructure* sequence = StructureList::Get<SequenceStructure>(link);
            if (IsLigatureFeature(sequence->feature))
                AddLigatureCarets(font, glyph, sequence);
        }
    }
}

// A float data node holding the values.
FloatNode* MakeFloats(int32_t arraySize, float a, float b)
{
    FloatNode* data = new FloatNode(arraySize);
    data->values.Append(a);
    data->values.Append(b);
    return data;
}

} // namespace

ResultCode SynthesizeFontFeatures(FontStructure* font, MorvelDocument* document, uint32_t flags)
{
    if (flags & kSynthesizeAlternates)
        SynthesizeAlternates(font);
    if (flags & kSynthesizeTabularDigits)
    {
        const int32_t digits[10] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39};
        // A failure here stops before the ligature carets are added.
        VORN_RETURN_IF_ERROR(SynthesizeEqualAdvanceGlyphs(font, 'tnum', 10, digits, document));
    }
    if (flags & kSynthesizeLigatureCarets)
        SynthesizeLigatureCarets(font);
    return kResultOkay;
}

ResultCode SynthesizeEqualAdvanceGlyphs(FontStructure* font, uint32_t feature, int32_t count,
                                        const int32_t* codePoints, MorvelDocument* document)
{
    constexpr float kInfinity = __builtin_huge_valf();
    float largest = 0.0f;
    float smallest = kInfinity;
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t* table = nullptr;
        const GlyphStructure* source = GlyphOfCodePoint(font, codePoints[k], &table);
        // One missing glyph or an existing Alternate of the feature in any code point stops the
        // whole group before anything is added.
        if (!source || source->FindAlternate(feature))
            return kResultOkay;
        largest = source->advance[0] > largest ? source->advance[0] : largest;
        smallest = source->advance[0] < smallest ? source->advance[0] : smallest;
    }
    // With count 0 smallest stays at infinity and largest at 0; with equal advances no copy is
    // needed.
    if (count <= 0 || smallest == largest)
        return kResultOkay;

    // The copies go behind the last glyph, into a table grown to hold them.
    uint32_t first = font->glyphCount;
    // Example: 500 glyphs and 10 digits give copies 500 to 509 and a glyph count of 510.
    font->glyphCount += uint32_t(count);
    GrowGlyphTable(font, font->glyphCount);
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t* table = nullptr;
        // Never null: the first pass returned early for any unmapped code point, and nothing since
        // changes the character tables.
        GlyphStructure* source = GlyphOfCodePoint(font, codePoints[k], &table);
        uint32_t copyIndex = first + uint32_t(k);
        (void)source->AddAlternate(feature, copyIndex);

        GlyphStructure* copy = new GlyphStructure(copyIndex);
        font->AppendChild(copy);
        AdvanceStructure* advance = new AdvanceStructure;
        // The copy keeps the source's vertical advance and takes the group's largest horizontal
        // one.
        advance->AppendChild(MakeFloats(0, largest, source->advance[1]));
        copy->AppendChild(advance);

        ComponentStructure* component = new ComponentStructure;
        UInt32Node* list = new UInt32Node;
        list->values.Append(source->index);
        component->AppendChild(list);
        float shift = 0.0f;
        if (!(source->advance[0] == largest))
        {
            // Example: largest 600, source 500, shift 50; the source with the largest advance gets
            // no Translation.
            shift = (largest - source->advance[0]) * 0.5f;
            TranslationStructure* translation = new TranslationStructure;
            translation->AppendChild(MakeFloats(2, shift, 0.0f));
            component->AppendChild(translation);
        }
        // FinishGlyph puts the outline of a glyph with a positive left bearing onto that
        // bearing; the copy's bearing carries the centring shift so that it is kept.
        float leftBearing = source->bearing[0] > 0.0f ? source->bearing[0] + shift : source->bearing[0];
        // Example: bearing 40 and shift 50 give 90; a bearing of 0 or less is kept unchanged.
        BearingStructure* bearing = new BearingStructure;
        bearing->AppendChild(MakeFloats(0, leftBearing, source->bearing[1]));
        copy->AppendChild(bearing);
        copy->AppendChild(component);

        // Each copy is resolved and finished as soon as it is built; on an error the earlier
        // copies and the raised glyph count stay in place.
        VORN_RETURN_IF_ERROR(copy->Resolve(document));
        VORN_RETURN_IF_ERROR(FinishGlyph(copy, font));
    }
    return kResultOkay;
}

} // namespace Vorn
