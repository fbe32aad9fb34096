/*
 * Resolves and writes the glyph-reuse structures. A PlacedGlyphsStructure folds its transform
 * children into matrix during Resolve. A Component also caches its single glyph list and its
 * palette-0 Color and checks them against each other. An Emoji flattens the cached data of its
 * Components into the parallel arrays layerGlyphs and layerColors, so it relies on pointers that
 * each Component's Resolve sets.
 */
#include "compiler/typography/ColorGlyphStructures.h"

#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/StyleStructures.h"

namespace Vorn
{

PlacedGlyphsStructure::PlacedGlyphsStructure(uint32_t typeCode, const char* identifierText)
    : TypographyStructureBase(typeCode), identifier(identifierText)
{
    // Until Resolve runs, matrix is the identity, so a structure without transforms places its
    // glyphs unchanged.
    matrix.SetIdentity();
}

bool PlacedGlyphsStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueUInt32 || child->type == 'colr' || child->baseType == kBaseTypeTransform;
}

ResultCode PlacedGlyphsStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // Recomputed on every Resolve from the current transform children, replacing any earlier
    // product.
    matrix = CombineTransforms(this);
    return kResultOkay;
}

void PlacedGlyphsStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine(identifier, 0, buffer.FollowsContent());
    buffer.PutChar('\n');
    buffer.OpenBlock();
    if (const UInt32Node* list = FindFirstUInt32Child(this))
    {
        buffer.WriteLine("", 1, false);
        PutGlyphIndexList(buffer, list);
        buffer.PutChar('\n');
    }
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

ResultCode ComponentStructure::Resolve(StructureDocument* document)
{
    // Cleared before resolving, so a failed or repeated Resolve never keeps pointers to children
    // found earlier.
    glyphList = nullptr;
    color = nullptr;
    VORN_RETURN_IF_ERROR(PlacedGlyphsStructure::Resolve(document));
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Only uint32 lists and Colors of palette 0 are collected; transforms and Colors of other
        // palettes pass without a check.
        if (child->type == kValueUInt32)
        {
            if (glyphList)
                return kResultExtraStructure;
            glyphList = static_cast<const UInt32Node*>(child);
        }
        else if (child->type == 'colr' && static_cast<const ColorStructure*>(child)->palette == 0)
        {
            if (color)
                return kResultExtraStructure;
            color = static_cast<const ColorStructure*>(child);
        }
    }
    if (!glyphList)
        return kResultMissingStructure;
    // One colour per glyph: three glyphs with two colours give 'dcmm'. Without any palette-0
    // Color, the check is skipped.
    if (color && color->colorCount != glyphList->values.count)
        return kResultColorCountMismatch;
    return CheckGlyphIndices(this, glyphList);
}

void ComponentStructure::ShiftGlyphIndices(uint32_t delta)
{
    ShiftIndexList(FindFirstUInt32Child(this), delta);
}

bool EmojiStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    switch (child->type)
    {
    case 'comp':
    case 'grup':
    case 'inst':
    case 'pant':
        return true;
    default:
        return child->baseType == kBaseTypeGeometry;
    }
}

ResultCode EmojiStructure::Resolve(StructureDocument* document)
{
    // Emptied first so that resolving twice does not append every layer a second time.
    layerGlyphs.SetCount(0);
    layerColors.SetCount(0);
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type != 'comp')
            continue;
        const ComponentStructure* component = static_cast<const ComponentStructure*>(child);
        if (!component->color)
            return kResultMissingStructure;
        int32_t count = component->glyphList->values.count;
        // Layers past kMaxLinkedGlyphs are dropped for this Component only; later Components still
        // add theirs.
        count = count < kMaxLinkedGlyphs ? count : kMaxLinkedGlyphs;
        for (int32_t i = 0; i < count; ++i)
        {
            ColorRgba8 c = component->color->GetColorRgba8(i);
            layerGlyphs.Append(component->glyphList->values[i]);
            // Packs red into the low byte: (255, 128, 0, 255) becomes 0xFF0080FF.
            layerColors.Append(uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16 |
                               uint32_t(c.alpha) << 24);
        }
    }
    return kResultOkay;
}

void EmojiStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Emoji\n", 0, buffer.FollowsContent());
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

void EmojiStructure::ShiftGlyphIndices(uint32_t delta)
{
    // layerGlyphs holds copied index values, so it is shifted here in addition to the children's
    // own lists.
    for (uint32_t& glyph : layerGlyphs)
        glyph += delta;
    TypographyStructureBase::ShiftGlyphIndices(delta);
}

bool EmojiStructure::DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const
{
    AppendOwnerDescription(text, this, depth);
    text += ':';
    text += elementIndex;
    return false;
}

} // namespace Vorn
