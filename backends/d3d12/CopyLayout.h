#pragma once
// The layout texture copies read from an upload buffer.
#include <cstdint>

namespace Vorn
{

// The row pitch of a texture copy: rows start at multiples of 256 bytes.
constexpr uint64_t TextureCopyPitch(uint64_t rowBytes)
{
    return (rowBytes + 255) & ~uint64_t(255);
}

} // namespace Vorn
