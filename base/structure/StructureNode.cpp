/*
 * Default behaviour of structure nodes. Child insertion forwards to the tree base, the property
 * and data-state lookups report nothing, and every child is accepted except where the root defers
 * to the document. Resolving walks the children in order and stops at the first failure. Name
 * lookup searches one name map's binary tree by text order, and FindLocalNode chains such searches
 * through successive local maps. The destructor removes the subtree before the node leaves its own
 * map.
 */
#include "base/structure/StructureNode.h"

#include "base/structure/NodeReference.h"
#include "base/structure/StructureDocument.h"
#include "base/text/Text.h"

namespace Vorn
{

StructureNode::~StructureNode()
{
    // The descendants go bottom-up first, so no destructor below this one has children, local
    // names or anything else to recurse into.
    DeleteChildren();
    localNames.Purge();
    name.Purge();
    // Leaving the name map last means the map keeps no link to this deleted node.
    MapLink::Detach();
}

void StructureNode::AppendChild(StructureNode* child)
{
    TreeNode::AppendChild(child);
}

void StructureNode::PrependChild(StructureNode* child)
{
    TreeNode::PrependChild(child);
}

void StructureNode::InsertChildBefore(StructureNode* child, StructureNode* before)
{
    TreeNode::InsertChildBefore(child, before);
}

void StructureNode::InsertChildAfter(StructureNode* child, StructureNode* after)
{
    TreeNode::InsertChildAfter(child, after);
}

void StructureNode::RemoveChild(StructureNode* child)
{
    TreeNode::RemoveChild(child);
}

bool StructureNode::LookupProperty(StructureDocument*, const InlineString&, uint32_t*, void**)
{
    return false;
}

bool StructureNode::AcceptChild(StructureDocument*, StructureNode*)
{
    return true;
}

bool StructureNode::LookupDataState(const InlineString&, uint32_t*)
{
    return false;
}

ResultCode StructureNode::Resolve(StructureDocument* document)
{
    StructureNode* child = GetFirstChild();
    while (child)
    {
        // A child may detach or delete itself while it resolves.
        StructureNode* following = child->GetNextSibling();
        ResultCode result = child->Resolve(document);
        if (result != kResultOkay)
        {
            // Only the first failure is recorded. Under nested default Resolve calls the deepest
            // failing structure sets it before the outer levels see it.
            if (!document->errorNode)
                document->errorNode = child;
            return result;
        }
        child = following;
    }
    return kResultOkay;
}

StructureNode* StructureNode::FindFirstChildOfType(uint32_t childType) const
{
    for (TreeNode* child = firstChild; child; child = child->next)
    {
        if (static_cast<StructureNode*>(child)->type == childType)
            return static_cast<StructureNode*>(child);
    }
    return nullptr;
}

StructureNode* StructureNode::FindLastChildOfType(uint32_t childType) const
{
    for (TreeNode* child = lastChild; child; child = child->prev)
    {
        if (static_cast<StructureNode*>(child)->type == childType)
            return static_cast<StructureNode*>(child);
    }
    return nullptr;
}

StructureNode* StructureNode::FindLocalNode(const NodeReference& reference, int32_t index) const
{
    // Component 0 of a global reference lives in the document's global map. FindGlobalNode
    // resolves it there and then calls this with index 1.
    if ((index == 0 && reference.global) || index < 0 || index >= reference.names.count)
        return nullptr;
    const StructureNode* node = this;
    // Each step searches the previous result's local map. "%b%c" from node n looks up b in n's
    // map, then c in b's map, and gives null at the first missing name.
    for (; node && index < reference.names.count; ++index)
        node = FindNamedStructure(node->localNames, reference.names[index].GetText());
    return const_cast<StructureNode*>(node);
}

StructureNode* FindNamedStructure(const TreeMap& map, const char* name)
{
    MapLink* link = map.root;
    while (link)
    {
        StructureNode* node = StructureFromMapLink(link);
        const char* key = node->name.GetText();
        // The map is ordered by TextLess on names, so a name that is neither less nor greater is a
        // match.
        if (TextLess(name, key))
            link = link->left;
        else if (TextLess(key, name))
            link = link->right;
        else
            return node;
    }
    return nullptr;
}

bool RootNode::AcceptChild(StructureDocument* document, StructureNode* child)
{
    // The root hands the choice to the document, so top-level acceptance is decided by overriding
    // AcceptTopLevel.
    return document->AcceptTopLevel(child);
}

} // namespace Vorn
