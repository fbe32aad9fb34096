#pragma once
// The numbers of the overlay: the decimal formatter and the GPU-time and resolution lines.
#include <cstdint>

namespace Vorn
{

// Writes the decimal digits of value, most significant first, at most capacity of them (the
// most significant ones when there are more), then a NUL; out holds capacity + 1 bytes. Returns
// the digits written.
int32_t FormatUnsigned(uint32_t value, char* out, int32_t capacity);

// Bytes of "GPU Time: ", the label the time follows.
constexpr int32_t kGpuTimeLabelLength = 10;

// text = "GPU Time: " followed, for microseconds >= 0, by the time in milliseconds with three
// decimals ("0.875 ms"; 99.999 ms at most): at most 19 characters. A negative time leaves the
// label alone. Returns the text's length.
int32_t FormatGpuTimeText(int32_t microseconds, char text[32]);

// text = "Resolution: ", the width, a space, U+00D7 (two bytes), a space and the height, cut to
// fit 31 bytes. Returns the text's length.
int32_t FormatResolutionText(int32_t width, int32_t height, char text[32]);

// The overlay's resolution line.
extern char gResolutionText[32];

} // namespace Vorn
