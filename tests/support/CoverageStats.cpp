/*
 * Measures how far a rendered coverage image is from a reference. Masks pick the pixels that
 * count. ErrorPool gathers the absolute per-pixel differences from one or more images, and
 * Summarise turns the gathered list into mean, 99th percentile and maximum. NearOutline builds a
 * mask by sampling a curve outline, NearInk builds one by growing every inked pixel by one, and
 * Channel pulls one plane out of an RGBA float image so it can be compared. Images and masks are
 * row-major, indexed y * width + x.
 */
#include "support/CoverageStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vorn::Test
{

std::string ErrorStats::Text() const
{
    char text[128];
    // snprintf cuts the text to 127 characters if it would be longer.
    std::snprintf(text, sizeof(text), "mean %.5f, p99 %.4f, max %.4f over %zu pixels", mean, p99, max, count);
    return text;
}

namespace
{

// Takes the errors by value, so sorting here leaves the pool's own list in its order. The p99
// index is floor(n * 0.99), clamped to the last element: for 100 errors it is 99, the maximum, and
// for 1000 errors it is 990. With no errors every field stays 0.
ErrorStats Summarise(std::vector<double> errors)
{
    ErrorStats stats;
    stats.count = errors.size();
    if (errors.empty())
        return stats;
    double sum = 0.0;
    for (double e : errors)
        sum += e;
    std::sort(errors.begin(), errors.end());
    stats.mean = sum / double(errors.size());
    stats.p99 = errors[std::min(errors.size() - 1, size_t(double(errors.size()) * 0.99))];
    stats.max = errors.back();
    return stats;
}

} // namespace

// Walks values, so reference and mask must be at least as long. Only masked pixels add an error,
// so an all-false mask adds nothing.
void ErrorPool::Add(const std::vector<double>& values, const std::vector<double>& reference,
    const std::vector<bool>& mask)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (mask[i])
            errors.push_back(std::fabs(values[i] - reference[i]));
    }
}

// Appends the other pool's errors, so pooled pools summarise all their images as one distribution.
void ErrorPool::Add(const ErrorPool& other)
{
    errors.insert(errors.end(), other.errors.begin(), other.errors.end());
}

ErrorStats ErrorPool::Stats() const
{
    return Summarise(errors);
}

ErrorStats CompareCoverage(const std::vector<double>& values, const std::vector<double>& reference,
    const std::vector<bool>& mask)
{
    ErrorPool pool;
    pool.Add(values, reference, mask);
    return pool.Stats();
}

std::vector<bool> NearOutline(const std::vector<OracleCurve>& curves, int width, int height, double distance)
{
    std::vector<bool> near(size_t(width) * size_t(height), false);
    for (const OracleCurve& curve : curves)
    {
        double length = std::hypot(curve.x[1] - curve.x[0], curve.y[1] - curve.y[0]) +
            std::hypot(curve.x[2] - curve.x[1], curve.y[2] - curve.y[1]);
        // Eight samples per pixel of control-polygon length, which is never shorter than the
        // quadratic itself, keep neighbouring samples at most 1/8 px apart along the curve. Even a
        // zero-length curve gets two samples.
        int steps = std::max(1, int(std::ceil(length * 8.0)));
        for (int k = 0; k <= steps; ++k)
        {
            double t = double(k) / steps;
            double u = 1.0 - t;
            double x = u * u * curve.x[0] + 2.0 * u * t * curve.x[1] + t * t * curve.x[2];
            double y = u * u * curve.y[0] + 2.0 * u * t * curve.y[1] + t * t * curve.y[2];
            // Only columns and rows whose centres could lie within distance are tested. For x =
            // 3.2 and distance 1 the columns run from floor(1.7) = 1 to ceil(3.7) = 4, with
            // centres 1.5, 2.5, 3.5 and 4.5. The hypot test below then keeps columns 2 and 3.
            int i0 = std::max(0, int(std::floor(x - distance - 0.5)));
            int i1 = std::min(width - 1, int(std::ceil(x + distance - 0.5)));
            int j0 = std::max(0, int(std::floor(y - distance - 0.5)));
            int j1 = std::min(height - 1, int(std::ceil(y + distance - 0.5)));
            for (int j = j0; j <= j1; ++j)
            {
                for (int i = i0; i <= i1; ++i)
                {
                    if (std::hypot(i + 0.5 - x, j + 0.5 - y) <= distance)
                        near[size_t(j) * size_t(width) + size_t(i)] = true;
                }
            }
        }
    }
    return near;
}

std::vector<double> Channel(const std::vector<float>& rgba, int c)
{
    // Channel c must be 0 to 3. Floats left over after the last full pixel are dropped.
    std::vector<double> out(rgba.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = rgba[4 * i + size_t(c)];
    return out;
}

std::vector<bool> NearInk(const std::vector<double>& image, int width, int height)
{
    std::vector<bool> near(size_t(width) * size_t(height), false);
    // Only values above 0 count as ink; zero and negative pixels do not. Each ink pixel marks
    // itself and those of its eight neighbours that lie inside the grid.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (image[size_t(y) * size_t(width) + size_t(x)] > 0.0)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height)
                            near[size_t(y + dy) * size_t(width) + size_t(x + dx)] = true;
    return near;
}

} // namespace Vorn::Test
