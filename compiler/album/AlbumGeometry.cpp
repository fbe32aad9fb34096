/*
 * Gathers a document's geometries in depth-first order and splits them into parts. Top-level Layer
 * children are counted first; two or more Layers make one part per Layer, otherwise the whole
 * drawing is one part. The walk appends each geometry that NormalizeToUnitSquare accepts, and
 * records a part start each time a top-level Layer begins. It never descends into a geometry's
 * children.
 */
#include "compiler/album/AlbumGeometry.h"

#include "compiler/structures/GeometryStructure.h"
#include "compiler/morvel/MorvelDocument.h"

namespace Vorn
{

namespace
{

constexpr uint32_t kLayerType = 'layr';

} // namespace

void CollectAlbumGeometry(MorvelDocument* document, AlbumGeometry* album)
{
    RootNode* root = &document->root;
    int32_t layerCount = 0;
    for (TreeNode* child = root->firstChild; child; child = child->next)
        layerCount += static_cast<StructureNode*>(child)->type == kLayerType;
    // A single Layer does not split the drawing, so the whole drawing, including any geometry
    // outside that Layer, stays one part.
    bool byLayer = layerCount >= 2;
    album->partCount = byLayer ? layerCount : 1;
    album->partStart.SetCount(0);
    if (!byLayer)
        album->partStart.Append(0);

    TreeNode* node = root->NextInSubtree(root);
    while (node)
    {
        StructureNode* structure = static_cast<StructureNode*>(node);
        // Geometry outside every Layer belongs to no part when the parts are the Layers.
        bool inPart = !byLayer || structure->parent != root || structure->type == kLayerType;
        if (!inPart)
        {
            node = root->NextSkippingChildren(node);
            continue;
        }
        // With byLayer, only Layers pass inPart at the top level, so exactly one start is appended
        // per Layer, matching partCount.
        if (byLayer && structure->parent == root)
            album->partStart.Append(album->geometries.count);
        if (structure->baseType == kBaseTypeGeometry)
        {
            GeometryStructureBase* geometry = static_cast<GeometryStructureBase*>(structure);
            if (geometry->NormalizeToUnitSquare())
                album->geometries.Append(geometry);
            // A geometry's children are skipped whether or not normalizing succeeded.
            node = root->NextSkippingChildren(node);
            continue;
        }
        node = root->NextInSubtree(node);
    }
    // The closing entry lets part k end at partStart[k + 1], giving partCount + 1 entries.
    album->partStart.Append(album->geometries.count);
}

} // namespace Vorn
