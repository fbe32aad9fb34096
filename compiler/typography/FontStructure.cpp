/*
 * Holds one font as a node of the structure document, with two tables. The glyph table maps glyph
 * indices to Glyph nodes, and the character table maps each code point to a glyph index, where 0
 * means unmapped. Resolve sizes and clears both tables before its children resolve and fill them,
 * then checks that every index below glyph_count was filled and reads the one optional Scale.
 * FinishFont must run after a successful resolve. It finishes each Glyph, links the font into its
 * parent Font or the document, gives each glyph its code points from the character table, fills in
 * default metrics and builds the links between glyphs. The remaining functions size or grow the
 * glyph table, look up code points, and add scale or metric children to a font built in code.
 */
#include "compiler/typography/FontStructure.h"

#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/typography/SubstitutionStructures.h"
#include "compiler/structures/TransformStructures.h"

#include <cstring>

namespace Vorn
{

// gatherBudget starts at kMaxFontGatherItems; FinishFont sets it back to that value on every
// finish.
FontStructure::FontStructure() : TypographyStructureBase('font'), gatherBudget(kMaxFontGatherItems) {}

FontStructure::~FontStructure()
{
    // The Glyphs leave the glyph table as they go, so they go while it is there.
    DeleteChildren();
    delete[] glyphTable;
    delete[] characterTable;
}

bool FontStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value)
{
    // glyph_count is the number of table entries Resolve will require to be filled; with 0, no
    // glyph is required.
    return MatchProperty(identifier, "glyph_count", kValueUInt32, &glyphCount, type, value);
}

bool FontStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    switch (child->type)
    {
    case 'cmap':
    case 'glyf':
    case 'mess':
    case 'mtrc':
    case 'name':
    case 'scal':
        return true;
    default:
        return false;
    }
}

ResultCode FontStructure::Resolve(StructureDocument* document)
{
    // Only direct children are counted, because each Glyph fills one table entry as it resolves.
    uint32_t glyphChildren = 0;
    bool hasCharMap = false;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        glyphChildren += child->type == 'glyf';
        hasCharMap |= child->type == 'cmap';
    }
    // Too few Glyphs can never fill the table: refuse before a table of that size is made.
    if (glyphCount > glyphChildren)
        return kResultMissingGlyph;
    if (glyphCount != 0)
        GrowGlyphTable(this, glyphCount);
    // The whole table is cleared, spare entries included, so entries from an earlier resolve
    // cannot satisfy the check below.
    if (glyphTable)
        std::memset(static_cast<void*>(glyphTable), 0, size_t(glyphTableSize) * sizeof(GlyphStructure*));
    if (hasCharMap)
    {
        // The code point table is allocated once and cleared on every resolve; a Font with no
        // CharMap frees it, which also makes CharMap children unusable.
        if (!characterTable)
            characterTable = new int32_t[kCodePointCount];
        std::memset(characterTable, 0, size_t(kCodePointCount) * sizeof(int32_t));
    }
    else
    {
        delete[] characterTable;
        characterTable = nullptr;
    }

    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // Every index below glyph_count must now hold a Glyph, so any gap in the indices fails with
    // kResultMissingGlyph.
    for (uint32_t i = 0; i < glyphCount; ++i)
    {
        if (!glyphTable[i])
            return kResultMissingGlyph;
    }

    // Reset to 1 before the scan, so a Font with no Scale is unscaled even if an earlier resolve
    // set a scale.
    scaleX = scaleY = inverseScaleX = 1.0f;
    bool scaled = false;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type != 'scal')
            continue;
        if (scaled)
            return kResultExtraStructure;
        const ScaleStructure* scale = static_cast<const ScaleStructure*>(child);
        // Only a Scale of kind "xy" is accepted, and only its diagonal is read; a second Scale
        // fails with kResultExtraStructure.
        if (!(scale->kind == "xy"))
            return kResultInvalidScaleKind;
        scaleX = scale->matrix(0, 0);
        scaleY = scale->matrix(1, 1);
        inverseScaleX = 1.0f / scaleX;
        scaled = true;
    }
    return kResultOkay;
}

void FontStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Font", 0, buffer.FollowsContent());
    // glyph_count is written only when it is nonzero, which matches its default.
    if (glyphCount != 0)
    {
        buffer.WriteText(" (glyph_count = ");
        buffer.PutInt32(int32_t(glyphCount));
        buffer.PutChar(')');
    }
    buffer.PutChar('\n');
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

GlyphStructure* FontStructure::GetGlyph(uint32_t glyphIndex) const
{
    // Indices at or past either the declared count or the allocated size give null, so a spare
    // entry is never returned.
    return glyphIndex < glyphCount && glyphIndex < glyphTableSize ? glyphTable[glyphIndex] : nullptr;
}

namespace
{

// The Font whose glyph table a Font's character table maps into: its parent Font, if any.
const FontStructure* GlyphTableFont(const FontStructure* font)
{
    const StructureNode* parent = font->GetParent();
    return parent && parent->type == 'font' ? static_cast<const FontStructure*>(parent) : font;
}

// Forgets what an earlier finish gave the glyph: its code points and the links naming it.
void ClearFinishedState(GlyphStructure* glyph)
{
    // The loop reads the first incoming edge again after each delete, so it relies on deleting an
    // edge removing it from the glyph's list.
    glyph->codePoints.SetCount(0);
    while (GraphEdge* edge = glyph->graph.GetFirstIncomingEdge())
        delete edge;
}

// Takes the height from the glyph of a code point when the field is 0 (-0.0 too; NaN stays).
void DeriveHeight(float* field, const FontStructure* tableFont, const int32_t* characterTable, int32_t codePoint,
                  bool middle)
{
    // Only an unset field is derived. For example, capHeight 0 with 'H' mapped to a glyph whose
    // bounds top is 700 becomes 700.
    if (*field != 0.0f)
        return;
    const GlyphStructure* glyph = tableFont->GetGlyph(uint32_t(characterTable[codePoint]));
    if (!glyph)
        return;
    *field = middle ? (glyph->bounds.min.y + glyph->bounds.max.y) * 0.5f : glyph->bounds.max.y;
}

void LinkGlyphs(FontStructure* font, TypographyStructureBase* referrer, int32_t count, const uint32_t* glyphs,
                bool singleHasElement)
{
    for (int32_t j = 0; j < count; ++j)
    {
        GlyphStructure* target = font->GetGlyph(glyphs[j]);
        if (target)
            new GlyphLink(referrer, target, count == 1 && !singleHasElement ? -1 : j);
    }
}

// Links the glyphs of every Alternate or Decompose of the list.
void LinkGlyphLists(FontStructure* font, const StructureList& list, bool singleHasElement)
{
    for (ListLink* link = list.first; link; link = link->next)
    {
        // Alternates and decompositions share GlyphListStructure, so one walk serves both kinds of
        // list.
        GlyphListStructure* structure = StructureList::Get<GlyphListStructure>(link);
        const uint32_t* glyphs = nullptr;
        int32_t count = structure->GetGlyphs(&glyphs);
        LinkGlyphs(font, structure, count, glyphs, singleHasElement);
    }
}

} // namespace

ResultCode FinishFont(FontStructure* font, MorvelDocument* document)
{
    // The budget is restored on each finish, so finishing the font again starts from the full
    // allowance.
    font->gatherBudget = kMaxFontGatherItems;
    // Every Glyph is cleared before any Glyph is finished, so nothing that finishing one glyph
    // adds to another is wiped by a later clear.
    for (StructureNode* child = font->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'glyf')
            ClearFinishedState(static_cast<GlyphStructure*>(child));
    }
    for (StructureNode* child = font->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'glyf')
        {
            ResultCode result = FinishGlyph(static_cast<GlyphStructure*>(child), font);
            if (result != kResultOkay)
            {
                // Only the first failing node is kept as errorNode; a node already recorded by
                // deeper code stays in place.
                if (!document->errorNode)
                    document->errorNode = child;
                return result;
            }
        }
        else if (child->type == 'font')
        {
            // A nested Font is finished inside this walk, so it joins its parent's nestedFonts
            // before the parent joins any list.
            VORN_RETURN_IF_ERROR(FinishFont(static_cast<FontStructure*>(child), document));
        }
    }

    StructureNode* parent = font->GetParent();
    if (parent && parent->type == 'font')
        static_cast<FontStructure*>(parent)->nestedFonts.Append(&font->fontLink);
    else
        document->fontList.Append(&font->fontLink);

    if (int32_t* table = font->characterTable)
    {
        const FontStructure* tableFont = GlyphTableFont(font);
        if (table[0x1D4C0] != 0 && table[0x1D4C1] == 0)
            table[0x1D4C1] = table[0x2113];
        // Code points are visited in ascending order, so each glyph's codePoints list comes out
        // sorted. Entries naming an index that has no glyph are skipped.
        for (int32_t c = 0; c < kCodePointCount; ++c)
        {
            if (table[c] == 0)
                continue;
            if (GlyphStructure* glyph = tableFont->GetGlyph(uint32_t(table[c])))
                glyph->codePoints.Append(uint32_t(c));
        }
        DeriveHeight(&font->capHeight, tableFont, table, 'H', false);
        DeriveHeight(&font->exHeight, tableFont, table, 'x', false);
        DeriveHeight(&font->mathAxisHeight, tableFont, table, '=', true);
    }
    // When typoAscent is unset, all three typo values are copied from ascent, descent and lineGap,
    // replacing any typoDescent or typoLineGap given on its own.
    if (font->typoAscent == 0.0f)
    {
        font->typoAscent = font->ascent;
        font->typoDescent = font->descent;
        font->typoLineGap = font->lineGap;
    }
    // Links are built last, once the glyphs have been finished and the earlier links cleared.
    BuildGlyphLinks(font);
    return kResultOkay;
}

void BuildGlyphLinks(FontStructure* font)
{
    // Glyph indices that have no glyph are skipped; only the table is walked, not the children.
    for (uint32_t i = 0; i < font->glyphCount; ++i)
    {
        GlyphStructure* glyph = font->GetGlyph(i);
        if (!glyph)
            continue;
        for (ListLink* link = glyph->sequences.first; link; link = link->next)
        {
            SequenceStructure* sequence = StructureList::Get<SequenceStructure>(link);
            InlineArray<uint32_t, 8> results;
            // The results of each sequence are linked the same way as an alternate list: a single
            // result gets element -1.
            sequence->CollectRuleResults(results);
            LinkGlyphs(font, sequence, results.count, results.items, false);
        }
        LinkGlyphLists(font, glyph->alternates, false);
        // A component is named by its place even when it is the only one.
        LinkGlyphLists(font, glyph->decompositions, true);
        if (EmojiStructure* emoji = static_cast<EmojiStructure*>(glyph->FindFirstChildOfType('emoj')))
            LinkGlyphs(font, emoji, emoji->layerGlyphs.count, emoji->layerGlyphs.items, true);
    }
}

// The old table is discarded entirely, so every entry starts null, and the new size is exactly
// count plus the spare, with no extra half.
void SizeGlyphTable(FontStructure* font, uint32_t count)
{
    font->glyphCount = count;
    delete[] font->glyphTable;
    font->glyphTable = nullptr;
    font->glyphTableSize = 0;
    GrowGlyphTable(font, count);
}

void GrowGlyphTable(FontStructure* font, uint32_t count)
{
    uint64_t wanted = uint64_t(count) + kGlyphTableSpare;
    if (wanted <= font->glyphTableSize)
        return;
    // Past the spare entries the table grows by half again, so that glyphs added one at a time
    // do not copy it each time.
    uint64_t size = wanted + (font->glyphTable ? wanted / 2 : 0);
    if (size > UINT32_MAX)
        size = UINT32_MAX;
    // The () zero-fills the table, so entries past the copied ones start null.
    GlyphStructure** table = new GlyphStructure*[size]();
    if (font->glyphTable)
        std::memcpy(static_cast<void*>(table), font->glyphTable, size_t(font->glyphTableSize) * sizeof(GlyphStructure*));
    delete[] font->glyphTable;
    font->glyphTable = table;
    font->glyphTableSize = uint32_t(size);
}

// Returns the character table that maps the code point, not a glyph. The font's own table is
// checked first, then the nested Fonts in the order they were finished; null if none maps it or
// the code point is out of range.
const int32_t* FindGlyphForCodePoint(const FontStructure* font, int32_t codePoint)
{
    if (codePoint < 0 || codePoint >= kCodePointCount)
        return nullptr;
    if (font->characterTable && font->characterTable[codePoint] != 0)
        return font->characterTable;
    for (ListLink* link = font->nestedFonts.first; link; link = link->next)
    {
        const FontStructure* nested = StructureList::Get<FontStructure>(link);
        if (nested->characterTable && nested->characterTable[codePoint] != 0)
            return nested->characterTable;
    }
    return nullptr;
}

// Sets the scale fields directly and also adds a Scale child holding the pair {s, s}, so the
// written font records the factor.
void SetFontScale(FontStructure* font, float s)
{
    font->scaleX = font->scaleY = s;
    font->inverseScaleX = 1.0f / s;
    ScaleStructure* scale = new ScaleStructure;
    FloatNode* data = new FloatNode(2);
    data->values.Append(s);
    data->values.Append(s);
    scale->AppendChild(data);
    font->AppendChild(scale);
}

void AddFontMetricPair(FontStructure* font, const char* key, uint32_t first, uint32_t second)
{
    MetricStructure* metric = new MetricStructure(key);
    FloatNode* data = new FloatNode(2);
    float values[2];
    // The two integers' bit patterns are copied unchanged into the float slots; no numeric
    // conversion takes place.
    std::memcpy(&values[0], &first, 4);
    std::memcpy(&values[1], &second, 4);
    data->values.Append(values[0]);
    data->values.Append(values[1]);
    metric->AppendChild(data);
    // The new Metric goes after the last existing Metric, so Metrics stay together and are written
    // on consecutive lines.
    if (StructureNode* lastMetric = font->FindLastChildOfType('mtrc'))
        font->InsertChildAfter(metric, lastMetric);
    else
        font->AppendChild(metric);
}

} // namespace Vorn
