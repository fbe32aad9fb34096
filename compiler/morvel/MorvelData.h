#pragma once
// The value nodes that Morvel structures take as data children, and typed access to them.
#include "base/structure/StructureNode.h"
#include "base/structure/ValueNode.h"

namespace Vorn
{

using FloatNode = TypedValueNode<float>;
using ByteNode = TypedValueNode<uint8_t>;
using UInt16Node = TypedValueNode<uint16_t>;
using UInt32Node = TypedValueNode<uint32_t>;
using StringNode = TypedValueNode<InlineString>;
using ReferenceNode = TypedValueNode<NodeReference>;

// The node as a float node, or null when it holds another type.
inline const FloatNode* AsFloatNode(const StructureNode* node)
{
    return node->type == kValueFloat ? static_cast<const FloatNode*>(node) : nullptr;
}

inline bool IsFloatNode(const StructureNode* node, int32_t arraySize)
{
    return node->type == kValueFloat && static_cast<const FloatNode*>(node)->arraySize == arraySize;
}

// The first float child in child order, or null.
inline const FloatNode* FindFirstFloatChild(const StructureNode* parent)
{
    return static_cast<const FloatNode*>(parent->FindFirstChildOfType(kValueFloat));
}

// The first uint32 child in child order, or null.
inline UInt32Node* FindFirstUInt32Child(const StructureNode* parent)
{
    return static_cast<UInt32Node*>(parent->FindFirstChildOfType(kValueUInt32));
}

} // namespace Vorn
