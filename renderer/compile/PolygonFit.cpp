/*
 * Fits a bounding polygon to a glyph, first trying its own straight outline and then searches over
 * support lines. The public Fit* functions each pass one shape to RunSearch, and *bestScore
 * carries from call to call, so a later search replaces a result only with a lower score.
 * FitPolygon builds a fine and a coarse candidate list from one support column. It runs
 * quadrilaterals, then triangles, pentagons and hexagons as maxVertexCount allows, and stores the
 * winner as half floats.
 */
#include "renderer/compile/PolygonFit.h"

#include "renderer/compile/PolygonFitInternal.h"

#include <algorithm>

namespace Vorn
{

using namespace PolygonFitDetail;

uint16_t FitTriangle(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    Point2* vertices, float* bestScore)
{
    // Triangles have no diagonals, so the diagonal weight is 0.
    return RunSearch(kTriangleShape, lineCount, lines, directionCodes, 0.0f, vertices, bestScore);
}

uint16_t FitQuadrilateral(int32_t lineCount, const SupportLine* lines,
    const uint8_t* directionCodes, float diagonalWeight, Point2* vertices, float* bestScore)
{
    return RunSearch(kQuadrilateralShape, lineCount, lines, directionCodes, diagonalWeight, vertices, bestScore);
}

uint16_t FitPentagon(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    float diagonalWeight, Point2* vertices, float* bestScore)
{
    return RunSearch(kPentagonShape, lineCount, lines, directionCodes, diagonalWeight, vertices, bestScore);
}

uint16_t FitHexagon(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    float diagonalWeight, Point2* vertices, float* bestScore)
{
    return RunSearch(kHexagonShape, lineCount, lines, directionCodes, diagonalWeight, vertices, bestScore);
}

namespace
{

// FitGlyphPolygon into a scratch vertex array.
uint16_t FitPolygon(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, Half vertices[12], int32_t maxVertexCount,
    float edgeFactor)
{
    // Returns 0, which draws the box, when no vertices are allowed, there are no glyphs, or a lone
    // glyph has fewer than three curves.
    if (maxVertexCount == 0 || glyphCount <= 0 || (glyphCount == 1 && curveCounts[0] < 3))
        return 0;
    Point2 polygon[6];
    if (glyphCount == 1 && curveCounts[0] <= 4)
    {
        uint16_t code = FitStraightOutline(curveCounts[0], curveLists[0], polygon);
        int32_t n = code & 15;
        if (code != 0)
        {
            // RoundTrip writes each half into vertices while checking it. If every coordinate
            // survives unchanged the outline is kept as is. Otherwise StoreContainingPolygon
            // rewrites vertices, and if that fails too the searches below run.
            bool exact = true;
            for (int32_t i = 0; i < n; ++i)
                exact = exact && RoundTrip(polygon[i].x, vertices[2 * i]) == polygon[i].x &&
                    RoundTrip(polygon[i].y, vertices[2 * i + 1]) == polygon[i].y;
            if (exact ||
                StoreContainingPolygon(n, polygon, glyphCount, curveCounts, curveLists,
                    LargestCoordinate(glyphCount, curveCounts, curveLists), vertices))
                return code;
        }
    }

    alignas(16) float support[kDirectionCount + 4];
    float largest = CalcSupportLines(glyphCount, curveCounts, curveLists, support);
    SupportLine fine[kDirectionCount], coarse[kDirectionCount / 2];
    uint8_t fineCodes[kDirectionCount], coarseCodes[kDirectionCount / 2];
    LineColumns fineColumns;
    // The fine list goes only into the columns: its SupportLine array is filled later, and only if
    // the triangle search runs.
    int32_t fineCount = SelectCandidates<1>(support, nullptr, fineCodes, &fineColumns);
    int32_t coarseCount = SelectCandidates<2>(support, coarse, coarseCodes, nullptr);

    // The searches in the order triangle, quadrilateral, pentagon, hexagon, each replacing the
    // result only with a lower score. The quadrilaterals run first because their best score
    // lets most triangles be skipped, and the whole triangle search when its area floor is
    // above it; the triangle search then takes over equal scores.
    float bestScore = kInfinity;
    float weight = edgeFactor * kPolygonEdgeScale;
    Point2 found[6];
    uint16_t code = RunSearch(kQuadrilateralShape, coarseCount, coarse, coarseCodes, weight, polygon, &bestScore);
    double extent = 0.0;
    double triangleFloor = TriangleAreaFloor(fineCount, fineColumns, bestScore, &extent);
    uint16_t better = 0;
    // The negated test also runs the search when the floor is NaN. For example, with bestScore 10
    // and extent 100 the slack is 0.1 and the ceiling 10.101, so a floor of 11 skips all
    // triangles.
    if (!(triangleFloor > ScoreCeiling(bestScore, RoundingSlack(extent))))
    {
        for (int32_t k = 0; k < fineCount; ++k)
            fine[k] = {fineColumns.cosine[k], fineColumns.sine[k], fineColumns.support[k]};
        // With code != 0, acceptEqual lets a triangle that ties the quadrilateral's score replace
        // it.
        better = RunSearch(kTriangleShape, fineCount, fine, fineCodes, 0.0f, found, &bestScore, code != 0);
    }
    if (better != 0)
    {
        code = better;
        std::copy(found, found + 3, polygon);
    }
    if (maxVertexCount >= 5 && (better = FitPentagon(coarseCount, coarse, coarseCodes, weight, found, &bestScore)) != 0)
    {
        code = better;
        std::copy(found, found + 5, polygon);
    }
    if (maxVertexCount >= 6 && (better = FitHexagon(coarseCount, coarse, coarseCodes, weight, found, &bestScore)) != 0)
    {
        code = better;
        std::copy(found, found + 6, polygon);
    }
    // A code of 0 means no search produced a polygon; a failed store also falls back to the box.
    if (code == 0 ||
        !StoreContainingPolygon(code & 15, polygon, glyphCount, curveCounts, curveLists, largest, vertices))
        return 0;
    return code;
}

} // namespace

uint16_t FitGlyphPolygon(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, Half vertices[12], int32_t maxVertexCount,
    float edgeFactor)
{
    // The scratch array means vertices receives only the 2 * (code & 15) halves, and nothing when
    // the result is 0.
    Half stored[12];
    uint16_t code = FitPolygon(glyphCount, curveCounts, curveLists, stored, maxVertexCount, edgeFactor);
    std::copy(stored, stored + 2 * (code & 15), vertices);
    return code;
}

} // namespace Vorn
