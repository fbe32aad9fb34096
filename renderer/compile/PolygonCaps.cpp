#include "renderer/compile/PolygonCaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <emmintrin.h>
#include <immintrin.h>

namespace Vorn::PolygonFitDetail
{
namespace
{

// Whether the processor (and the system) has the 256-bit registers; asked once. The build
// assumes only the 128-bit ones, so code that uses more is chosen at run time.
bool HasWideRegisters()
{
    static const bool wide = __builtin_cpu_supports("avx");
    return wide;
}

} // namespace

bool CapTable::Init(int32_t lineCount, const SupportLine* lines, const uint8_t* codes, int32_t turnMin, int32_t turnMax,
    bool withMinWidth)
{
    count_ = lineCount;
    if (lineCount < 3 || codes[0] + kFullTurn - codes[lineCount - 1] > turnMax)
        return false;
    PointD raw[kDirectionCount];
    double cx = 0.0, cy = 0.0, extent = 0.0;
    for (int32_t k = 0; k < lineCount; ++k)
    {
        if (k > 0 && codes[k] - codes[k - 1] > turnMax)
            return false;
        raw[k] = IntersectLinesD(lines[k == 0 ? lineCount - 1 : k - 1], lines[k]);
        cx += raw[k].x;
        cy += raw[k].y;
        extent = std::max(extent, std::max(std::fabs(raw[k].x), std::fabs(raw[k].y)));
    }
    cx /= lineCount;
    cy /= lineCount;
    // Every array runs twice round the list, so that windows past the last line need no
    // wrapping.
    for (int32_t k = 0; k < lineCount; ++k)
    {
        double x = raw[k].x - cx, y = raw[k].y - cy, c = lines[k].cosine, s = lines[k].sine;
        cornerX_[k] = cornerX_[k + lineCount] = x;
        cornerY_[k] = cornerY_[k + lineCount] = y;
        cosine_[k] = cosine_[k + lineCount] = c;
        sine_[k] = sine_[k + lineCount] = s;
        code_[k] = codes[k];
        code_[k + lineCount] = codes[k] + kFullTurn;
    }
    // prefix_[k]: twice the area swept about G's centre from corner 0 to corner k; past a
    // whole turn, the whole turn's plus the rest's.
    prefix_[0] = 0.0;
    for (int32_t k = 0; k < lineCount; ++k)
        prefix_[k + 1] = prefix_[k] + (cornerX_[k] * cornerY_[k + 1] - cornerY_[k] * cornerX_[k + 1]);
    for (int32_t k = lineCount + 1; k < 2 * lineCount; ++k)
        prefix_[k] = prefix_[lineCount] + prefix_[k - lineCount];
    for (double* array : {cornerX_, cornerY_, cosine_, sine_, prefix_})
        array[2 * lineCount] = array[2 * lineCount + 1] = 0.0;
    area_ = 0.5 * prefix_[lineCount];
    minWidth_ = withMinWidth ? CalcMinWidth() : 0.0;
    extent_ = extent;
    slack_ = RoundingSlack(extent);
    if (!std::isfinite(area_) || !std::isfinite(slack_))
        return false;
    // Each row's window [begin, stop) of lines whose turn from it lies in [turnMin, turnMax];
    // both ends only move forward from row to row. The lines a whose window holds b form
    // one run [holderFirst_[b], holderLast_[b]], set as the ends pass b.
    int32_t begin = 0, stop = 0;
    const bool wide = HasWideRegisters();
    for (int32_t a = 0; a < lineCount; ++a)
    {
        int32_t end = a + std::min(lineCount, kMaxReach + 1);
        int32_t low = code_[a] + turnMin, high = code_[a] + turnMax;
        for (; begin < end && (begin <= a || code_[begin] < low); ++begin)
            holderLast_[begin] = a - 1;
        // Lines that begin passes before stop reaches them have no holder at all.
        for (; stop < begin; ++stop)
            holderFirst_[stop] = a;
        for (; stop < end && code_[stop] <= high; ++stop)
            holderFirst_[stop] = a;
        if (wide)
            FillRowWide(a, begin, stop);
        else
            FillRow(a, begin, stop);
        begin_[a] = begin;
        stop_[a] = stop;
    }
    std::fill(holderLast_ + begin, holderLast_ + 2 * lineCount, lineCount - 1);
    std::fill(holderFirst_ + stop, holderFirst_ + 2 * lineCount, lineCount);
    return true;
}

CapTable::Row CapTable::RowOf(int32_t a) const
{
    return {_mm_set1_pd(cosine_[a]), _mm_set1_pd(sine_[a]), _mm_set1_pd(cornerX_[a + 1]), _mm_set1_pd(cornerY_[a + 1]),
        _mm_set1_pd(prefix_[a + 1])};
}

// The cap is the triangle F V C less G's part F ... C of it, where F is the corner of lines
// a and a + 1, C that of b - 1 and b, and V that of a and b. With D = C - F and n the
// lines' normals: as F is on line a, V = F + t (-n_a.y, n_a.x), and as C is on line b,
// t = (n_b . D) / det with det = n_a x n_b; twice the triangle is -t (n_a . D). In double
// precision about G's centre every term is off by a few units of 2^-53 of the squared
// extent over det (at least the sine of the least turn), which RoundingSlack dwarfs. The
// operations are the same in every register width (and none fuses a multiply with an
// add), so all give the same caps bit for bit.
template <typename V>
[[gnu::always_inline]] inline void CapTable::TwiceCaps(const RowTerms<V>& row, const V& cX, const V& cY, const V& cB,
    const V& sB, const V& prefixB, V& out)
{
    V dx = cX - row.fX, dy = cY - row.fY;
    V hA = row.cA * dx + row.sA * dy;
    V hB = cB * dx + sB * dy;
    V det = row.cA * sB - row.sA * cB;
    // Twice the area of F ... C.
    V part = (prefixB - row.base) + (dx * row.fY - dy * row.fX);
    out = hA * hB / det + part;
}

[[gnu::always_inline]] inline __m128d CapTable::Caps2(const Row& row, int32_t b) const
{
    Doubles2 twice;
    TwiceCaps<Doubles2>(row, _mm_loadu_pd(cornerX_ + b), _mm_loadu_pd(cornerY_ + b), _mm_loadu_pd(cosine_ + b),
        _mm_loadu_pd(sine_ + b), _mm_loadu_pd(prefix_ + b), twice);
    return twice;
}

[[gnu::always_inline]] inline __m128 CapTable::Caps4(const Row& row, int32_t b) const
{
    const __m128d minusHalf = _mm_set1_pd(-0.5);
    __m128 low = _mm_cvtpd_ps(_mm_mul_pd(minusHalf, Caps2(row, b)));
    __m128 high = _mm_cvtpd_ps(_mm_mul_pd(minusHalf, Caps2(row, b + 2)));
    return _mm_max_ps(_mm_movelh_ps(low, high), _mm_setzero_ps());
}

[[gnu::target("avx"), gnu::always_inline]] inline __m128 CapTable::WideCaps4(const WideRow& row, int32_t b) const
{
    Doubles4 twice;
    TwiceCaps<Doubles4>(row, _mm256_loadu_pd(cornerX_ + b), _mm256_loadu_pd(cornerY_ + b), _mm256_loadu_pd(cosine_ + b),
        _mm256_loadu_pd(sine_ + b), _mm256_loadu_pd(prefix_ + b), twice);
    return _mm_max_ps(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(-0.5), twice)), _mm_setzero_ps());
}

[[gnu::always_inline]] inline __m128 CapTable::StoreCaps4(int32_t a, int32_t b, float* column, __m128 caps, __m128 least)
{
    _mm_storeu_ps(caps_[a] + (b - a - 1), caps);
    _mm_store_ss(column, caps);
    _mm_store_ss(column + kStep, _mm_shuffle_ps(caps, caps, 1));
    _mm_store_ss(column + 2 * kStep, _mm_movehl_ps(caps, caps));
    _mm_store_ss(column + 3 * kStep, _mm_shuffle_ps(caps, caps, 3));
    return _mm_min_ps(least, caps);
}

void CapTable::FillRow(int32_t a, int32_t begin, int32_t last)
{
    const Row row = RowOf(a);
    float* column = &columns_[begin][a - begin + kMaxReach];
    __m128 least = _mm_set1_ps(kInfinity);
    int32_t b = begin;
    for (; b + 4 <= last; b += 4, column += 4 * kStep)
        least = StoreCaps4(a, b, column, Caps4(row, b), least);
    // The rest, two or four at a time (up to line last at most, which the arrays hold as last
    // is at most a + count_).
    __m128 rest = _mm_setzero_ps();
    if (b < last)
        rest = b + 2 < last ? Caps4(row, b)
                            : _mm_max_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(-0.5), Caps2(row, b))), _mm_setzero_ps());
    FinishRow(a, b, last, column, least, rest);
}

[[gnu::target("avx")]] void CapTable::FillRowWide(int32_t a, int32_t begin, int32_t last)
{
    const WideRow row = {_mm256_set1_pd(cosine_[a]), _mm256_set1_pd(sine_[a]), _mm256_set1_pd(cornerX_[a + 1]),
        _mm256_set1_pd(cornerY_[a + 1]), _mm256_set1_pd(prefix_[a + 1])};
    float* column = &columns_[begin][a - begin + kMaxReach];
    __m128 least = _mm_set1_ps(kInfinity);
    int32_t b = begin;
    for (; b + 4 <= last; b += 4, column += 4 * kStep)
        least = StoreCaps4(a, b, column, WideCaps4(row, b), least);
    // The rest, four at a time (up to line last + 2 at most, which the arrays hold).
    __m128 rest = _mm_setzero_ps();
    if (b < last)
        rest = WideCaps4(row, b);
    FinishRow(a, b, last, column, least, rest);
}

[[gnu::always_inline]] inline void CapTable::FinishRow(int32_t a, int32_t b, int32_t last, float* column, __m128 least, __m128 caps)
{
    least = _mm_min_ps(least, _mm_movehl_ps(least, least));
    least = _mm_min_ss(least, _mm_shuffle_ps(least, least, 1));
    float rowLeast = _mm_cvtss_f32(least);
    if (b < last)
    {
        alignas(16) float rest[4];
        _mm_store_ps(rest, caps);
        float* row = caps_[a];
        for (int32_t i = 0; b + i < last; ++i, column += kStep)
        {
            row[b + i - a - 1] = rest[i];
            *column = rest[i];
            rowLeast = std::min(rowLeast, rest[i]);
        }
    }
    rowLeast_[a] = rowLeast;
}

double CapTable::CalcMinWidth() const
{
    // Squared, with one square root at the end; a corner that is not in front of a line
    // leaves no width.
    double squaredWidth = std::numeric_limits<double>::infinity();
    int32_t far = 1; // stops by 2 count_ - 1, whose code is at least half a turn past any line's
    for (int32_t i = 0; i < count_; ++i)
    {
        while (code_[far] < code_[i] + kFullTurn / 2)
            ++far;
        double c = cosine_[i], s = sine_[i];
        double height = c * (cornerX_[i] - cornerX_[far]) + s * (cornerY_[i] - cornerY_[far]);
        if (!(height > 0.0))
            return 0.0;
        squaredWidth = std::min(squaredWidth, height * height / (c * c + s * s));
    }
    double width = std::sqrt(squaredWidth);
    return std::isfinite(width) ? width : 0.0;
}

} // namespace Vorn::PolygonFitDetail
