#pragma once
// The two textures of a font being converted and the compile of curve lists into them with
// the renderer's CompileGlyph: texels of whole rows, grown as the glyphs need.
#include "base/geometry/Bezier.h"
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/compile/TextureBuffer.h"
#include "renderer/data/LayerRecord.h"
#include "tools/fonts/FontFileWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vorn
{

// A texture that grows by whole rows as the compile fills it; its TextureBuffer points into
// storage and carries the write cursor.
struct GrowingTexture
{
    TextureBuffer buffer;
    std::vector<uint8_t> storage;
    int32_t texelBytes;
    int32_t maxRows;

    GrowingTexture(uint32_t format, int32_t bytesPerTexel, int32_t rowLimit);

    // Makes at least rows rows from the cursor's row on exist; false when that passes the limit.
    [[nodiscard]] bool Reserve(int32_t rows);

    // The rows written so far (at least one).
    FontTexels Finish() const;
};

// Both textures of the font and the compile workspace.
struct OutlineCompiler
{
    GrowingTexture curves;
    GrowingTexture bands;
    std::unique_ptr<CurveWorkspace> workspace;
    float polygonEdgeFactor;

    explicit OutlineCompiler(float edgeFactor);

    // Compiles one curve list at the cursors. Rows enough for the worst case of its texels are
    // made first (every curve in every band, each list starting a new row), so that a false from
    // CompileGlyph means the outline itself cannot be compiled with that band count. With
    // textures at their limit, *full is set.
    [[nodiscard]] bool Compile(const std::vector<QuadraticBezier2>& outline, int32_t polygonVertexCount,
                               int32_t maxBandCount, LayerRecord* record, bool* full);

    // The curve runs of the curves just compiled, from their texel locations: a run continues
    // while each curve starts on the texel after the previous one's (sharing its end point) in
    // the same row, up to kMaxCurveRunCount curves.
    void AppendCurveRuns(int32_t count, std::vector<uint32_t>* runs) const;
};

} // namespace Vorn
