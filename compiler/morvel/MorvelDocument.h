#pragma once
// MorvelDocument: the root of one loaded drawing or font. It makes the structure object for
// each identifier the parser meets, decides what may stand at the top level and, after the
// parse, resolves the tree: every structure checks its data, then the world matrices are
// composed and the geometry's curves moved into world space.
#include "base/containers/LinkedList.h"
#include "base/structure/StructureDocument.h"
#include "compiler/morvel/MorvelStructure.h"

#include <cstdint>

namespace Vorn
{

class MorvelDocument : public StructureDocument
{
public:
    float canvasRect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // min x, min y, max x, max y of the Canvas
    float canvasOffset[2] = {0.0f, 0.0f};           // lower corner of the square holding the canvas
    float canvasScale = 1.0f;                       // 1 / side of that square
    int32_t maxBandCount = 32;                      // largest band count per axis of a compiled glyph
    int32_t polyVertexCount = 4;                    // bounding-polygon vertex count of a compiled glyph
    float polyEdgeFactor = 1.0f;                    // bounding-polygon edge factor of a compiled glyph
    LinkedList fontList;                            // the top-level Fonts, not owned

    MorvelDocument() = default;
    // Empties fontList without deleting (the Fonts belong to the tree), then the base deletes
    // the tree.
    ~MorvelDocument() override;

    // The structure named by the identifier (compared exactly), or null.
    StructureNode* MakeNode(const InlineString& identifier) override;
    // Canvas, Layer, Group, Object, Instance, Font and any geometry.
    bool AcceptTopLevel(StructureNode* node) override;
    // Resolves every structure, then composes world matrices and transforms the curves, then
    // finishes every top-level Font (FinishFont). The first failing structure's code is
    // returned and nothing is transformed. Running it again on the same tree gives the same
    // result: every resolve rebuilds what it sets.
    [[nodiscard]] ResultCode Resolve() override;

    // Sets the canvas rectangle and the square mapping from the intervals (x0, x1), (y0, y1),
    // which need not be ordered. 'ivcr' and nothing changed when the larger extent is not a
    // positive finite number.
    [[nodiscard]] ResultCode SetCanvasRange(const float xInterval[2], const float yInterval[2]);
};

// The world-matrix and curve pass over one structure's subtree (the structure included):
// parents before children, geometry after its enclosing Groups and Instances.
void ResolveSubtree(MorvelDocument* document, StructureNode* structure);

} // namespace Vorn
