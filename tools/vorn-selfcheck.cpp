// Self-check of the base library, the main job until the compiler and the viewer exist: runs a
// few of its operations and prints what they give, returning 1 when one disagrees.
#include "base/math/Affine3.h"
#include "base/math/Half.h"
#include "base/errors/ResultCode.h"
#include "base/math/ScalarMath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Prints one computed value beside its expected value; returns 1 when they differ by more
// than the tolerance.
int CheckValue(const char* what, double value, double expected, double tolerance)
{
    bool good = std::fabs(value - expected) <= tolerance;
    std::printf("%s: %.9g (expected %.9g)%s\n", what, value, expected, good ? "" : "  MISMATCH");
    return good ? 0 : 1;
}

// Scalar math against the C library, a half round trip and a transform inverse.
int CheckMath()
{
    int failures = 0;
    failures += CheckValue("Sqrt(2)", Vorn::Sqrt(2.0f), std::sqrt(2.0), 4e-7 * std::sqrt(2.0));
    failures += CheckValue("Sin(pi/6)", Vorn::Sin(0.5235988f), 0.5, 3e-7);
    failures += CheckValue("Exp(1)", Vorn::Exp(1.0f), std::exp(1.0), 4e-7 * std::exp(1.0));
    Vorn::Half half;
    Vorn::FloatToHalf(half, 0.333f);
    std::printf("half of 0.333: 0x%04X\n", half.bits);
    failures += half.bits != 0x3554;
    failures += CheckValue("half round trip of 0.333", Vorn::HalfToFloat(half), 0.33300781, 1e-8);
    Vorn::Affine3 transform = Vorn::Affine3().MakeEulerRotation(0.1f, 0.2f, 0.3f);
    transform.SetTranslation(Vorn::Point3(1, 2, 3));
    Vorn::Point3 back = Vorn::InverseTransform(transform, transform * Vorn::Point3(4, 5, 6));
    failures += CheckValue("inverse transform round trip x", back.x, 4.0, 1e-5);
    return failures;
}

} // namespace

int main()
{
    int failures = 0;
    char text[5];
    Vorn::ResultCodeText('SYNT', text);
    std::printf("result code text: %s\n", text);
    failures += std::strcmp(text, "SYNT") != 0;
    failures += CheckMath();
    std::printf(failures ? "vorn self-check: FAILED\n" : "vorn self-check: passed\n");
    return failures ? 1 : 0;
}
