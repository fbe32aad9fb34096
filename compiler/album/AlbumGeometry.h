#pragma once
// The geometry of a drawing as the album compilers take it: every geometry mapped into the
// unit square of its world box, listed in drawing order and cut into the album's parts (one
// per Layer when there are two or more Layers, else one for the whole drawing).
#include "base/containers/InlineArray.h"

#include <cstdint>

namespace Vorn
{

class GeometryStructureBase;
class MorvelDocument;

struct AlbumGeometry
{
    // Depth-first drawing order (a geometry's own children are not entered); a geometry
    // without a unit square (no curves, or every point the same) is left out.
    PointerArray<GeometryStructureBase> geometries;
    // Part k holds geometries[partStart[k]] up to geometries[partStart[k + 1]]; partCount + 1
    // entries. With two or more Layers, geometry outside every Layer belongs to no part.
    InlineArray<int32_t, 8> partStart;
    int32_t partCount = 0; // the Layer count when it is at least 2, else 1
};

// Maps every geometry of the document into its unit square (GeometryStructureBase::
// NormalizeToUnitSquare) and fills album. The document's curves stay mapped afterwards, so a
// document is compiled once.
void CollectAlbumGeometry(MorvelDocument* document, AlbumGeometry* album);

} // namespace Vorn
