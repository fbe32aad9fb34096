#pragma once
// MorvelStructure: base of every structure of a Morvel document. It adds writing the structure
// back as Morvel text to the structure text language's node. A structure owns its children:
// its destructor releases its own members first, then the node base deletes the children.
#include "base/math/Affine3.h"
#include "base/structure/StructureNode.h"
#include "base/structure/ValueType.h"

#include <cstdint>

namespace Vorn
{

class MorvelDocument;
class MorvelTextBuffer;

// Base type codes of the structure families; value nodes carry kBaseTypePrimitive.
constexpr uint32_t kBaseTypeTransform = 'mtrx';
constexpr uint32_t kBaseTypeNode = 'node';
constexpr uint32_t kBaseTypeGeometry = 'geom';
constexpr uint32_t kBaseTypeTypography = 'typo';

class MorvelStructure : public StructureNode
{
public:
    explicit MorvelStructure(uint32_t typeCode) : StructureNode(typeCode) {}

    // Writes the structure at the buffer's depth, in the frame every class shares: one tab
    // per depth level, braces on lines of their own, every line ended by one newline.
    virtual void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const = 0;
};

// Whether a node is a data child (a value node) rather than a structure.
inline bool IsDataNode(const StructureNode* node)
{
    return node->baseType == kBaseTypePrimitive;
}

// Writes a structure at the buffer's depth and, when it wrote anything, makes it the buffer's
// previousStructure; a data node writes nothing here (its parent class writes it).
void WriteStructure(const StructureNode* node, MorvelDocument* document, MorvelTextBuffer& buffer);

// The children that are structures, written one level deeper in child order. True when they
// wrote anything (some structures write nothing, a Name without text for one).
bool WriteChildren(const StructureNode* structure, MorvelDocument* document, MorvelTextBuffer& buffer);

// The product of the structure's transform children in child order, the first leftmost, so
// that the last one acts first on points; the identity when there are none.
Affine3 CombineTransforms(const StructureNode* structure);

// Writes a header comment and every top-level structure of the document at depth 0.
void WriteMorvelFile(MorvelDocument* document, MorvelTextBuffer& buffer);

// The LookupProperty answer for one property: when identifier is name, the value type and the
// field in type and value, and true.
bool MatchProperty(const InlineString& identifier, const char* name, uint32_t valueType, void* field,
                   uint32_t* type, void** value);

// 'MSSB' without children, 'EXSB' with more than one; else the only child.
[[nodiscard]] ResultCode GetOnlyChild(const StructureNode* structure, StructureNode** child);

} // namespace Vorn
