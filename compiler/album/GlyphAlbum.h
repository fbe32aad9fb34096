#pragma once
// Glyph albums: every Layer of a drawing (or the whole drawing when it has fewer than two)
// becomes one layer glyph that a viewer draws like a character of a font. Only filled geometry
// counts; a Layer of several fill colours becomes a multicolour glyph whose colour layers are
// the runs of equal colour in drawing order.
#include "base/geometry/Bezier.h"
#include "base/containers/InlineArray.h"
#include "base/errors/ResultCode.h"
#include "compiler/album/OutputStream.h"
#include "renderer/data/LayerRecord.h"
#include "renderer/compile/TextureBuffer.h"

#include <cstdint>

namespace Vorn
{

class GeometryStructureBase;
class MorvelDocument;

// Compiles the document into a glyph album with half-float curve texels and writes it to the
// stream (AlbumFile.h). 0, kResultAlbumTooLarge when a glyph does not fit into the textures
// or cannot be compiled (more than 8192 curves, a non-finite coordinate) and nothing is
// written, or kResultAlbumWrite.
[[nodiscard]] ResultCode CompileGlyphAlbum(MorvelDocument* document, OutputStream* stream,
    const uint32_t* headerOverride, bool compress);

// One layer glyph from geometryCount geometries in drawing order; those with curves and a Fill
// take part. 0 or kResultAlbumTooLarge.
[[nodiscard]] ResultCode CompileLayerGlyph(const MorvelDocument* document, int32_t geometryCount,
    GeometryStructureBase* const* geometries, TextureBuffer* curveTexture, TextureBuffer* bandTexture,
    LayerRecord* record);

// Appends the geometry's curves, taken from its unit square back to the world and then into
// the document's canvas square: x' = ((s x + x0) - canvasOffset.x) * canvasScale, with (x0, y0)
// the world box's minimum and s its longer side.
void AppendCanvasCurves(const MorvelDocument* document, const GeometryStructureBase* geometry,
    InlineArray<QuadraticBezier2, 0>* curves);

} // namespace Vorn
