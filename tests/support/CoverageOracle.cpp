/*
 * Computes exact per-pixel area coverage of a closed outline of quadratic curves, as a reference
 * for shader output. Each pixel row collects the curves reaching into it and cuts itself into
 * strips at event heights: curve ends, y extremes and the heights where curves cross integer
 * column lines. Inside a strip, each curve keeps to one monotone branch and one column.
 * RowIntegrator checks that the left-to-right order of crossings holds through the strip and
 * halves the strip when it does not. For each span inside by the fill rule, it adds area column by
 * column from analytic integrals of x dy along the bounding curves.
 */
#include "support/CoverageOracle.h"

#include <algorithm>
#include <cmath>

namespace Vorn::Test
{

namespace
{

// Polynomial form of one coordinate: a t^2 + b t + c.
struct Quadratic
{
    double a, b, c;

    // Horner form of a t² + b t + c.
    double At(double t) const { return (a * t + b) * t + c; }
    double Slope(double t) const { return 2.0 * a * t + b; }
};

Quadratic XOf(const OracleCurve& curve)
{
    // Power form of the Bézier coordinate: x = 0, 1, 4 gives a = 2, b = 2, c = 0, and At(0.5) =
    // 1.5, matching 0.25·0 + 0.5·1 + 0.25·4.
    return {curve.x[0] - 2.0 * curve.x[1] + curve.x[2], 2.0 * (curve.x[1] - curve.x[0]), curve.x[0]};
}

Quadratic YOf(const OracleCurve& curve)
{
    return {curve.y[0] - 2.0 * curve.y[1] + curve.y[2], 2.0 * (curve.y[1] - curve.y[0]), curve.y[0]};
}

// Roots of q(t) = value in [0, 1], at most two, in increasing order.
int SolveInUnit(const Quadratic& q, double value, double roots[2])
{
    double a = q.a;
    double b = q.b;
    double c = q.c - value;
    int count = 0;
    double found[2];
    double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
    // A leading term tiny against the others is treated as linear; a constant, where b is 0 as
    // well, gives no root.
    if (std::fabs(a) <= 1e-14 * scale)
    {
        if (b != 0.0)
            found[count++] = -c / b;
    }
    else
    {
        double discriminant = b * b - 4.0 * a * c;
        if (discriminant >= 0.0)
        {
            // The stable pair: q = -(b + sign(b) sqrt(D)) / 2, roots q / a and c / q.
            double root = std::sqrt(discriminant);
            // Takes the root whose sum avoids cancellation; the second root comes from the product
            // c / a.
            double half = -0.5 * (b + (b < 0.0 ? -root : root));
            if (half != 0.0)
            {
                found[count++] = half / a;
                found[count++] = c / half;
            }
            else
            {
                // half is 0 only when b and the discriminant are both 0, which leaves a double
                // root at 0.
                found[count++] = 0.0;
            }
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        if (found[i] >= 0.0 && found[i] <= 1.0)
            roots[kept++] = found[i];
    }
    // Roots are returned ascending.
    if (kept == 2 && roots[0] > roots[1])
        std::swap(roots[0], roots[1]);
    return kept;
}

struct Crossing
{
    double x;
    // Index into the row's member lists, not into the whole curve list.
    int curve;
    double t;
    int direction; // +1 when y grows along the curve
};

struct Row
{
    const std::vector<OracleCurve>* curves;
    // Global curve indices; xs and ys hold their polynomials at the same positions.
    std::vector<int> members; // curves reaching into the row
    std::vector<Quadratic> xs;
    std::vector<Quadratic> ys;
};

// Crossings of the horizontal line at y with the row's curves, sorted along x.
void CrossingsAt(const Row& row, double y, std::vector<Crossing>* crossings)
{
    crossings->clear();
    for (size_t m = 0; m < row.members.size(); ++m)
    {
        const Quadratic& qy = row.ys[m];
        double roots[2];
        int count = SolveInUnit(qy, y, roots);
        for (int r = 0; r < count; ++r)
        {
            double slope = qy.Slope(roots[r]);
            // A crossing at a y extreme only touches the line, so it adds no winding and is
            // skipped.
            if (slope == 0.0)
                continue;
            crossings->push_back({row.xs[m].At(roots[r]), int(m), roots[r], slope > 0.0 ? 1 : -1});
        }
    }
    std::sort(crossings->begin(), crossings->end(), [](const Crossing& l, const Crossing& r) {
        // Ties in x are broken by member index so that SameOrder compares stable sequences.
        return l.x != r.x ? l.x < r.x : l.curve < r.curve;
    });
}

// Only the sequence of curves and directions matters; positions may shift within a strip.
bool SameOrder(const std::vector<Crossing>& l, const std::vector<Crossing>& r)
{
    if (l.size() != r.size())
        return false;
    for (size_t i = 0; i < l.size(); ++i)
    {
        if (l[i].curve != r[i].curve || l[i].direction != r[i].direction)
            return false;
    }
    return true;
}

// Parameter where the member's y equals target, on the monotone branch of y that holds t.
double ParameterOnBranch(const Quadratic& qy, double t, double target)
{
    // Bisects within the half of [0, 1] on the same side of the y extreme as t, so the answer
    // stays on the crossing's own branch; 80 halvings reach double precision.
    double low = 0.0;
    double high = 1.0;
    if (qy.a != 0.0)
    {
        double extremum = -qy.b / (2.0 * qy.a);
        if (extremum > 0.0 && extremum < 1.0)
        {
            if (t < extremum)
                high = extremum;
            else
                low = extremum;
        }
    }
    bool rising = qy.At(high) > qy.At(low);
    for (int i = 0; i < 80 && high - low > 1e-17; ++i)
    {
        double mid = 0.5 * (low + high);
        if ((qy.At(mid) < target) == rising)
            low = mid;
        else
            high = mid;
    }
    return 0.5 * (low + high);
}

// Integral of x dy along the curve from t0 to t1: the antiderivative of x(t) y'(t).
double IntegralXdY(const Quadratic& qx, const Quadratic& qy, double t0, double t1)
{
    double a = qx.a, b = qx.b, c = qx.c;
    double d = 2.0 * qy.a, e = qy.b; // y'(t) = d t + e
    auto antiderivative = [&](double t) {
        // x(t) y′(t) = a d t³ + (a e + b d) t² + (b e + c d) t + c e, integrated term by term from
        // 0.
        return ((((a * d) / 4.0 * t + (a * e + b * d) / 3.0) * t + (b * e + c * d) / 2.0) * t + c * e) * t;
    };
    return antiderivative(t1) - antiderivative(t0);
}

struct Strip
{
    double y0;
    double y1;
};

class RowIntegrator
{
public:
    RowIntegrator(const Row& row, int width, FillRule rule, double* out) : row(row), width(width), rule(rule), out(out)
    {
    }

    // Integrates the strip from y0 to y1 into the row's coverage.
    void Integrate(double y0, double y1, int depth)
    {
        double h = y1 - y0;
        if (h <= 0.0)
            return;
        // Strips thinner than 1e-12 or 60 levels deep are integrated without the order check.
        if (h > 1e-12 && depth < 60)
        {
            // Two curves that cross inside the strip change the order of the crossings.
            CrossingsAt(row, y0 + h * 1e-7, &low);
            CrossingsAt(row, y1 - h * 1e-7, &high);
            CrossingsAt(row, y0 + h * 0.5, &middle);
            if (!SameOrder(low, high) || !SameOrder(low, middle))
            {
                double split = y0 + h * 0.5;
                Integrate(y0, split, depth + 1);
                Integrate(split, y1, depth + 1);
                return;
            }
        }
        CrossingsAt(row, y0 + h * 0.5, &middle);
        // Winding builds up left to right; the span from crossing k to k + 1 is inside when the
        // rule says so, and the last crossing only closes a span.
        int winding = 0;
        for (size_t k = 0; k + 1 < middle.size(); ++k)
        {
            winding += middle[k].direction;
            bool inside = rule == FillRule::kNonZero ? winding != 0 : (winding & 1) != 0;
            if (inside)
                AddInterval(middle[k], middle[k + 1], y0, y1);
        }
    }

private:
    // Integral of x dy over the strip along the curve of a crossing.
    double BoundaryIntegral(const Crossing& crossing, double y0, double y1) const
    {
        const Quadratic& qy = row.ys[size_t(crossing.curve)];
        // Parameters where this curve's branch meets the strip's top and bottom, so the integral
        // is ∫x dy from y0 to y1 whichever way the curve runs.
        double t0 = ParameterOnBranch(qy, crossing.t, y0);
        double t1 = ParameterOnBranch(qy, crossing.t, y1);
        return IntegralXdY(row.xs[size_t(crossing.curve)], qy, t0, t1);
    }

    void AddTo(int column, double area)
    {
        // Columns outside the image are dropped.
        if (column >= 0 && column < width)
            out[column] += area;
    }

    // The inside between two bounding curves over the strip; every column edge crossing is a
    // strip edge, so each curve stays in one column.
    void AddInterval(const Crossing& left, const Crossing& right, double y0, double y1)
    {
        double h = y1 - y0;
        int leftColumn = int(std::floor(left.x));
        int rightColumn = int(std::floor(right.x));
        double leftIntegral = BoundaryIntegral(left, y0, y1);
        double rightIntegral = BoundaryIntegral(right, y0, y1);
        if (leftColumn == rightColumn)
        {
            AddTo(leftColumn, rightIntegral - leftIntegral);
            return;
        }
        // The left column's share is its right edge times h minus the area left of the curve: a
        // vertical edge at x = 2.5 over h = 1 adds 3 − 2.5 = 0.5 to column 2.
        AddTo(leftColumn, double(leftColumn + 1) * h - leftIntegral);
        // Columns wholly between the two curves get the full strip height, clipped to the image.
        int first = std::max(leftColumn + 1, 0);
        int last = std::min(rightColumn - 1, width - 1);
        for (int column = first; column <= last; ++column)
            out[column] += h;
        AddTo(rightColumn, rightIntegral - double(rightColumn) * h);
    }

    const Row& row;
    int width;
    FillRule rule;
    double* out;
    std::vector<Crossing> low;
    std::vector<Crossing> high;
    std::vector<Crossing> middle;
};

} // namespace

std::vector<double> ExactCoverage(const std::vector<OracleCurve>& curves, int width, int height, FillRule rule)
{
    // Row-major coverage, one value per pixel, each between 0 and 1 for a proper outline.
    std::vector<double> coverage(size_t(width) * size_t(height), 0.0);
    std::vector<double> events;
    for (int j = 0; j < height; ++j)
    {
        double top = double(j);
        double bottom = double(j + 1);
        Row row;
        row.curves = &curves;
        // The row's own top and bottom are always events.
        events.assign({top, bottom});
        for (size_t i = 0; i < curves.size(); ++i)
        {
            const OracleCurve& curve = curves[i];
            double ymin = std::min({curve.y[0], curve.y[1], curve.y[2]});
            double ymax = std::max({curve.y[0], curve.y[1], curve.y[2]});
            // Curves whose control points lie wholly above or below the row cannot reach it.
            if (ymax < top || ymin > bottom)
                continue;
            Quadratic qx = XOf(curve);
            Quadratic qy = YOf(curve);
            row.members.push_back(int(i));
            row.xs.push_back(qx);
            row.ys.push_back(qy);
            events.push_back(curve.y[0]);
            events.push_back(curve.y[2]);
            if (qy.a != 0.0)
            {
                double extremum = -qy.b / (2.0 * qy.a);
                if (extremum > 0.0 && extremum < 1.0)
                    events.push_back(qy.At(extremum));
            }
            double xmin = std::min({curve.x[0], curve.x[1], curve.x[2]});
            double xmax = std::max({curve.x[0], curve.x[1], curve.x[2]});
            // Each crossing of an integer column line becomes an event, giving AddInterval its
            // one-column rule.
            int firstColumn = std::max(0, int(std::ceil(xmin)));
            int lastColumn = std::min(width, int(std::floor(xmax)));
            for (int k = firstColumn; k <= lastColumn; ++k)
            {
                double roots[2];
                int count = SolveInUnit(qx, double(k), roots);
                for (int r = 0; r < count; ++r)
                    events.push_back(qy.At(roots[r]));
            }
        }
        // Rows no curve reaches stay zero.
        if (row.members.empty())
            continue;
        std::sort(events.begin(), events.end());
        RowIntegrator integrator(row, width, rule, &coverage[size_t(j) * size_t(width)]);
        double previous = top;
        for (double y : events)
        {
            // Duplicates and events above the row are skipped; the row bottom is itself an event,
            // so the last strip ends there.
            if (y <= previous)
                continue;
            if (y > bottom)
                break;
            integrator.Integrate(previous, y, 0);
            previous = y;
        }
    }
    return coverage;
}

} // namespace Vorn::Test
