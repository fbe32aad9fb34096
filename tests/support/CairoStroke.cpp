#include "support/CairoStroke.h"

#include "support/StrokeCoverage.h"

#include <cairo.h>

#include <algorithm>

namespace Vorn::Testing
{
namespace
{

cairo_line_cap_t CairoCap(uint32_t cap)
{
    return cap == kCapRound ? CAIRO_LINE_CAP_ROUND : cap == kCapSquare ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

} // namespace

CairoImage StrokeWithCairo(const StrokeStyle& style, bool closed, const std::vector<QuadraticBezier2>& path,
    int width, int height, int oversample)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width * oversample, height * oversample);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, oversample, oversample);
    cairo_set_tolerance(cr, 0.01);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, CairoCap(style.capType));
    // A limit of 1 or less never mitres, and cairo's miter join applies the same limit rule.
    const bool mitred = style.miterLimit > 1.0f;
    cairo_set_line_join(cr, mitred ? CAIRO_LINE_JOIN_MITER
                                   : style.joinType == kJoinRound ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_BEVEL);
    cairo_set_miter_limit(cr, style.miterLimit);
    // cairo repeats an odd pattern twice; the same stroke in its terms is the even pattern whose
    // first dash is the last entry plus the first, begun that much earlier.
    std::vector<double> dashes(style.dashArray, style.dashArray + std::max(style.dashCount, 0));
    double offset = style.dashOffset;
    if (dashes.size() % 2 == 1 && dashes.size() > 1)
    {
        offset += dashes.back();
        dashes.front() += dashes.back();
        dashes.pop_back();
    }
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), offset);
    double cubic[8];
    cairo_move_to(cr, path[0].p0.x, path[0].p0.y);
    for (const QuadraticBezier2& c : path)
    {
        ElevateToCubic(c, cubic);
        cairo_curve_to(cr, cubic[2], cubic[3], cubic[4], cubic[5], cubic[6], cubic[7]);
    }
    if (closed)
        cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    CairoImage image{width, height, std::vector<double>(size_t(width) * size_t(height))};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const double scale = 1.0 / (255.0 * oversample * oversample);
    for (int y = 0; y < height * oversample; ++y)
        for (int x = 0; x < width * oversample; ++x)
            image.coverage[size_t(y / oversample) * size_t(width) + size_t(x / oversample)] += data[y * stride + x] * scale;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return image;
}

} // namespace Vorn::Testing
