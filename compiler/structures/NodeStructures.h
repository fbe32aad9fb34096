#pragma once
// Group, Object and Instance organise a picture's geometry. Group and Instance are nodes: they
// carry a world matrix that the document's resolve pass computes before the geometry beneath
// them. An Object is a plain container without a matrix.
#include "base/math/Affine3.h"
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class NodeStructureBase : public MorvelStructure
{
public:
    Affine3 worldMatrix; // set by UpdateWorldMatrix

    explicit NodeStructureBase(uint32_t typeCode);

    // Transforms only; the concrete nodes accept more.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // The product of the transform children, under the parent's world matrix when the parent
    // is a node too. Parents are updated before their children.
    void UpdateWorldMatrix();
    // Identifier line, braces and the child structures; an empty line first when there is a
    // previous sibling.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

class GroupStructure : public NodeStructureBase
{
public:
    GroupStructure() : NodeStructureBase('grup') {}

    // Geometry, Fill, Group, Instance, Opacity, Stroke and transforms.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'NEST' when Groups stand deeper than the structure text allows, so that trees built
    // without the parser cannot recurse without bound; else the children's codes.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
};

class InstanceStructure : public NodeStructureBase
{
public:
    InstanceStructure() : NodeStructureBase('inst') {}

    // A reference and transforms.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
};

class ObjectStructure : public MorvelStructure
{
public:
    ObjectStructure() : MorvelStructure('objc') {}

    // Geometry, Groups and Instances.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
};

// The product of the structure's transform children, under its parent's world matrix when the
// parent is a Group or Instance (whose matrix must be up to date).
Affine3 ComputeWorldMatrix(const StructureNode* structure);

// The block every node-like structure writes: an empty line after a previous sibling, the
// identifier, then "{", the child structures one level deeper and "}".
void WriteStructureBlock(const StructureNode* structure, const char* identifier, MorvelDocument* document,
                         MorvelTextBuffer& buffer);

} // namespace Vorn
