/*
 * Defines the picture containers: which children Groups, Instances and Objects take, how Group and
 * Instance nodes derive their world matrix from their transforms and parent, and how each writes
 * itself as a named block. World matrices must be computed top-down, because ComputeWorldMatrix
 * reads the parent's stored matrix.
 */
#include "compiler/structures/NodeStructures.h"

#include "base/structure/StructureParser.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

void WriteStructureBlock(const StructureNode* structure, const char* identifier, MorvelDocument* document,
                         MorvelTextBuffer& buffer)
{
    buffer.WriteLine(identifier, 0, buffer.FollowsContent());
    buffer.PutChar('\n');
    buffer.OpenBlock();
    WriteChildren(structure, document, buffer);
    buffer.CloseBlock();
}

NodeStructureBase::NodeStructureBase(uint32_t typeCode) : MorvelStructure(typeCode)
{
    baseType = kBaseTypeNode;
    worldMatrix.SetIdentity();
}

bool NodeStructureBase::AcceptChild(StructureDocument*, StructureNode* child)
{
    // At this level nodes take only transforms; Group and Instance override this with wider lists.
    return child->baseType == kBaseTypeTransform;
}

Affine3 ComputeWorldMatrix(const StructureNode* structure)
{
    Affine3 local = CombineTransforms(structure);
    const StructureNode* parent = structure->GetParent();
    if (parent && parent->baseType == kBaseTypeNode)
        return static_cast<const NodeStructureBase*>(parent)->worldMatrix * local;
    return local;
}

void NodeStructureBase::UpdateWorldMatrix()
{
    worldMatrix = ComputeWorldMatrix(this);
}

void NodeStructureBase::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    // Any type other than 'grup' is written as Instance.
    WriteStructureBlock(this, type == 'grup' ? "Group" : "Instance", document, buffer);
}

bool GroupStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    switch (child->type)
    {
    case 'fill':
    case 'grup':
    case 'inst':
    case 'opac':
    case 'strk':
        return true;
    default:
        return child->baseType == kBaseTypeGeometry || child->baseType == kBaseTypeTransform;
    }
}

ResultCode GroupStructure::Resolve(StructureDocument* document)
{
    // Among the picture structures only a Group can hold itself, so bounding the Groups bounds
    // the resolve and writer recursion of pictures built without the parser. A top-level
    // structure has depth 1, as in the parser; the count stops as soon as it is too deep.
    int32_t depth = 1;
    // Counts the ancestors below the root, so a Group under a top-level structure gets depth 2.
    // The loop ends once depth passes the limit, so a long chain is not walked to its top.
    for (const TreeNode* node = parent; node && node->parent && depth <= kMaxStructureDepth; node = node->parent)
        ++depth;
    if (depth > kMaxStructureDepth)
        return kResultNestingTooDeep;
    return StructureNode::Resolve(document);
}

bool InstanceStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueReference || child->baseType == kBaseTypeTransform;
}

bool ObjectStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->baseType == kBaseTypeGeometry || child->type == 'grup' || child->type == 'inst';
}

void ObjectStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    WriteStructureBlock(this, "Object", document, buffer);
}

} // namespace Vorn
