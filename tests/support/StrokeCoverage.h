#pragma once
// Strokes built into memory the way a caller does it (count, size the buffers, build), read back
// vertex by vertex, and their coverage evaluated on the CPU the way the pixel shader's stroke
// path sees it: a point is covered when it lies in a triangle of a piece and inside that piece's
// outline of curves (nonzero winding), read from the written texels.
#include "base/geometry/Bezier.h"
#include "base/errors/ResultCode.h"
#include "support/GeometryReadback.h"
#include "vector/StrokeStyle.h"

#include <cstdint>
#include <vector>

namespace Vorn::Testing
{

struct StrokeFormats
{
    uint32_t texelFormat; // 'FLT4' or half
    uint32_t vertexType;  // 1 = 80-byte vertices
    uint32_t indexType;   // 1 = 32-bit indices
};

// The eight output formats in the order of the stroke slots.
StrokeFormats StrokeFormatOfVariant(int variant);

struct BuiltStroke
{
    ResultCode countResult = 0;
    ResultCode buildResult = 0;
    StrokeFormats formats{};
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t countedCursor[2] = {0, 0}; // what the counting run left
    int32_t builtCursor[2] = {0, 0};   // what the build left
    int32_t vertexCount = 0;           // counted
    int32_t triangleCount = 0;         // counted
    size_t vertexBytesWritten = 0;     // the build's cursor advances
    size_t indexBytesWritten = 0;
    uint32_t baseVertexAfter = 0;
    std::vector<uint8_t> vertices;  // counted size, plus a guard that must stay untouched
    std::vector<uint8_t> indices;
    std::vector<uint8_t> texels;    // the counted rows

    bool GuardsIntact() const;
};

// Counts, then builds into buffers of exactly the counted size (with a guard pattern behind each)
// in a texture of textureWidth texels per row and the counted rows.
BuiltStroke BuildStrokeInMemory(const StrokeStyle& style, uint32_t flags, const std::vector<QuadraticBezier2>& curves,
    const StrokeFormats& formats, int32_t textureWidth = 256);

// The counted vertices and indices of a built stroke, decoded.
std::vector<DecodedVertex> ReadStrokeVertices(const BuiltStroke& stroke);
std::vector<uint32_t> ReadStrokeIndices(const BuiltStroke& stroke);

// The CPU view of a built stroke's coverage.
class StrokeCoverage
{
public:
    explicit StrokeCoverage(const BuiltStroke& stroke, int32_t flattenSteps = 32);

    // True when some triangle of a piece holds the point and the point lies inside the piece's
    // outline.
    bool Covers(double x, double y) const;

    // Box-filtered coverage of pixel (px, py) of a raster where pixel (0, 0) spans path units
    // [originX, originX + pixelSize) x [originY, originY + pixelSize): samples x samples points.
    double PixelCoverage(int px, int py, double originX, double originY, double pixelSize, int samples) const;

private:
    struct Triangle
    {
        double x[3], y[3]; // positions
        double u[3], v[3]; // texcoords
        int32_t outline;   // index into outlines
    };
    struct Outline
    {
        std::vector<double> x, y; // closed polyline in glyph space
    };
    bool InsideOutline(const Outline& outline, double u, double v) const;

    std::vector<Triangle> triangles_;
    std::vector<Outline> outlines_;
    // Triangles binned into a grid over the positions' bounds.
    double gridX0_ = 0.0, gridY0_ = 0.0, cellSize_ = 1.0;
    int32_t gridWidth_ = 1, gridHeight_ = 1;
    std::vector<std::vector<int32_t>> cells_;
};

// Distance from a point to the path (the union of its curves), in double precision.
double DistanceToPath(const std::vector<QuadraticBezier2>& curves, double x, double y);

// Exact elevation of a quadratic to the cubic control points (p0, c1, c2, p2).
void ElevateToCubic(const QuadraticBezier2& curve, double out[8]);

} // namespace Vorn::Testing
