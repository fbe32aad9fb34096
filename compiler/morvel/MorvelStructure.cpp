/*
 * Shared helpers that every Morvel structure class uses: writing one structure or its structure
 * children through a MorvelTextBuffer, multiplying a structure's transform children into one
 * matrix, answering a single-property lookup and fetching a structure's only child.
 */
#include "compiler/morvel/MorvelStructure.h"

#include "compiler/morvel/MorvelDocument.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/TransformStructures.h"

namespace Vorn
{

void WriteStructure(const StructureNode* node, MorvelDocument* document, MorvelTextBuffer& buffer)
{
    if (IsDataNode(node))
        return;
    // The byte counter counts bytes whether or not the callback took them, so a structure that
    // wrote text but was refused still becomes previousStructure.
    uint64_t before = buffer.written;
    static_cast<const MorvelStructure*>(node)->WriteMorvel(document, buffer);
    if (buffer.written != before)
        buffer.previousStructure = node;
}

bool WriteChildren(const StructureNode* structure, MorvelDocument* document, MorvelTextBuffer& buffer)
{
    uint64_t before = buffer.written;
    // Children are written one tab deeper and the depth is restored afterwards, so the caller's
    // closing brace lines up with its opening line.
    ++buffer.depth;
    for (const StructureNode* child = structure->GetFirstChild(); child; child = child->GetNextSibling())
        WriteStructure(child, document, buffer);
    --buffer.depth;
    return buffer.written != before;
}

Affine3 CombineTransforms(const StructureNode* structure)
{
    Affine3 product;
    product.SetIdentity();
    for (const StructureNode* child = structure->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Data children and other structures are skipped. Because each matrix is multiplied on the
        // right, transforms T1 then T2 give T1 * T2.
        if (child->baseType == kBaseTypeTransform)
            product *= static_cast<const TransformStructureBase*>(child)->matrix;
    }
    return product;
}

void WriteMorvelFile(MorvelDocument* document, MorvelTextBuffer& buffer)
{
    buffer.WriteText("// Morvel\n\n");
    // With blockStart set, the first top-level structure that asks FollowsContent puts no empty
    // line under the header.
    buffer.blockStart = true;
    for (const StructureNode* child = document->root.GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Each top-level structure starts at depth 0, whatever depth the previous one left behind.
        buffer.depth = 0;
        WriteStructure(child, document, buffer);
    }
    buffer.depth = 0;
}

bool MatchProperty(const InlineString& identifier, const char* name, uint32_t valueType, void* field,
                   uint32_t* type, void** value)
{
    if (!(identifier == name))
        return false;
    *type = valueType;
    *value = field;
    return true;
}

ResultCode GetOnlyChild(const StructureNode* structure, StructureNode** child)
{
    if (!structure->firstChild)
        return kResultMissingStructure;
    // A single child is both the first and the last child, so differing pointers mean at least
    // two.
    if (structure->firstChild != structure->lastChild)
        return kResultExtraStructure;
    *child = structure->GetFirstChild();
    return kResultOkay;
}

} // namespace Vorn
