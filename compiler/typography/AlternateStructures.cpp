/*
 * Implements three structures of a Glyph: Alternate and Decompose, which share GlyphListStructure,
 * and Anchor. It covers the children they accept, their resolve checks, glyph-index shifting and
 * their Morvel text form. GlyphListStructure always reads its data from the first uint32 child.
 * Each WriteMorvel looks at buffer.previousStructure to decide whether an empty line separates it
 * from the structure before, so that a run of one kind stays together.
 */
#include "compiler/typography/AlternateStructures.h"

#include "compiler/typography/GlyphStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

namespace
{

// " {uint32 {...}}" with the structure's first uint32 list, or " {}" without one, and the
// line's end.
void PutGlyphListBlock(MorvelTextBuffer& buffer, const StructureNode* structure)
{
    // The braces are written even without a list, so the line still reads back as an empty block.
    buffer.PutChar('{');
    if (const UInt32Node* list = FindFirstUInt32Child(structure))
        PutGlyphIndexList(buffer, list);
    buffer.WriteText("}\n");
}

} // namespace

bool GlyphListStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueUInt32;
}

ResultCode GlyphListStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // An error from the base resolve returns before the glyph check. The list checked is the first
    // uint32 child, the same one that ShiftGlyphIndices and GetGlyphs use.
    return CheckGlyphIndices(this, FindFirstUInt32Child(this));
}

void GlyphListStructure::ShiftGlyphIndices(uint32_t delta)
{
    ShiftIndexList(FindFirstUInt32Child(this), delta);
}

int32_t GlyphListStructure::GetGlyphs(const uint32_t** glyphs) const
{
    const UInt32Node* list = FindFirstUInt32Child(this);
    if (!list)
        return 0;
    *glyphs = list->values.items;
    // The count is capped rather than refused: a list of kMaxLinkedGlyphs + 2 elements reports
    // kMaxLinkedGlyphs, so the caller sees only that prefix.
    return list->values.count < kMaxLinkedGlyphs ? list->values.count : kMaxLinkedGlyphs;
}

bool AlternateStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                        void** value)
{
    return MatchProperty(identifier, "feature", kValueUInt32, &feature, type, value);
}

void AlternateStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const StructureNode* before = buffer.previousStructure;
    // The last argument asks for an empty line before this one, but only when content precedes it
    // and the previous structure is not another Alternate ('altr').
    buffer.WriteLine("Alternate (feature = ", 0, buffer.FollowsContent() && !(before && before->type == 'altr'));
    buffer.WriteCode(feature);
    buffer.WriteText(") ");
    PutGlyphListBlock(buffer, this);
}

bool AlternateStructure::DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const
{
    AppendOwnerDescription(text, this, depth);
    text += '.';
    AppendTag(text, feature);
    AppendElementIndex(text, elementIndex);
    return false;
}

void DecomposeStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const StructureNode* before = buffer.previousStructure;
    // Unlike Alternate, FollowsContent is not consulted: the empty line precedes every Decompose
    // except one directly after an Advance ('advc') or a Bearing ('bear').
    bool afterMetric = before && (before->type == 'advc' || before->type == 'bear');
    buffer.WriteLine("Decompose ", 0, !afterMetric);
    PutGlyphListBlock(buffer, this);
}

bool DecomposeStructure::DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const
{
    AppendOwnerDescription(text, this, depth);
    text += "->";
    AppendElementIndex(text, elementIndex);
    return false;
}

bool AnchorStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                     void** value)
{
    return MatchProperty(identifier, "base", kValueBool, &base, type, value) ||
           MatchProperty(identifier, "index", kValueUInt32, &index, type, value);
}

bool AnchorStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsFloatNode(child, 2);
}

void AnchorStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const StructureNode* before = buffer.previousStructure;
    // The base flag is written only when set, so a mark anchor reads back with base at its default
    // of false.
    buffer.WriteLine(base ? "Anchor (base, index = " : "Anchor (index = ", 0,
                     buffer.FollowsContent() && !(before && before->type == 'anch'));
    buffer.PutInt32(int32_t(index));
    const FloatNode* data = FindFirstFloatChild(this);
    if (!data || data->values.count < 2)
    {
        // No position to write: an empty pair block would not read back.
        buffer.WriteText(") {}\n");
        return;
    }
    buffer.WriteText(") {float[2] {{");
    buffer.PutFloatList(data->values.items, 2);
    buffer.WriteText("}}}\n");
}

Point2 AnchorStructure::GetPosition() const
{
    const FloatNode* data = FindFirstFloatChild(this);
    if (!data || data->values.count < 2)
        return Point2(0.0f, 0.0f);
    return Point2(data->values[0], data->values[1]);
}

} // namespace Vorn
