/*
 * Converts em-unit quadratic curves into a FreeType outline in pixel space and has FreeType's
 * anti-aliased gray rasteriser fill a bitmap of the requested size, which is returned as per-pixel
 * coverage. Contours are not given explicitly: they are inferred from whether each curve starts
 * exactly where the previous one ended. A FreeType library instance is created and released within
 * each call.
 */
#include "support/FontOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

namespace Vorn::Test
{

std::vector<double> FreeTypeCoverage(const std::vector<QuadraticBezier2>& emCurves, const Placement& placement,
    int width, int height, bool evenOdd)
{
    // The same curves as a FreeType outline in 26.6 pixels with y up from the bottom row: a new
    // contour wherever a curve does not start at the previous one's end.
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contourEnds;
    auto add = [&](const Point2& p, char tag) {
        double x, y;
        placement.EmToObject(p.x, p.y, &x, &y);
        // FreeType's outline space has y up from the bottom row, so screen y (rows from the top)
        // becomes height - y, then times 64 into 26.6 fixed point, rounded: x = 2.5 px gives 160.
        points.push_back({FT_Pos(std::lround(x * 64.0)), FT_Pos(std::lround((height - y) * 64.0))});
        tags.push_back(tag);
    };
    for (size_t i = 0; i < emCurves.size(); ++i)
    {
        const QuadraticBezier2& c = emCurves[i];
        // Endpoints are compared exactly, so any gap between curves, however small, opens a new
        // contour.
        bool starts = i == 0 || c.p0.x != emCurves[i - 1].p2.x || c.p0.y != emCurves[i - 1].p2.y;
        if (starts)
        {
            // The previous contour ends at the last point added so far.
            if (i > 0)
                contourEnds.push_back(short(points.size() - 1));
            add(c.p0, FT_CURVE_TAG_ON);
        }
        // A curve whose control point equals its end is a line: it adds only its on-curve end, so
        // a rectangle edge costs one point.
        bool straight = c.p1.x == c.p2.x && c.p1.y == c.p2.y;
        if (!straight)
            add(c.p1, FT_CURVE_TAG_CONIC);
        add(c.p2, FT_CURVE_TAG_ON);
    }
    // The last contour is closed here; with no curves the outline has no points and no contours.
    if (!points.empty())
        contourEnds.push_back(short(points.size() - 1));

    FT_Outline outline = {};
    outline.n_points = short(points.size());
    outline.n_contours = short(contourEnds.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contourEnds.data();
    outline.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

    std::vector<unsigned char> pixels(size_t(width) * size_t(height), 0);
    FT_Bitmap bitmap = {};
    bitmap.rows = unsigned(height);
    bitmap.width = unsigned(width);
    // A positive pitch makes buffer row 0 the top row, which matches the top-down order the caller
    // expects.
    bitmap.pitch = width;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    FT_Done_FreeType(library);
    std::vector<double> coverage(pixels.size());
    // Dividing by 255 maps full coverage to exactly 1.0.
    for (size_t i = 0; i < pixels.size(); ++i)
        coverage[i] = pixels[i] / 255.0;
    return coverage;
}

} // namespace Vorn::Test
