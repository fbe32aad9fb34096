/*
 * Holds the Canvas, Layer, Name and Message structures. Each one states which children it accepts
 * and writes itself back as Morvel text. On resolve, Canvas passes its Range to the document's
 * canvas fields and Name takes its text from its string child. Blank lines between structures are
 * decided from the buffer's state rather than from the tree.
 */
#include "compiler/structures/CanvasStructure.h"

#include "compiler/structures/LayerStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/NameStructures.h"
#include "compiler/structures/StyleStructures.h"

namespace Vorn
{

bool CanvasStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == 'rang';
}

ResultCode CanvasStructure::Resolve(StructureDocument* document)
{
    // The children are resolved first, so the Range's interval fields are set before they are read
    // here.
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // Only the first Range is used, although AcceptChild admits any number of them.
    const RangeStructure* range = static_cast<const RangeStructure*>(FindFirstChildOfType('rang'));
    if (!range)
        return kResultOkay;
    return static_cast<MorvelDocument*>(document)->SetCanvasRange(range->xInterval, range->yInterval);
}

void CanvasStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Canvas\n", 0, false);
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

bool LayerStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    // The SVG reader gives a layer's opacity to its Layer, so the Layer's text must take it back.
    return child->baseType == kBaseTypeGeometry || child->type == 'grup' || child->type == 'opac';
}

void LayerStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    // The blank line is requested unconditionally, so a Layer has an empty line above it even when
    // it is first in its block.
    buffer.WriteLine("Layer\n", 0, true);
    buffer.OpenBlock();
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

namespace
{

bool IsStringNode(const StructureNode* node)
{
    return node->type == kValueString;
}

} // namespace

bool NameStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsStringNode(child);
}

ResultCode NameStructure::Resolve(StructureDocument*)
{
    // Cleared first, so a failed resolve leaves text null rather than pointing at an earlier
    // result.
    text = nullptr;
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    // A string child with no values counts as malformed, as does a single child that is not a
    // string.
    if (!IsStringNode(child) || static_cast<const StringNode*>(child)->values.count == 0)
        return kResultInvalidDataFormat;
    // Only the first string becomes the text; any further strings are kept in the child and
    // written back.
    text = static_cast<const StringNode*>(child)->values[0].GetText();
    return kResultOkay;
}

void NameStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    // The data as it stands, not as a resolve found it: a text read without resolving (or
    // whose resolve stopped early) writes the same.
    if (!firstChild || !IsStringNode(GetFirstChild()))
        return;
    const StringNode* strings = static_cast<const StringNode*>(GetFirstChild());
    // An empty first string writes nothing, which is the case WriteChildren's "Name without text"
    // refers to.
    if (strings->values.count == 0 || strings->values[0].IsEmpty())
        return;
    buffer.WriteLine("Name {string {", 0, buffer.FollowsContent());
    buffer.PutQuotedString(strings->values[0].GetText());
    for (int32_t i = 1; i < strings->values.count; ++i)
    {
        buffer.WriteText(", ");
        buffer.PutQuotedString(strings->values[i].GetText());
    }
    // Closes both the string list and the Name block on the same line.
    buffer.WriteText("}}\n");
}

bool MessageStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                      void** value)
{
    if (!(identifier == "kind"))
        return false;
    *type = kValueString;
    *value = &kind;
    return true;
}

bool MessageStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsStringNode(child);
}

void MessageStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    // Only the first string value of the first string child is written.
    const StringNode* strings = static_cast<const StringNode*>(FindFirstChildOfType(kValueString));
    if (!strings || strings->values.count == 0)
        return;
    const StructureNode* before = buffer.previousStructure;
    // A run of Messages stays on consecutive lines: the blank line is dropped only when the
    // structure written just before at this depth was also a Message.
    bool blankLine = buffer.FollowsContent() && !(before && before->type == 'mess');
    buffer.WriteLine("Message (kind = ", 0, blankLine);
    buffer.PutQuotedString(kind.GetText());
    buffer.WriteText(") {string {");
    buffer.PutQuotedString(strings->values[0].GetText());
    buffer.WriteText("}}\n");
}

} // namespace Vorn
