/*
 * Holds the curve and band textures as row-granular byte buffers whose TextureBuffer cursor the
 * renderer's CompileGlyph advances. Compile reserves worst-case rows in both before each glyph and
 * reports a full texture when a row cap would be passed. AppendCurveRuns then groups the curve
 * texel locations left in the workspace, and Finish copies out the rows written so far.
 */
#include "tools/fonts/OutlineCompile.h"

#include "renderer/compile/GlyphCompile.h"
#include "renderer/data/FontRecords.h"

#include <algorithm>

namespace Vorn
{
namespace
{

// Width in texels of both textures; the row caps bound their height.
constexpr int32_t kTextureWidth = 4096;
constexpr int32_t kMaxCurveRows = 8192;
constexpr int32_t kMaxBandRows = 65536;

} // namespace

GrowingTexture::GrowingTexture(uint32_t format, int32_t bytesPerTexel, int32_t rowLimit)
    : buffer{nullptr, format, kTextureWidth, 0, 0, 0}, texelBytes(bytesPerTexel), maxRows(rowLimit)
{
}

bool GrowingTexture::Reserve(int32_t rows)
{
    const int64_t needed = int64_t(buffer.row) + rows;
    if (needed <= buffer.height)
        return true;
    if (needed > maxRows)
        return false;
    // Grows to at least double the old height, capped at maxRows: from 0 rows, asking for 3 gives
    // 3, then needing 5 gives 6.
    const int32_t height = int32_t(std::min<int64_t>(std::max<int64_t>(needed, int64_t(buffer.height) * 2), maxRows));
    storage.resize(size_t(height) * kTextureWidth * size_t(texelBytes), 0);
    // resize may move the storage, so the pointer handed to the compiler is refreshed each time.
    buffer.texels = storage.data();
    buffer.height = height;
    return true;
}

FontTexels GrowingTexture::Finish() const
{
    FontTexels texels;
    texels.format = buffer.format;
    texels.width = kTextureWidth;
    // A partly written row (x > 0) counts as a row.
    texels.height = uint32_t(std::max(buffer.row + (buffer.x > 0 ? 1 : 0), 1));
    texels.bytes.assign(storage.begin(), storage.begin() + ptrdiff_t(std::min<size_t>(
                                                               storage.size(), size_t(texels.height) * kTextureWidth * texelBytes)));
    texels.bytes.resize(size_t(texels.height) * kTextureWidth * size_t(texelBytes), 0);
    return texels;
}

OutlineCompiler::OutlineCompiler(float edgeFactor)
    : curves(kTexelFormatHalf, 8, kMaxCurveRows), bands(kTexelFormatBand, 4, kMaxBandRows),
      workspace(std::make_unique<CurveWorkspace>()), polygonEdgeFactor(edgeFactor)
{
}

bool OutlineCompiler::Compile(const std::vector<QuadraticBezier2>& outline, int32_t polygonVertexCount,
                              int32_t maxBandCount, LayerRecord* record, bool* full)
{
    const int64_t n = int64_t(outline.size());
    const int64_t lists = 2 * int64_t(kMaxBandsPerAxis);
    // Worst-case rows; capping at the limit keeps the int32 cast in range, and a capped request
    // from a nonzero row still makes Reserve fail.
    const int64_t curveRows = 2 * n / (kTextureWidth - 2) + 2;
    const int64_t bandRows =
        (lists * n + lists + 3 + (lists + 1) * std::min<int64_t>(n, kTextureWidth)) / kTextureWidth + 2;
    if (!curves.Reserve(int32_t(std::min<int64_t>(curveRows, kMaxCurveRows))) ||
        !bands.Reserve(int32_t(std::min<int64_t>(bandRows, kMaxBandRows))))
    {
        *full = true;
        return false;
    }
    return CompileGlyph(int32_t(n), outline.data(), &curves.buffer, &bands.buffer, record, polygonVertexCount,
                        polygonEdgeFactor, maxBandCount, workspace.get());
}

void OutlineCompiler::AppendCurveRuns(int32_t count, std::vector<uint32_t>* runs) const
{
    int32_t start = 0;
    // i runs up to count inclusive so the final run is flushed; locations (5,2),(6,2),(0,3) give a
    // run of 2 and a run of 1.
    for (int32_t i = 1; i <= count; ++i)
    {
        const uint16_t* at = workspace->curveLocations[i - 1];
        const bool continues = i < count && i - start < int32_t(kMaxCurveRunCount) &&
                               workspace->curveLocations[i][1] == at[1] && workspace->curveLocations[i][0] == at[0] + 1;
        if (continues)
            continue;
        const uint16_t* first = workspace->curveLocations[start];
        runs->push_back(MakeCurveRun(first[0], first[1], uint32_t(i - start)));
        start = i;
    }
}

} // namespace Vorn
