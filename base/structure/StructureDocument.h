#pragma once
// StructureDocument: the entry point of the structure text language. It owns the tree under its
// root and the global name map, parses a NUL-terminated UTF-8 text into the tree and lets the
// application finish it. Applications derive from it to make their structure objects.
#include "base/errors/ResultCode.h"
#include "base/structure/StructureNode.h"
#include "base/containers/TreeMap.h"

#include <cstdint>

namespace Vorn
{

class InlineString;
struct NodeReference;

class StructureDocument
{
public:
    TreeMap globalNames;                  // every structure named with "$"
    RootNode root;                        // parent of the top-level structures
    StructureNode* errorNode = nullptr;   // the first structure whose resolve failed
    int32_t errorLine = 0;                // 1-based line of the last error; 0 when unknown

    StructureDocument() = default;
    StructureDocument(const StructureDocument&) = delete;
    StructureDocument& operator=(const StructureDocument&) = delete;
    // Empties the global map without deleting, then the root deletes the tree.
    virtual ~StructureDocument();

    // A new structure (plain new, type set) for an identifier that is no data type name; null
    // when the identifier is unknown (the parser then reads the structure and drops it).
    virtual StructureNode* MakeNode(const InlineString& identifier);
    // Whether a structure may stand at the top level.
    virtual bool AcceptTopLevel(StructureNode* node);
    // Finishes the tree after a parse; the default resolves the root's children.
    [[nodiscard]] virtual ResultCode Resolve();

    // Deletes the old tree, parses text into the root and resolves it. On a parse failure the
    // tree is empty; on a resolve failure it stays. errorLine tells where the failure was found.
    // The text must outlive the call; textPosition of every structure points into it.
    [[nodiscard]] ResultCode ParseText(const char* text);
    // The same without resolving.
    [[nodiscard]] ResultCode ParseTextOnly(const char* text);

    // The structure named by a global reference ($a%b%c); null when there is none.
    StructureNode* FindGlobalNode(const NodeReference& reference) const;
};

} // namespace Vorn
