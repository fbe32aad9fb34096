#pragma once
// The short decimal text of a float shared by every text writer.
#include <cstdint>

namespace Vorn
{

// Writes at most maxLength characters and a NUL: "2.0", "0.7", "65535.0", "1.2345e-7",
// "-INF", "NAN"; zero and subnormals as "0.0". Magnitudes below 0.0001 or from 100000 on get a
// decimal exponent. Returns the characters written.
int32_t FormatFloat(float value, char* buffer, int32_t maxLength);

} // namespace Vorn
