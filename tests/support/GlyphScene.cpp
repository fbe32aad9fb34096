/*
 * Maps em-space outlines onto a test screen in two matching forms: shader vertices and the same
 * curves in screen pixels for the exact-coverage oracle. Placement carries the em-to-object linear
 * map with its translation, and the object-to-screen homography. AppendPolygon and
 * AppendScreenCurves both go through EmToObject, and ViewMatrix folds the homography and the
 * pixel-to-clip mapping into the shader's matrix. The drawn and reference outlines therefore agree
 * only when one Placement feeds all three.
 */
#include "support/GlyphScene.h"

#include "base/color/ColorConversions.h"

#include <cmath>
#include <cstring>

namespace Vorn::Test
{

// Worked example: pixelsPerEm 10 and angle 0 give linear {10, 0, 0, -10}, so em (1, 1) lands at
// (originX + 10, originY - 10), up and right on screen. The homography keeps its identity default.
Placement Placement::Make(double pixelsPerEm, double angle, double originX, double originY)
{
    // Em y up becomes screen y down: a counter-clockwise rotation on screen, then the flip.
    double c = std::cos(angle) * pixelsPerEm;
    double s = std::sin(angle) * pixelsPerEm;
    Placement placement;
    placement.linear[0] = c;
    placement.linear[1] = -s;
    placement.linear[2] = -s;
    placement.linear[3] = -c;
    placement.translation[0] = originX;
    placement.translation[1] = originY;
    return placement;
}

void Placement::EmToObject(double x, double y, double* ox, double* oy) const
{
    *ox = linear[0] * x + linear[1] * y + translation[0];
    *oy = linear[2] * x + linear[3] * y + translation[1];
}

// w is 1 for any homography whose last row is (0, 0, 1), so flat views reduce to the affine part
// with no real divide.
void Placement::ObjectToScreen(double x, double y, double* sx, double* sy) const
{
    double w = homography[6] * x + homography[7] * y + homography[8];
    *sx = (homography[0] * x + homography[1] * y + homography[2]) / w;
    *sy = (homography[3] * x + homography[4] * y + homography[5]) / w;
}

std::vector<Point2> BoxPolygon(float xmin, float ymin, float xmax, float ymax)
{
    // In y-up em space this order runs counter-clockwise; AppendPolygon takes either orientation
    // because it reads the sign of the area.
    return {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
}

void AppendPolygon(const std::vector<Point2>& emPolygon, const Placement& placement, const VertexWords& words,
    std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices)
{
    size_t n = emPolygon.size();
    std::vector<double> ox(n), oy(n);
    // Twice the signed shoelace area in object space. Make's linear part has a negative
    // determinant, so a counter-clockwise em box gives a negative area here. Example: box 0..1 at
    // 10 px per em gives object corners (0,0), (10,0), (10,-10), (0,-10) and an area sum of -200.
    double area = 0.0;
    for (size_t i = 0; i < n; ++i)
        placement.EmToObject(emPolygon[i].x, emPolygon[i].y, &ox[i], &oy[i]);
    for (size_t i = 0; i < n; ++i)
        area += ox[i] * oy[(i + 1) % n] - ox[(i + 1) % n] * oy[i];
    // Em offsets from object offsets: the inverse of the linear part.
    const double* l = placement.linear;
    // The linear map is the same for every vertex, so one inverse serves the whole polygon. For
    // Make(10, 0, ...), l = {10, 0, 0, -10} and det = -100, which gives a Jacobian of {0.1, 0, 0,
    // -0.1}.
    double det = l[0] * l[3] - l[1] * l[2];
    const float jacobian[4] = {float(l[3] / det), float(-l[1] / det), float(-l[2] / det), float(l[0] / det)};
    // Indices are offset by the vertices already present, so several polygons can share one pair
    // of buffers.
    uint32_t base = uint32_t(vertices->size());
    for (size_t i = 0; i < n; ++i)
    {
        size_t prev = (i + n - 1) % n;
        size_t next = (i + 1) % n;
        // Outward unit normals of the two edges at the vertex (the inside lies left of each edge
        // when the shoelace area is positive), and the miter vector that moves both edges out
        // by one unit: (n1 + n2) / (1 + n1 . n2).
        double normals[2][2];
        const size_t ends[2][2] = {{prev, i}, {i, next}};
        for (int e = 0; e < 2; ++e)
        {
            double dx = ox[ends[e][1]] - ox[ends[e][0]];
            double dy = oy[ends[e][1]] - oy[ends[e][0]];
            // Each edge length divides, so consecutive vertices must differ.
            double length = std::hypot(dx, dy);
            // The sign turns the left-hand normal into the outward one for either orientation. In
            // the box example (area -200), the edge from (0,-10) to (0,0) gives normal (-1, 0),
            // and the edge from (0,0) to (10,0) gives (0, 1). Both point away from the box.
            double sign = area > 0.0 ? 1.0 : -1.0;
            normals[e][0] = sign * dy / length;
            normals[e][1] = -sign * dx / length;
        }
        double dot = normals[0][0] * normals[1][0] + normals[0][1] * normals[1][1];
        GlyphVertex v;
        // Zeroing the whole vertex leaves every word not set below, and any padding, at 0.
        std::memset(&v, 0, sizeof(v));
        v.position[0] = float(ox[i]);
        v.position[1] = float(oy[i]);
        // With the two normals from the box example, dot is 0 and the dilation is (-1, 1): the
        // corner moves one unit out along each edge.
        v.dilation[0] = float((normals[0][0] + normals[1][0]) / (1.0 + dot));
        v.dilation[1] = float((normals[0][1] + normals[1][1]) / (1.0 + dot));
        // The texture coordinate is the untransformed em point, so the shader interpolates em
        // positions across the polygon.
        v.texcoord[0] = emPolygon[i].x;
        v.texcoord[1] = emPolygon[i].y;
        v.bandLocation = words.bandLocation;
        v.bandMaxWord = words.bandMaxWord;
        std::memcpy(v.jacobian, jacobian, sizeof(jacobian));
        std::memcpy(v.banding, words.banding, sizeof(v.banding));
        for (int c = 0; c < 4; ++c)
            v.color[c] = PackColorChannel(words.color[c]);
        vertices->push_back(v);
    }
    // The fan gives n - 2 triangles and is valid only because the polygon is convex. A box gives
    // (0,1,2) and (0,2,3); fewer than three points give no triangles.
    for (uint32_t k = 1; k + 1 < n; ++k)
    {
        indices->push_back(base);
        indices->push_back(base + k);
        indices->push_back(base + k + 1);
    }
}

// Example: on a 100 x 100 screen with the identity homography, object (50, 50) gives clip (0.02*50
// - 1, -0.02*50 + 1) = (0, 0), the centre.
void ViewMatrix(const Placement& placement, int32_t width, int32_t height, float rows[16])
{
    // clip x = 2 sx / W - 1 and clip y = 1 - 2 sy / H after the divide by w; object z is 0, so
    // each row is (x, y, 0, constant).
    const double* h = placement.homography;
    double sx = 2.0 / width;
    double sy = -2.0 / height;
    // Row 0 is 2/W times homography row 0 minus its w row, and row 1 is -2/H times row 1 plus the
    // w row. After the divide by row 3 (w) these give the clip formulas above. Row 2 is zero, so
    // clip z is 0.
    const double r[4][3] = {
        {sx * h[0] - h[6], sx * h[1] - h[7], sx * h[2] - h[8]},
        {sy * h[3] + h[6], sy * h[4] + h[7], sy * h[5] + h[8]},
        {0.0, 0.0, 0.0},
        {h[6], h[7], h[8]},
    };
    for (int i = 0; i < 4; ++i)
    {
        rows[4 * i + 0] = float(r[i][0]);
        rows[4 * i + 1] = float(r[i][1]);
        // Object z is always 0, so the third column of every row is unused and set to 0.
        rows[4 * i + 2] = 0.0f;
        rows[4 * i + 3] = float(r[i][2]);
    }
}

void AppendScreenCurves(const std::vector<QuadraticBezier2>& emCurves, const Placement& placement,
    std::vector<OracleCurve>* screenCurves)
{
    const double* h = placement.homography;
    // With h[6] and h[7] both zero, w is constant and the map is affine, so a quadratic maps
    // exactly to a quadratic and one piece suffices. Under perspective, mapping the control point
    // is only an approximation, so each curve is cut into 16 pieces.
    bool flat = h[6] == 0.0 && h[7] == 0.0;
    int pieces = flat ? 1 : 16;
    for (const QuadraticBezier2& curve : emCurves)
    {
        const double px[3] = {curve.p0.x, curve.p1.x, curve.p2.x};
        const double py[3] = {curve.p0.y, curve.p1.y, curve.p2.y};
        for (int k = 0; k < pieces; ++k)
        {
            // The piece from t0 to t1 by blossoming: its control point is B(t0, t1).
            double t0 = double(k) / pieces;
            double t1 = double(k + 1) / pieces;
            auto blossom = [&](const double* p, double a, double b) {
                return (1 - a) * (1 - b) * p[0] + ((1 - a) * b + a * (1 - b)) * p[1] + a * b * p[2];
            };
            // B(t0, t0) and B(t1, t1) are the points at t0 and t1, and B(t0, t1) is the
            // sub-curve's control point. For k = 0 of 16 these use t0 = 0 and t1 = 1/16.
            const double params[3][2] = {{t0, t0}, {t0, t1}, {t1, t1}};
            OracleCurve out;
            for (int i = 0; i < 3; ++i)
            {
                double ex = blossom(px, params[i][0], params[i][1]);
                double ey = blossom(py, params[i][0], params[i][1]);
                double ox, oy;
                placement.EmToObject(ex, ey, &ox, &oy);
                // Ends and control are all mapped as plain points through em, object and screen
                // space, matching the path the vertices take.
                placement.ObjectToScreen(ox, oy, &out.x[i], &out.y[i]);
            }
            screenCurves->push_back(out);
        }
    }
}

} // namespace Vorn::Test
