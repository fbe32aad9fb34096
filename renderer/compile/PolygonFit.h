#pragma once
// Bounding polygon fitting: a convex polygon of 3 to 6 vertices around the curves of a glyph
// (or of all colour layers of one glyph) whose area plus a weighted length of the diagonals
// that split it into triangles is as small as the search makes it. The result is a
// polygonCode (bits 0-3 vertex count, 0 = none: draw the box; bits 8-15 the triangulation
// row) and the vertices as half floats, counter-clockwise (y up), in the curves' coordinates.
#include "base/geometry/Bezier.h"
#include "base/math/Half.h"

#include <cstdint>

namespace Vorn
{

// Diagonal weight per unit of edge factor.
constexpr float kPolygonEdgeScale = 0.025f;

// The line cosine x + sine y = -support touches the outline, which lies on the side
// cosine x + sine y <= -support.
struct SupportLine
{
    float cosine;
    float sine;
    float support;
};

// Fits one polygon around glyphCount curve lists together. maxVertexCount 0 returns 0 at
// once; up to 4 allows triangles and quadrilaterals, 5 pentagons, 6 or more hexagons.
// edgeFactor weighs the diagonals against the area. Writes the first (code & 15) x, y pairs of
// vertices. The stored half-float polygon contains every curve; when rounding cannot be made
// to keep it so, the result is 0.
uint16_t FitGlyphPolygon(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, Half vertices[12], int32_t maxVertexCount,
    float edgeFactor);

// The four searches over a list of candidate support lines in increasing direction code
// (units of pi/128). Each accepts a polygon only when its score is below *bestScore, then
// lowers *bestScore, writes the vertices and returns n | row << 8; otherwise it returns 0.
uint16_t FitTriangle(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    Point2* vertices, float* bestScore);
uint16_t FitQuadrilateral(int32_t lineCount, const SupportLine* lines,
    const uint8_t* directionCodes, float diagonalWeight, Point2* vertices, float* bestScore);
uint16_t FitPentagon(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    float diagonalWeight, Point2* vertices, float* bestScore);
uint16_t FitHexagon(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    float diagonalWeight, Point2* vertices, float* bestScore);

} // namespace Vorn
