#pragma once
// Shared kernels of the matrix families: products of column-major square matrices and
// entry-wise scaling and comparison.

namespace Vorn
{

// out = a b for n x n matrices stored by columns; out may not alias a or b.
template <int n>
constexpr void MultiplyColumnMajor(const float* a, const float* b, float* out)
{
    for (int column = 0; column < n; ++column)
        for (int row = 0; row < n; ++row)
        {
            float sum = a[row] * b[column * n];
            for (int k = 1; k < n; ++k)
                sum += a[k * n + row] * b[column * n + k];
            out[column * n + row] = sum;
        }
}

// out = a v for an n x n column-major matrix.
template <int n>
constexpr void TransformColumnMajor(const float* a, const float* v, float* out)
{
    for (int row = 0; row < n; ++row)
    {
        float sum = a[row] * v[0];
        for (int k = 1; k < n; ++k)
            sum += a[k * n + row] * v[k];
        out[row] = sum;
    }
}

// out = v^T a (row vector times matrix): component j is the dot product of v with column j.
template <int n>
constexpr void TransformRowColumnMajor(const float* v, const float* a, float* out)
{
    for (int column = 0; column < n; ++column)
    {
        float sum = v[0] * a[column * n];
        for (int k = 1; k < n; ++k)
            sum += v[k] * a[column * n + k];
        out[column] = sum;
    }
}

// Every entry of an array of `count` entries times s.
template <int count>
constexpr void ScaleEntries(float* m, float s)
{
    for (int i = 0; i < count; ++i)
        m[i] *= s;
}

template <int count>
constexpr bool EqualEntries(const float* a, const float* b)
{
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace Vorn
