/*
 * Provides the base class shared by typography structures and free helpers used by all of them.
 * The helpers find the owning Font, range-check and shift glyph indices in uint32 lists with a
 * stride, assemble comment descriptions and write glyph lists and tags. A GlyphLink is a graph
 * edge from the referring structure to the glyph, with the element index attached, which lets a
 * glyph list its referrers.
 */
#include "compiler/typography/TypographyStructure.h"

#include "compiler/typography/FontStructure.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

GlyphLink::GlyphLink(TypographyStructureBase* referrer, TypographyStructureBase* glyph, int32_t element)
    : GraphEdge(&referrer->graph, &glyph->graph), elementIndex(element)
{
}

TypographyStructureBase::TypographyStructureBase(uint32_t typeCode) : MorvelStructure(typeCode)
{
    // TypographyStructureBase::ShiftGlyphIndices recurses only into children carrying this base
    // type.
    baseType = kBaseTypeTypography;
}

void TypographyStructureBase::ShiftGlyphIndices(uint32_t delta)
{
    for (StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->baseType == kBaseTypeTypography)
            static_cast<TypographyStructureBase*>(child)->ShiftGlyphIndices(delta);
    }
}

bool TypographyStructureBase::DescribeForComment(InlineString&, int32_t, int32_t) const
{
    return false;
}

FontStructure* FindOwningFont(const StructureNode* structure)
{
    // The search starts at the parent and returns the nearest Font ancestor.
    for (StructureNode* node = structure->GetParent(); node; node = node->GetParent())
    {
        if (node->type == 'font')
            return static_cast<FontStructure*>(node);
    }
    return nullptr;
}

ResultCode CheckGlyphIndices(const StructureNode* structure, const UInt32Node* list, int32_t step)
{
    const FontStructure* font = FindOwningFont(structure);
    // A structure outside any Font, or one without a list, passes unchecked.
    if (!font || !list)
        return kResultOkay;
    // Starting at step - 1 visits the last element of each group; step 1 checks every element.
    for (int32_t i = step - 1; i < list->values.count; i += step)
    {
        if (list->values[i] >= font->glyphCount)
            return kResultInvalidGlyphIndex;
    }
    return kResultOkay;
}

void ShiftIndexList(UInt32Node* list, uint32_t delta, int32_t step)
{
    if (!list)
        return;
    for (int32_t i = step - 1; i < list->values.count; i += step)
        list->values[i] += delta;
}

void AppendDescription(InlineString& text, const TypographyStructureBase* structure, int32_t depth,
                       int32_t elementIndex)
{
    InlineString part;
    // The part is built separately so that it can be parenthesised when it names several things,
    // as in "(U+0041, U+0061)".
    if (structure->DescribeForComment(part, depth, elementIndex))
    {
        text += '(';
        text += part;
        text += ')';
    }
    else
    {
        text += part;
    }
}

void AppendOwnerDescription(InlineString& text, const StructureNode* structure, int32_t depth)
{
    const StructureNode* owner = structure->GetParent();
    if (owner && owner->type == 'glyf')
        AppendDescription(text, static_cast<const TypographyStructureBase*>(owner), depth, -1);
}

void AppendElementIndex(InlineString& text, int32_t elementIndex)
{
    if (elementIndex < 0)
        return;
    text += '[';
    text += elementIndex;
    text += ']';
}

void AppendTag(InlineString& text, uint32_t tag)
{
    // The most significant byte is written first; bytes outside printable ASCII appear as '?'.
    for (int32_t shift = 24; shift >= 0; shift -= 8)
    {
        char c = char((tag >> shift) & 255);
        text += c >= 32 && c <= 126 ? c : '?';
    }
}

void PutGlyphIndexList(MorvelTextBuffer& buffer, const UInt32Node* list)
{
    buffer.WriteText("uint32 {");
    // A null list writes "uint32 {}".
    for (int32_t i = 0; list && i < list->values.count; ++i)
    {
        if (i != 0)
            buffer.WriteText(", ");
        buffer.PutInt32(int32_t(list->values[i]));
    }
    buffer.PutChar('}');
}

} // namespace Vorn
