/*
 * Resolves, writes and queries the Kern, Match, Rule and Sequence children of a Glyph. Match and
 * Rule share SequencePartStructure, which needs exactly one non-empty uint32 list; in a Rule only
 * the last element of each subarray is treated as a glyph. A Sequence's Resolve fills its matches
 * and rules lists, and ShiftGlyphIndices, CollectMatchGlyphs and CollectRuleResults read only
 * those lists.
 */
#include "compiler/typography/SubstitutionStructures.h"

#include "compiler/typography/FontStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

namespace
{

// Exactly one uint32 child holding at least one element.
ResultCode GetOnlyGlyphList(const StructureNode* structure, const UInt32Node** list)
{
    *list = nullptr;
    // Children of other types are ignored here; only the uint32 ones are counted.
    for (const StructureNode* child = structure->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type != kValueUInt32)
            continue;
        if (*list)
            return kResultExtraStructure;
        *list = static_cast<const UInt32Node*>(child);
    }
    if (!*list)
        return kResultMissingStructure;
    // The list is stored even when empty, yet an empty list still fails with 'IVDF'.
    return (*list)->values.count == 0 ? kResultInvalidDataFormat : kResultOkay;
}

// Step between the glyph elements of a list: 1, or the subarray size when only the last
// element of each subarray is a glyph.
int32_t GlyphStep(const UInt32Node* list, bool glyphsEndSubarrays)
{
    // For example, a list of (position, glyph) pairs with subarray size 2 gives step 2, so the
    // elements at 1, 3, 5 and so on are checked and shifted. A subarray size of 0 or 1 gives step
    // 1.
    return glyphsEndSubarrays && list->arraySize > 1 ? list->arraySize : 1;
}

int32_t GetElements(const UInt32Node* list, const uint32_t** glyphs)
{
    // Without a list the output pointer is left untouched, so callers must go by the returned
    // count.
    if (!list)
        return 0;
    *glyphs = list->values.items;
    return list->values.count;
}

} // namespace

bool KernStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value)
{
    return MatchProperty(identifier, "vertical", kValueBool, &vertical, type, value);
}

bool KernStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueUInt32 || child->type == kValueFloat;
}

ResultCode KernStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // Only the first uint32 list is checked; a missing list passes.
    return CheckGlyphIndices(this, FindFirstUInt32Child(this));
}

void KernStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine(vertical ? "Kern (vertical)\n" : "Kern\n", 0, buffer.FollowsContent());
    buffer.OpenBlock();
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Empty lists are skipped, and so is any child that is neither a uint32 nor a float list.
        if (child->type == kValueUInt32 && static_cast<const UInt32Node*>(child)->values.count != 0)
        {
            // An empty indented line start; the list text follows on the same line.
            buffer.WriteLine("", 1, false);
            PutGlyphIndexList(buffer, static_cast<const UInt32Node*>(child));
            buffer.PutChar('\n');
        }
        else if (const FloatNode* values = AsFloatNode(child); values && values->values.count != 0)
        {
            buffer.WriteLine("float {", 1, false);
            buffer.PutFloatList(values->values.items, values->values.count);
            buffer.WriteText("}\n");
        }
    }
    buffer.CloseBlock();
}

void KernStructure::ShiftGlyphIndices(uint32_t delta)
{
    // Only the first uint32 list is shifted, matching what GetGlyphs reads and Resolve checks.
    ShiftIndexList(FindFirstUInt32Child(this), delta);
}

int32_t KernStructure::GetGlyphs(const uint32_t** glyphs) const
{
    return GetElements(FindFirstUInt32Child(this), glyphs);
}

int32_t KernStructure::GetValues(const float** values) const
{
    const FloatNode* data = FindFirstFloatChild(this);
    if (!data)
        return 0;
    *values = data->values.items;
    return data->values.count;
}

bool SequencePartStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                           void** value)
{
    return MatchProperty(identifier, "kind", kValueUInt32, &kind, type, value);
}

bool SequencePartStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueUInt32;
}

ResultCode SequencePartStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    const UInt32Node* list = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyGlyphList(this, &list));
    // For a Rule with pairs, only the glyph elements are range-checked; the positions between them
    // are not.
    return CheckGlyphIndices(this, list, GlyphStep(list, glyphsEndSubarrays));
}

void SequencePartStructure::ShiftGlyphIndices(uint32_t delta)
{
    for (StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == kValueUInt32)
        {
            UInt32Node* list = static_cast<UInt32Node*>(child);
            // Every uint32 child is shifted here, not only the first one.
            ShiftIndexList(list, delta, GlyphStep(list, glyphsEndSubarrays));
        }
    }
}

int32_t SequencePartStructure::GetGlyphs(const uint32_t** glyphs) const
{
    return GetElements(FindFirstUInt32Child(this), glyphs);
}

void MatchStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Match ", 0, false);
    // Kind 0, the plain input match, is written without a property.
    if (kind != 0)
    {
        buffer.WriteText("(kind = ");
        buffer.WriteCode(kind);
        buffer.WriteText(") ");
    }
    buffer.PutChar('{');
    PutGlyphIndexList(buffer, FindFirstUInt32Child(this));
    buffer.WriteText("}\n");
}

void RuleStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Rule (kind = ", 0, false);
    buffer.WriteCode(kind);
    buffer.WriteText(") {");
    if (const UInt32Node* list = FindFirstUInt32Child(this))
    {
        int32_t size = list->arraySize;
        // A list without a subarray size is written flat; otherwise the elements are grouped by
        // subarray.
        if (size == 0)
        {
            PutGlyphIndexList(buffer, list);
        }
        else
        {
            buffer.WriteText("uint32[");
            buffer.PutInt32(size);
            buffer.WriteText("] {");
            for (int32_t i = 0; i < list->values.count; ++i)
            {
                // For example, size 2 with values 3, 7, 4, 9 writes "uint32[2] {{3, 7}, {4, 9}}".
                // With a size of 1, each element gets its own braces.
                buffer.WriteText(i == 0 ? "{" : i % size == 0 ? "}, {" : ", ");
                buffer.PutInt32(int32_t(list->values[i]));
            }
            buffer.WriteText(list->values.count != 0 ? "}}" : "}");
        }
    }
    buffer.WriteText("}\n");
}

bool RuleStructure::GetResultGlyph(uint32_t* glyph) const
{
    const UInt32Node* list = FindFirstUInt32Child(this);
    // The result comes from the first subarray only. For example, pairs 0, 12 with size 2 give
    // position 1, so the glyph is 12; a size of 0 or 1 gives position 0.
    int32_t position = list && list->arraySize > 1 ? list->arraySize - 1 : 0;
    if (!list || position >= list->values.count)
        return false;
    *glyph = list->values[position];
    return true;
}

bool SequenceStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                       void** value)
{
    return MatchProperty(identifier, "feature", kValueUInt32, &feature, type, value);
}

bool SequenceStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueUInt32 || child->type == 'mtch' || child->type == 'rule';
}

ResultCode SequenceStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // The lists are emptied first so that a repeated Resolve does not list a child twice.
    matches.RemoveAll();
    rules.RemoveAll();
    for (StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'mtch')
            matches.Append(&static_cast<MatchStructure*>(child)->listLink);
        else if (child->type == 'rule')
            rules.Append(&static_cast<RuleStructure*>(child)->listLink);
    }
    return kResultOkay;
}

void SequenceStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Sequence (feature = ", 0, buffer.FollowsContent());
    buffer.WriteCode(feature);
    buffer.WriteText(")\n");
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

void SequenceStructure::ShiftGlyphIndices(uint32_t delta)
{
    // Uint32 children placed directly under the Sequence are not shifted, and a Match or Rule that
    // was never listed is skipped.
    for (ListLink* link = matches.first; link; link = link->next)
        StructureList::Get<MatchStructure>(link)->ShiftGlyphIndices(delta);
    for (ListLink* link = rules.first; link; link = link->next)
        StructureList::Get<RuleStructure>(link)->ShiftGlyphIndices(delta);
}

bool SequenceStructure::DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const
{
    const FontStructure* font = FindOwningFont(this);
    text += '{';
    // The owner is described only when the parent is a Glyph.
    AppendOwnerDescription(text, this, depth);
    InlineArray<uint32_t, 8> glyphs;
    CollectMatchGlyphs(glyphs);
    for (uint32_t glyphIndex : glyphs)
    {
        text += " # ";
        // An index that has no glyph, or a Sequence outside any Font, prints as "<index>". The
        // output has the form "{owner # glyph # <7>}.tag[element]".
        if (const GlyphStructure* glyph = font ? font->GetGlyph(glyphIndex) : nullptr)
        {
            AppendDescription(text, glyph, depth, -1);
        }
        else
        {
            text += '<';
            text += (long long)glyphIndex;
            text += '>';
        }
    }
    text += "}.";
    AppendTag(text, feature);
    AppendElementIndex(text, elementIndex);
    // False, so AppendDescription never wraps a Sequence in parentheses.
    return false;
}

MatchStructure* SequenceStructure::AddMatch(uint32_t matchKind)
{
    MatchStructure* match = new MatchStructure(matchKind);
    // Listing and appending at the end together keep the matches list in child order, as Resolve
    // would rebuild it.
    matches.Append(&match->listLink);
    AppendChild(match);
    return match;
}

RuleStructure* SequenceStructure::AddRule(uint32_t ruleKind)
{
    RuleStructure* rule = new RuleStructure(ruleKind);
    rules.Append(&rule->listLink);
    AppendChild(rule);
    return rule;
}

void SequenceStructure::CollectMatchGlyphs(InlineArray<uint32_t, 8>& glyphs) const
{
    for (ListLink* link = matches.first; link; link = link->next)
    {
        const uint32_t* elements = nullptr;
        // A Match whose class holds several glyphs, or none, adds nothing. Backtrack, lookahead
        // and input Matches are all collected in list order.
        if (StructureList::Get<MatchStructure>(link)->GetGlyphs(&elements) == 1)
            glyphs.Append(elements[0]);
    }
}

void SequenceStructure::CollectRuleResults(InlineArray<uint32_t, 8>& glyphs) const
{
    for (ListLink* link = rules.first; link; link = link->next)
    {
        uint32_t glyph = 0;
        if (StructureList::Get<RuleStructure>(link)->GetResultGlyph(&glyph))
            glyphs.Append(glyph);
    }
}

} // namespace Vorn
