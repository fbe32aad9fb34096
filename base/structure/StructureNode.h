#pragma once
// StructureNode: a node of the structure text language's tree and the base of every application
// structure. It is a tree element (children owned, deleted with it) and an element of at most
// one name map: the document's global map for names written with "$", its parent's local map
// for names written with "%". Applications give structures meaning by overriding the virtual
// operations; the parser links nodes only through the virtual insert operations.
#include "base/text/InlineString.h"
#include "base/errors/ResultCode.h"
#include "base/containers/TreeMap.h"
#include "base/containers/TreeNode.h"

#include <cstdint>

namespace Vorn
{

class StructureDocument;
struct NodeReference;

// Type code of the placeholder that stands for an unknown identifier while it is parsed.
constexpr uint32_t kUnknownStructureType = '!UNK';

class StructureNode : public TreeNode, public MapLink
{
public:
    using TreeNode::parent; // the tree parent; the map link's own parent is MapLink::parent

    uint32_t type;                       // value type, application code, '!UNK', or 0 for the root
    uint32_t baseType = 0;               // family code: 'PRIM' for value nodes
    InlineString name;                   // without its sigil; empty when unnamed
    bool globalName = true;              // written with "$" (true) or "%" (false)
    TreeMap localNames;                  // children named with "%", keyed by name
    const char* textPosition = nullptr;  // first byte of the identifier in the parsed text

    explicit StructureNode(uint32_t nodeType) : type(nodeType) {}
    // Deletes the subtree (no depth recurses), frees the name and leaves the name map.
    ~StructureNode() override;

    virtual void AppendChild(StructureNode* child);
    virtual void PrependChild(StructureNode* child);
    // Null before: append.
    virtual void InsertChildBefore(StructureNode* child, StructureNode* before);
    // Null after: prepend.
    virtual void InsertChildAfter(StructureNode* child, StructureNode* after);
    virtual void RemoveChild(StructureNode* child);

    // When identifier names a property of this node: its ValueType in type and the storage that
    // takes one value of that type in value, and true.
    virtual bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                                void** value);
    // Whether the child (its type, and for value nodes its array size and state flag, known) may
    // stand in this node.
    virtual bool AcceptChild(StructureDocument* document, StructureNode* child);
    // When identifier names a data state of this node's value children: its number and true.
    virtual bool LookupDataState(const InlineString& identifier, uint32_t* state);
    // Finishes the node after the parse. The default resolves the children in order and returns
    // the first failure, recording the failing child as the document's errorNode when none is.
    [[nodiscard]] virtual ResultCode Resolve(StructureDocument* document);

    StructureNode* GetParent() const { return static_cast<StructureNode*>(parent); }
    StructureNode* GetFirstChild() const { return static_cast<StructureNode*>(firstChild); }
    StructureNode* GetNextSibling() const { return static_cast<StructureNode*>(next); }

    // The first (last) child whose type is the given one, or null.
    StructureNode* FindFirstChildOfType(uint32_t childType) const;
    StructureNode* FindLastChildOfType(uint32_t childType) const;
    // Resolves reference.names[index...] through local maps from this node's; null when a
    // component is missing, or when index is 0 and the reference is global.
    StructureNode* FindLocalNode(const NodeReference& reference, int32_t index) const;
};

// The element of a name map as the structure it belongs to.
inline StructureNode* StructureFromMapLink(MapLink* link)
{
    return static_cast<StructureNode*>(link);
}

// Searches a name map for a name; null when it is not there.
StructureNode* FindNamedStructure(const TreeMap& map, const char* name);

// The invisible root of a document: its children are the top-level structures, which the
// document accepts or refuses.
class RootNode : public StructureNode
{
public:
    RootNode() : StructureNode(0) {}
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
};

} // namespace Vorn
