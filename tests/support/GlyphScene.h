#pragma once
// Placing outlines on a test screen: vertices for the shader, the view matrix, and the same
// outline in screen pixels for the coverage oracle.
#include "base/geometry/Bezier.h"
#include "renderer/geometry/GlyphVertex.h"
#include "support/CoverageOracle.h"

#include <cstdint>
#include <vector>

namespace Vorn::Test
{

// Em space (y up, relative to the curve origin) to object space by a 2x2 matrix and a
// translation; object space to screen pixels (x right, y down) by a homography, the identity for
// flat views.
struct Placement
{
    double linear[4] = {1.0, 0.0, 0.0, -1.0}; // rows: (l00, l01), (l10, l11)
    double translation[2] = {0.0, 0.0};
    double homography[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}; // rows

    // Size in pixels per em, rotation (radians, counter-clockwise on screen), origin in pixels.
    static Placement Make(double pixelsPerEm, double angle, double originX, double originY);

    void EmToObject(double x, double y, double* ox, double* oy) const;
    void ObjectToScreen(double x, double y, double* sx, double* sy) const;
};

// The words of a glyph's vertices that do not depend on the corner.
struct VertexWords
{
    uint32_t bandLocation = 0; // x | row << 16
    uint32_t bandMaxWord = 0;  // band maxima and flags
    float banding[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The vertices of a convex polygon given in em space in outline order (for a box: (xmin, ymin),
// (xmax, ymin), (xmax, ymax), (xmin, ymax)), each with its outward miter vector in object space,
// and the fan triangles, appended to vertices and indices.
void AppendPolygon(const std::vector<Point2>& emPolygon, const Placement& placement, const VertexWords& words,
    std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices);

// The em box as a polygon in outline order.
std::vector<Point2> BoxPolygon(float xmin, float ymin, float xmax, float ymax);

// Rows of the object-to-clip matrix for a width x height screen: the homography, then pixels to
// clip space.
void ViewMatrix(const Placement& placement, int32_t width, int32_t height, float rows[16]);

// The curves in screen pixels; under a perspective homography each curve is cut into pieces
// whose ends and control points are mapped (the pieces' own error stays below 1e-4 px at the
// sizes tested).
void AppendScreenCurves(const std::vector<QuadraticBezier2>& emCurves, const Placement& placement,
    std::vector<OracleCurve>* screenCurves);

} // namespace Vorn::Test
