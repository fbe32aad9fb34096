#include "support/TexelBlocks.h"

#include "base/Half.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Vorn::TestSupport
{

namespace
{

void PutHalf(std::vector<uint8_t>& out, float value)
{
    Half h;
    FloatToHalf(h, value);
    out.push_back(uint8_t(h.bits & 0xFF));
    out.push_back(uint8_t(h.bits >> 8));
}

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

} // namespace

std::vector<uint8_t> MakeCurveTexelBlock(uint32_t seed, size_t bytes)
{
    constexpr size_t kRowTexels = 4096;
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(bytes + 64 * 1024);
    size_t rowStart = 0;
    while (out.size() < bytes)
    {
        // One glyph: a few closed contours around an ellipse-like shape with jitter, points on
        // the 1/2048 em grid; each curve is (start, control) and the next starts at its end.
        int contours = 1 + int(rng() % 3);
        std::vector<float> points;
        for (int c = 0; c < contours; ++c)
        {
            int curves = 4 + int(rng() % 24);
            float cx = float(rng() % 2048) / 2048.0f, cy = float(rng() % 2048) / 2048.0f;
            float rx = 0.05f + float(rng() % 512) / 2048.0f, ry = 0.05f + float(rng() % 512) / 2048.0f;
            for (int k = 0; k < 2 * curves; ++k)
            {
                float angle = 6.2831853f * float(k) / float(2 * curves);
                float jitter = (k & 1) ? 1.1f : 1.0f;
                float x = cx + rx * jitter * std::cos(angle) + float(int(rng() % 9) - 4) / 2048.0f;
                float y = cy + ry * jitter * std::sin(angle);
                points.push_back(std::round(x * 2048.0f) / 2048.0f);
                points.push_back(std::round(y * 2048.0f) / 2048.0f);
            }
            points.push_back(points[points.size() - 4 * size_t(curves)]);
            points.push_back(points[points.size() - 4 * size_t(curves)]);
        }
        size_t texels = (points.size() / 2 + 1) / 2;
        size_t used = (out.size() - rowStart) / 8;
        if (used + texels > kRowTexels)
        {
            out.resize(rowStart + kRowTexels * 8, 0); // a piece never straddles a row
            rowStart = out.size();
        }
        for (float v : points)
            PutHalf(out, v);
        if ((points.size() / 2) & 1)
        {
            PutHalf(out, 0.0f);
            PutHalf(out, 0.0f);
        }
    }
    out.resize(bytes);
    return out;
}

std::vector<uint8_t> MakeBandTexelBlock(uint32_t seed, size_t bytes)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(bytes + 64 * 1024);
    uint32_t curveLocation = 0;
    while (out.size() < bytes)
    {
        int curves = 8 + int(rng() % 40);
        int bands = 1 + int(rng() % 8);
        // Header: per horizontal and vertical band the list length and the offset of its list.
        uint32_t listOffset = uint32_t(2 * bands);
        std::vector<std::vector<uint32_t>> lists;
        for (int b = 0; b < 2 * bands; ++b)
        {
            std::vector<uint32_t> list;
            for (int k = 0; k < curves; ++k)
            {
                if (rng() % 3 != 0)
                    list.push_back(curveLocation + uint32_t(2 * k));
            }
            std::reverse(list.begin(), list.end()); // sorted by extent, far ones first
            lists.push_back(list);
            PutWord(out, uint32_t(list.size()));
            PutWord(out, listOffset);
            listOffset += uint32_t(list.size());
        }
        for (const std::vector<uint32_t>& list : lists)
        {
            for (uint32_t location : list)
            {
                PutWord(out, location & 4095);
                PutWord(out, location >> 12);
            }
        }
        curveLocation += uint32_t(2 * curves);
    }
    out.resize(bytes);
    return out;
}

} // namespace Vorn::TestSupport
