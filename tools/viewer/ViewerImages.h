#pragma once
// Screenshots as files: PNG through cairo, X screen dumps (xwd) read directly, and the
// per-channel comparison the viewer checks use.
#include <cstdint>

namespace Vorn
{

// Writes width x height RGBA pixels (top row first; alpha not stored) as an RGB PNG.
[[nodiscard]] bool WritePng(const char* path, int32_t width, int32_t height, const uint8_t* rgba);

// Converts a dump of a 24- or 32-bit TrueColor screen (xwd -root) to PNG; false with a message.
[[nodiscard]] bool ConvertXwdToPng(const char* xwdPath, const char* pngPath);

struct ImageComparison
{
    int32_t tolerance = 0;                  // largest difference of a channel
    static constexpr int32_t kMaxIgnored = 4;
    int32_t ignore[kMaxIgnored][4] = {};    // boxes left out: x0, y0, x1, y1 (empty when x1 <= x0)
    int32_t ignoreCount = 0;
    double allowedFraction = 0.0;           // share of the compared pixels that may differ more
};

// True when both PNGs have one size and, outside the boxes, no more than the allowed fraction of
// the pixels differs by more than the tolerance in some channel; prints the count of differing
// pixels and their bounding box when any differs.
[[nodiscard]] bool ComparePngs(const char* a, const char* b, const ImageComparison& comparison);

} // namespace Vorn
