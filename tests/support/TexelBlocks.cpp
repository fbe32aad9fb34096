#include "support/TexelBlocks.h"

#include "base/math/Half.h"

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
    auto grid = [](float v) { return std::round(v * 2048.0f) / 2048.0f; };
    while (out.size() < bytes)
    {
        // One closed contour, as a glyph compiler lays it out: one texel per curve holding its
        // start point and control point, the next curve's start being this one's end, and a
        // last texel (end point, 0, 0). Lines have their control point on their end point;
        // most run along an axis. Points lie on the 1/2048 em grid.
        int curves = 4 + int(rng() % 28);
        float x = grid(float(rng() % 1800) / 2048.0f), y = grid(float(rng() % 1800) / 2048.0f);
        float startX = x, startY = y;
        std::vector<float> values;
        for (int k = 0; k < curves; ++k)
        {
            float nx, ny;
            if (k == curves - 1)
            {
                nx = startX;
                ny = startY;
            }
            else
            {
                float dx = float(int(rng() % 256) - 128) / 2048.0f;
                float dy = float(int(rng() % 256) - 128) / 2048.0f;
                uint32_t kind = rng() % 10;
                nx = grid(std::fabs(x + (kind < 3 ? 0.0f : dx)));
                ny = grid(std::fabs(y + (kind >= 3 && kind < 6 ? 0.0f : dy)));
            }
            bool line = rng() % 10 < 6;
            float cx = line ? nx : grid(std::fabs((x + nx) * 0.5f + float(int(rng() % 64) - 32) / 2048.0f));
            float cy = line ? ny : grid(std::fabs((y + ny) * 0.5f + float(int(rng() % 64) - 32) / 2048.0f));
            values.insert(values.end(), {x, y, cx, cy});
            x = nx;
            y = ny;
        }
        values.insert(values.end(), {x, y, 0.0f, 0.0f});
        size_t texels = values.size() / 4;
        size_t used = (out.size() - rowStart) / 8;
        if (used + texels > kRowTexels)
        {
            out.resize(rowStart + kRowTexels * 8, 0); // a piece never straddles a row
            rowStart = out.size();
        }
        for (float v : values)
            PutHalf(out, v);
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
