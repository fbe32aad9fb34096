#pragma once
// Per-pixel comparison of a rendered coverage image with a reference.
#include "support/CoverageOracle.h"

#include <string>
#include <vector>

namespace Vorn::Test
{

struct ErrorStats
{
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
    size_t count = 0;

    std::string Text() const;
};

// Absolute differences over the pixels where mask is set.
ErrorStats CompareCoverage(const std::vector<double>& values, const std::vector<double>& reference,
    const std::vector<bool>& mask);

// Errors of several images pooled into one distribution.
class ErrorPool
{
public:
    void Add(const std::vector<double>& values, const std::vector<double>& reference, const std::vector<bool>& mask);
    void Add(const ErrorPool& other);
    ErrorStats Stats() const;

private:
    std::vector<double> errors;
};

// Pixels within distance (in pixels, from the pixel centre) of the outline, found from points
// spaced at most 1/8 pixel along each screen curve.
std::vector<bool> NearOutline(const std::vector<OracleCurve>& curves, int width, int height, double distance);

// Pixels within one pixel (the 3 x 3 neighbourhood) of a pixel whose value is above 0.
std::vector<bool> NearInk(const std::vector<double>& image, int width, int height);

// Channel c of an RGBA float image as doubles.
std::vector<double> Channel(const std::vector<float>& rgba, int c);

} // namespace Vorn::Test
