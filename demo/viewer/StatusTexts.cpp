/*
 * Builds the overlay's status lines in fixed 32-byte buffers. Each formatter copies its label,
 * then FormatUnsigned writes the digits straight into the buffer. FormatGpuTimeText puts its own
 * terminator after " ms"; in the resolution line, the NUL after the height's digits ends the text.
 */
#include "demo/viewer/StatusTexts.h"

#include "base/text/NumberText.h"

#include <cstring>

namespace Vorn
{

char gResolutionText[32] = "Resolution: ";

namespace
{

constexpr char kGpuTimeLabel[] = "GPU Time: ";
constexpr char kResolutionLabel[] = "Resolution: ";
constexpr int32_t kResolutionLabelLength = 12;
static_assert(sizeof kResolutionLabel == kResolutionLabelLength + 1);
static_assert(sizeof kGpuTimeLabel == kGpuTimeLabelLength + 1);
// Longest time shown, in microseconds: 99.999 ms.
constexpr int32_t kMaxShownMicroseconds = 99999;

} // namespace

int32_t FormatUnsigned(uint32_t value, char* out, int32_t capacity)
{
    return FormatInt64(int64_t(value), out, capacity);
}

int32_t FormatGpuTimeText(int32_t microseconds, char text[32])
{
    std::memcpy(text, kGpuTimeLabel, kGpuTimeLabelLength);
    if (microseconds < 0)
    {
        text[kGpuTimeLabelLength] = '\0';
        return kGpuTimeLabelLength;
    }
    // The clamp keeps the integer part to at most two digits: 123456 µs shows as 99.999 ms.
    const int32_t t = microseconds < kMaxShownMicroseconds ? microseconds : kMaxShownMicroseconds;
    // A capacity of 21 digits plus the NUL fills the 32 bytes after the label, though the time
    // needs at most 2 digits.
    const int32_t n = FormatUnsigned(uint32_t(t / 1000), text + kGpuTimeLabelLength, 21);
    char* p = text + kGpuTimeLabelLength + n;
    p[0] = '.';
    p[1] = char('0' + (t / 100) % 10);
    p[2] = char('0' + (t / 10) % 10);
    p[3] = char('0' + t % 10);
    std::memcpy(p + 4, " ms", 4);
    // Seven more bytes: the point, three digits and " ms". Example: 875 µs gives "GPU Time: 0.875
    // ms", 18 bytes.
    return kGpuTimeLabelLength + n + 7;
}

int32_t FormatResolutionText(int32_t width, int32_t height, char text[32])
{
    std::memcpy(text, kResolutionLabel, kResolutionLabelLength);
    const int32_t n = FormatUnsigned(uint32_t(width), text + kResolutionLabelLength, 19);
    char* p = text + kResolutionLabelLength + n;
    // " × ": U+00D7 MULTIPLICATION SIGN in UTF-8 between two spaces.
    p[0] = ' ';
    p[1] = char(0xC3);
    p[2] = char(0x97);
    p[3] = ' ';
    // The height begins after the label (12 bytes), the width (n) and the four separator bytes.
    // For 1920 x 1080 it starts at byte 20 with capacity 11, and 24 is returned.
    const int32_t m = FormatUnsigned(uint32_t(height), text + n + 16, 31 - (n + 16));
    return n + 16 + m;
}

} // namespace Vorn
