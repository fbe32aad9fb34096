/*
 * Builds a stroke into guarded memory buffers and reads its coverage back for tests.
 * BuildStrokeInMemory counts the geometry first, then sizes vertex, index and texel buffers from
 * those counts plus trailing guard bytes. It builds into them and keeps both cursors and the byte
 * offsets reached, so tests can compare counting with building, and GuardsIntact can spot writes
 * past the counted sizes. StrokeCoverage decodes the built triangles, flattens the curves each
 * triangle's band location points to into polygons, and buckets triangles in a uniform grid for
 * Covers and PixelCoverage. DistanceToPath and ElevateToCubic work on the curves alone.
 */
#include "support/StrokeCoverage.h"

#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/compile/TextureBuffer.h"
#include "support/TexelReadback.h"
#include "vector/Stroke.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace Vorn::Testing
{
namespace
{

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuardByte = 0xA5;

// True when every byte from from to the end still holds the guard byte; an empty range counts as
// true.
bool IsGuard(const std::vector<uint8_t>& bytes, size_t from)
{
    for (size_t i = from; i < bytes.size(); ++i)
        if (bytes[i] != kGuardByte)
            return false;
    return true;
}

size_t VertexBytes(const StrokeFormats& f)
{
    return f.vertexType == kVertexTypeFloatColor ? sizeof(GlyphVertexFloat) : sizeof(GlyphVertex);
}

size_t IndexBytes(const StrokeFormats& f)
{
    return f.indexType == kIndexType32 ? 4 : 2;
}

size_t TexelBytes(const StrokeFormats& f)
{
    return f.texelFormat == kTexelFormatFloat ? 16 : 8;
}

} // namespace

// Bit 4 picks float over half texels, and bits 2 and 1 set the other two fields to 1; variant 5
// gives float texels, second field 0 and third 1, so variants 0 to 7 cover every combination.
StrokeFormats StrokeFormatOfVariant(int variant)
{
    return StrokeFormats{(variant & 4) ? kTexelFormatFloat : kTexelFormatHalf, (variant & 2) ? 1u : 0u,
        (variant & 1) ? 1u : 0u};
}

// Everything past the counted size of each buffer must still be guard bytes; for texels that is
// the extra row behind textureHeight rows of textureWidth texels.
bool BuiltStroke::GuardsIntact() const
{
    return IsGuard(vertices, size_t(vertexCount) * VertexBytes(formats)) &&
        IsGuard(indices, size_t(triangleCount) * 3 * IndexBytes(formats)) &&
        IsGuard(texels, size_t(textureHeight) * size_t(textureWidth) * TexelBytes(formats));
}

BuiltStroke BuildStrokeInMemory(const StrokeStyle& style, uint32_t flags, const std::vector<QuadraticBezier2>& curves,
    const StrokeFormats& formats, int32_t textureWidth)
{
    BuiltStroke r;
    r.formats = formats;
    r.textureWidth = textureWidth;
    const int32_t countSize[2] = {textureWidth, 65536};
    r.countResult = CountStrokeGeometry(style, flags, int32_t(curves.size()), curves.data(), countSize,
        r.countedCursor, &r.vertexCount, &r.triangleCount, nullptr);
    // The texture gets one row more than the counted cursor's row number, so the cursor's own row
    // lies inside it.
    r.textureHeight = r.countedCursor[1] + 1;
    // Each buffer is its counted size followed by kGuardBytes guard bytes.
    r.vertices.assign(size_t(r.vertexCount) * VertexBytes(formats) + kGuardBytes, kGuardByte);
    r.indices.assign(size_t(r.triangleCount) * 3 * IndexBytes(formats) + kGuardBytes, kGuardByte);
    // One guard row behind the texture: nothing may be written there.
    r.texels.assign(size_t(r.textureHeight + 1) * size_t(textureWidth) * TexelBytes(formats), kGuardByte);

    GeometryBuffer geometry;
    geometry.vertexData = r.vertices.data();
    geometry.indexData = r.indices.data();
    geometry.vertexType = formats.vertexType;
    geometry.indexType = formats.indexType;
    // Building starts at column 0, row 0; the cursor the build leaves in texture is copied into
    // builtCursor below.
    TextureBuffer texture{r.texels.data(), formats.texelFormat, textureWidth, r.textureHeight, 0, 0};
    r.buildResult = BuildStroke(style, flags, int32_t(curves.size()), curves.data(), &texture, &geometry, nullptr);
    r.builtCursor[0] = texture.x;
    r.builtCursor[1] = texture.row;
    // The byte offsets the builder reached, kept for comparison with the counted sizes.
    r.vertexBytesWritten = geometry.vertexOffset;
    r.indexBytesWritten = geometry.indexOffset;
    r.baseVertexAfter = geometry.baseVertex;
    return r;
}

std::vector<DecodedVertex> ReadStrokeVertices(const BuiltStroke& stroke)
{
    return DecodeVertices(stroke.vertices.data(), size_t(stroke.vertexCount), stroke.formats.vertexType);
}

std::vector<uint32_t> ReadStrokeIndices(const BuiltStroke& stroke)
{
    return DecodeIndices(stroke.indices.data(), size_t(stroke.triangleCount) * 3, stroke.formats.indexType);
}

StrokeCoverage::StrokeCoverage(const BuiltStroke& stroke, int32_t flattenSteps)
{
    const std::vector<DecodedVertex> vertices = ReadStrokeVertices(stroke);
    const std::vector<uint32_t> indices = ReadStrokeIndices(stroke);
    std::map<uint32_t, int32_t> outlineOfLocation;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // Indices are taken three at a time; a trailing partial triangle is ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        Triangle triangle;
        const DecodedVertex& first = vertices.at(indices[t]);
        // Triangles with the same band location share one outline, built the first time that
        // location is met.
        const uint32_t location = first.bandLocation;
        auto found = outlineOfLocation.find(location);
        if (found == outlineOfLocation.end())
        {
            // Up to seven curves, from the three bits at kVertexStrokeCountShift of the band max
            // word.
            const int32_t curveCount = int32_t((first.bandMaxWord >> kVertexStrokeCountShift) & 7);
            Outline outline;
            // The location packs the texel column in its low 16 bits and the row in its high 16;
            // the curves sit in consecutive columns of that row, so 0x00030010 means column 16,
            // row 3.
            const int32_t x = int32_t(location & 0xFFFF);
            const int32_t row = int32_t(location >> 16);
            for (int32_t c = 0; c < curveCount; ++c)
            {
                const QuadraticBezier2 curve =
                    ReadCurve(stroke.texels.data(), stroke.formats.texelFormat, stroke.textureWidth, x + c, row);
                // Each curve adds flattenSteps points at s = 0, 1/n, ..., (n-1)/n; s = 1 is left
                // out, and InsideOutline closes the polygon from its last point back to the first.
                for (int32_t i = 0; i < flattenSteps; ++i)
                {
                    const double s = double(i) / flattenSteps;
                    const double r = 1.0 - s;
                    outline.x.push_back(r * r * curve.p0.x + 2.0 * s * r * curve.p1.x + s * s * curve.p2.x);
                    outline.y.push_back(r * r * curve.p0.y + 2.0 * s * r * curve.p1.y + s * s * curve.p2.y);
                }
            }
            found = outlineOfLocation.emplace(location, int32_t(outlines_.size())).first;
            outlines_.push_back(std::move(outline));
        }
        triangle.outline = found->second;
        for (int j = 0; j < 3; ++j)
        {
            const DecodedVertex& v = vertices.at(indices[t + j]);
            triangle.x[j] = v.position[0];
            triangle.y[j] = v.position[1];
            // Texture coordinates are what Covers interpolates and tests against the outline, so
            // the outline lives in their space, not in position space.
            triangle.u[j] = v.texcoord[0];
            triangle.v[j] = v.texcoord[1];
            minX = std::min(minX, triangle.x[j]);
            maxX = std::max(maxX, triangle.x[j]);
            minY = std::min(minY, triangle.y[j]);
            maxY = std::max(maxY, triangle.y[j]);
        }
        triangles_.push_back(triangle);
    }
    if (triangles_.empty())
        return;
    gridX0_ = minX;
    gridY0_ = minY;
    // The cell is the larger extent over 128, at least 1e-6 so a zero-size box still divides;
    // extents 256 by 64 give cell 2 and a 129 by 33 grid.
    cellSize_ = std::max(std::max(maxX - minX, maxY - minY) / 128.0, 1e-6);
    gridWidth_ = int32_t((maxX - minX) / cellSize_) + 1;
    gridHeight_ = int32_t((maxY - minY) / cellSize_) + 1;
    cells_.assign(size_t(gridWidth_) * size_t(gridHeight_), {});
    // Each triangle is listed in every cell its bounding box touches, so a cell may hold triangles
    // that miss it; Covers does the exact test.
    for (size_t t = 0; t < triangles_.size(); ++t)
    {
        const Triangle& tr = triangles_[t];
        const double x0 = std::min({tr.x[0], tr.x[1], tr.x[2]}), x1 = std::max({tr.x[0], tr.x[1], tr.x[2]});
        const double y0 = std::min({tr.y[0], tr.y[1], tr.y[2]}), y1 = std::max({tr.y[0], tr.y[1], tr.y[2]});
        for (int32_t cy = int32_t((y0 - gridY0_) / cellSize_); cy <= int32_t((y1 - gridY0_) / cellSize_); ++cy)
            for (int32_t cx = int32_t((x0 - gridX0_) / cellSize_); cx <= int32_t((x1 - gridX0_) / cellSize_); ++cx)
                cells_[size_t(cy) * size_t(gridWidth_) + size_t(cx)].push_back(int32_t(t));
    }
}

// Counts signed crossings of the point's row: an upward edge with the point to its left adds one,
// a downward edge with the point to its right subtracts one. For square (0,0),(1,0),(1,1),(0,1)
// and (0.5,0.5), only the right edge counts, giving 1: inside.
bool StrokeCoverage::InsideOutline(const Outline& outline, double u, double v) const
{
    int winding = 0;
    const size_t n = outline.x.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The last point joins back to the first, closing the polygon.
        const size_t j = i + 1 == n ? 0 : i + 1;
        const double x0 = outline.x[i], y0 = outline.y[i], x1 = outline.x[j], y1 = outline.y[j];
        const double side = (x1 - x0) * (v - y0) - (u - x0) * (y1 - y0);
        if (y0 <= v && v < y1 && side > 0.0)
            ++winding;
        else if (y1 <= v && v < y0 && side < 0.0)
            --winding;
    }
    // Any nonzero winding counts as inside, so overlapping loops stay filled.
    return winding != 0;
}

bool StrokeCoverage::Covers(double x, double y) const
{
    if (triangles_.empty())
        return false;
    // floor, unlike truncation, sends points just left of or below the grid to -1, where they are
    // rejected instead of landing in cell 0.
    const int32_t cx = int32_t(std::floor((x - gridX0_) / cellSize_));
    const int32_t cy = int32_t(std::floor((y - gridY0_) / cellSize_));
    if (cx < 0 || cy < 0 || cx >= gridWidth_ || cy >= gridHeight_)
        return false;
    for (int32_t t : cells_[size_t(cy) * size_t(gridWidth_) + size_t(cx)])
    {
        const Triangle& tr = triangles_[size_t(t)];
        const double d = (tr.x[1] - tr.x[0]) * (tr.y[2] - tr.y[0]) - (tr.x[2] - tr.x[0]) * (tr.y[1] - tr.y[0]);
        // A zero-area triangle covers nothing and would divide by zero below.
        if (d == 0.0)
            continue;
        // Barycentric weights by Cramer's rule; b0, b1 and b2 sum to 1.
        const double b1 = ((x - tr.x[0]) * (tr.y[2] - tr.y[0]) - (tr.x[2] - tr.x[0]) * (y - tr.y[0])) / d;
        const double b2 = ((tr.x[1] - tr.x[0]) * (y - tr.y[0]) - (x - tr.x[0]) * (tr.y[1] - tr.y[0])) / d;
        const double b0 = 1.0 - b1 - b2;
        // A point on an edge, with a weight of exactly 0, counts as inside.
        if (b0 < 0.0 || b1 < 0.0 || b2 < 0.0)
            continue;
        const double u = b0 * tr.u[0] + b1 * tr.u[1] + b2 * tr.u[2];
        const double v = b0 * tr.v[0] + b1 * tr.v[1] + b2 * tr.v[2];
        if (InsideOutline(outlines_[size_t(tr.outline)], u, v))
            return true;
    }
    return false;
}

double StrokeCoverage::PixelCoverage(int px, int py, double originX, double originY, double pixelSize,
    int samples) const
{
    // Tests samples by samples points at sub-cell centres of pixel (px, py), scaled by pixelSize
    // from the origin; samples 2 puts them at 0.25 and 0.75 of the pixel, and two covered points
    // give 0.5.
    int covered = 0;
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i)
            covered += Covers(originX + (px + (i + 0.5) / samples) * pixelSize,
                originY + (py + (j + 0.5) / samples) * pixelSize);
    return double(covered) / double(samples * samples);
}

// Approximates the distance by cutting each curve into 256 chords and measuring to the nearest
// point of each; an empty curve list gives INFINITY.
double DistanceToPath(const std::vector<QuadraticBezier2>& curves, double x, double y)
{
    constexpr int kSteps = 256;
    double best = INFINITY;
    for (const QuadraticBezier2& c : curves)
    {
        // The curve lies in its control hull: skip it when the hull's box is already too far.
        const double bx0 = std::min({c.p0.x, c.p1.x, c.p2.x}), bx1 = std::max({c.p0.x, c.p1.x, c.p2.x});
        const double by0 = std::min({c.p0.y, c.p1.y, c.p2.y}), by1 = std::max({c.p0.y, c.p1.y, c.p2.y});
        const double dx = std::max({bx0 - x, 0.0, x - bx1}), dy = std::max({by0 - y, 0.0, y - by1});
        // Squares avoid a root; while best is still INFINITY nothing is skipped.
        if (dx * dx + dy * dy >= best * best)
            continue;
        double ax = c.p0.x, ay = c.p0.y;
        for (int i = 1; i <= kSteps; ++i)
        {
            const double s = double(i) / kSteps, r = 1.0 - s;
            const double bx = r * r * c.p0.x + 2.0 * s * r * c.p1.x + s * s * c.p2.x;
            const double by = r * r * c.p0.y + 2.0 * s * r * c.p1.y + s * s * c.p2.y;
            const double ex = bx - ax, ey = by - ay;
            const double length2 = ex * ex + ey * ey;
            // The projection is clamped so the nearest point stays on the chord; a zero-length
            // chord measures to its start.
            double t = length2 > 0.0 ? ((x - ax) * ex + (y - ay) * ey) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(ax + t * ex - x, ay + t * ey - y));
            ax = bx;
            ay = by;
        }
    }
    return best;
}

// Gives the cubic that traces the same curve: each inner control point lies two thirds of the way
// from an end to p1, so (0,0),(3,3),(6,0) becomes (0,0),(2,2),(4,2),(6,0).
void ElevateToCubic(const QuadraticBezier2& c, double out[8])
{
    out[0] = c.p0.x;
    out[1] = c.p0.y;
    out[2] = c.p0.x + 2.0 / 3.0 * (double(c.p1.x) - c.p0.x);
    out[3] = c.p0.y + 2.0 / 3.0 * (double(c.p1.y) - c.p0.y);
    out[4] = c.p2.x + 2.0 / 3.0 * (double(c.p1.x) - c.p2.x);
    out[5] = c.p2.y + 2.0 / 3.0 * (double(c.p1.y) - c.p2.y);
    out[6] = c.p2.x;
    out[7] = c.p2.y;
}

} // namespace Vorn::Testing
