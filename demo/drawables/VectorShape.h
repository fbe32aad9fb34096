#pragma once
// VectorShape: a fill or a stroke of a small path of quadratic curves, built at run time by the
// vector graphics operations into the shape's own texture set (from texels written into a 64 KB
// scratch area inside the shape) and one DrawState.
#include "base/geometry/Bezier.h"
#include "base/math/Matrix4.h"
#include "demo/BackendInterface.h"
#include "vector/FillStyle.h"
#include "vector/StrokeStyle.h"

#include <cstdint>

namespace Vorn
{

// Vertices (and triangles) reserved for one fill and one stroke.
constexpr uint32_t kFillShapeVertices = 4096;
constexpr uint32_t kStrokeShapeVertices = 16384;
// Scratch bytes of a shape; a fill's band texels start half-way.
constexpr uint32_t kShapeScratchBytes = 65536;
constexpr uint32_t kShapeBandScratchOffset = 32768;
// Texels a shape's one-row textures hold at most.
constexpr int32_t kShapeTextureWidth = 4096;

class VectorShape
{
public:
    // A fill of curveCount curves at (x, y); kRenderGradient is added to renderFlags when the
    // fill has a gradient.
    VectorShape(const FillStyle& fill, uint32_t curveCount, const QuadraticBezier2* curves, float x, float y,
                uint32_t renderFlags);
    // A stroke (kStrokeClosed, kStrokeSplitSubpaths in strokeFlags) at (x, y); kRenderStroke is
    // added to renderFlags.
    VectorShape(const StrokeStyle& stroke, uint32_t strokeFlags, uint32_t curveCount, const QuadraticBezier2* curves,
                float x, float y, uint32_t renderFlags);
    // Destroys the texture set, then the DrawState.
    ~VectorShape();
    VectorShape(const VectorShape&) = delete;
    VectorShape& operator=(const VectorShape&) = delete;

    void Draw(const Matrix4& matrix, bool overlay);

    DrawState drawState;
    TextureSet textureSet;
    Matrix4 model;
    alignas(16) uint8_t scratch[kShapeScratchBytes];
};

} // namespace Vorn
