#include "demo/drawables/VectorShape.h"

#include "demo/drawables/DrawableSetup.h"
#include "renderer/compile/TextureBuffer.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/shader/RenderFlags.h"
#include "vector/FillGeometry.h"
#include "vector/Stroke.h"

#include <cstring>

namespace Vorn
{
namespace
{

constexpr uint32_t kVertexBytes = 68;
constexpr uint32_t kIndexBytes = 2;

// Slot 0's counts from what the build wrote.
void SetShapeCounts(DrawState& drawState, const GeometryBuffer& buffer)
{
    drawState.vertexCount[0] = uint32_t(buffer.vertexOffset / kVertexBytes);
    drawState.indexCount[0] = uint32_t(buffer.indexOffset / kIndexBytes);
    drawState.firstIndex[0] = 0;
}

// A texture of the texels a build wrote into its one-row cursor; at least one texel, so that an
// empty shape still binds a well-formed texture.
int32_t WrittenWidth(const TextureBuffer& cursor)
{
    return cursor.x > 0 ? cursor.x : 1;
}

} // namespace

VectorShape::VectorShape(const FillStyle& fill, uint32_t curveCount, const QuadraticBezier2* curves, float x, float y,
                         uint32_t renderFlags)
{
    model = MakeModelMatrix(x, y);
    std::memset(scratch, 0, 16);
    drawState.vertexCount[0] = 0;
    const uint32_t flags = renderFlags | (fill.gradientType != 0 ? kRenderGradient : 0u);
    BuildDrawablePipeline(drawState, kGeometryPolygon, flags);

    TextureBuffer curveCursor = {scratch, kTexelFormatHalf, kShapeTextureWidth, 1, 0, 0};
    // Band texels are four bytes whatever the format word says.
    TextureBuffer bandCursor = {scratch + kShapeBandScratchOffset, kTexelFormatHalf, kShapeTextureWidth, 1, 0, 0};

    // The buffers are reserved at a fixed size; a fill that would not fit them (or the scratch
    // textures) is counted out first and draws nothing.
    const int32_t textureSize[2] = {kShapeTextureWidth, 1};
    int32_t countedCurveCursor[2] = {0, 0};
    int32_t countedBandCursor[2] = {0, 0};
    int32_t vertices = 0;
    int32_t triangles = 0;
    const bool fits = CountFillGeometry(fill, int32_t(curveCount), curves, textureSize, countedCurveCursor, textureSize,
                                        countedBandCursor, &vertices, &triangles, nullptr, nullptr) == kResultOkay &&
                      vertices <= int32_t(kFillShapeVertices) && triangles <= int32_t(kFillShapeVertices);
    GeometryBuffer buffer;
    if (fits && drawState.AllocateBuffers(kFillShapeVertices, kFillShapeVertices, &buffer))
    {
        buffer.vertexType = 0;
        buffer.indexType = 0;
        const bool built = BuildFillGeometry(fill, int32_t(curveCount), curves, &curveCursor, &bandCursor, &buffer,
                                             nullptr, nullptr) == kResultOkay;
        drawState.FinishBuffers();
        if (built)
            SetShapeCounts(drawState, buffer);
    }
    textureSet.Create(kTexelFormatHalf, WrittenWidth(curveCursor), 1, scratch, WrittenWidth(bandCursor), 1,
                      scratch + kShapeBandScratchOffset);
}

VectorShape::VectorShape(const StrokeStyle& stroke, uint32_t strokeFlags, uint32_t curveCount,
                         const QuadraticBezier2* curves, float x, float y, uint32_t renderFlags)
{
    model = MakeModelMatrix(x, y);
    std::memset(scratch, 0, 16);
    drawState.vertexCount[0] = 0;
    BuildDrawablePipeline(drawState, kGeometryPolygon, renderFlags | kRenderStroke);

    TextureBuffer curveCursor = {scratch, kTexelFormatFloat, kShapeTextureWidth, 1, 0, 0};

    const int32_t textureSize[2] = {kShapeTextureWidth, 1};
    int32_t cursor[2] = {0, 0};
    int32_t vertices = 0;
    int32_t triangles = 0;
    const bool fits = CountStrokeGeometry(stroke, strokeFlags, int32_t(curveCount), curves, textureSize, cursor,
                                          &vertices, &triangles, nullptr) == kResultOkay &&
                      vertices <= int32_t(kStrokeShapeVertices) && triangles <= int32_t(kStrokeShapeVertices);
    GeometryBuffer buffer;
    if (fits && drawState.AllocateBuffers(kStrokeShapeVertices, kStrokeShapeVertices, &buffer))
    {
        buffer.vertexType = 0;
        buffer.indexType = 0;
        const bool built = BuildStroke(stroke, strokeFlags, int32_t(curveCount), curves, &curveCursor, &buffer,
                                       nullptr) == kResultOkay;
        drawState.FinishBuffers();
        if (built)
            SetShapeCounts(drawState, buffer);
    }
    // A stroke reads no band data: a one-texel band texture from the scratch's first bytes.
    textureSet.Create(kTexelFormatFloat, WrittenWidth(curveCursor), 1, scratch, 1, 1, scratch);
}

VectorShape::~VectorShape() = default;

void VectorShape::Draw(const Matrix4& matrix, bool overlay)
{
    DrawSingleSlot(drawState, model, &textureSet, kGeometryPolygon, matrix, overlay);
}

} // namespace Vorn
