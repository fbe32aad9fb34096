#pragma once
// The offscreen build's extra: reading back what the frames drew.
#include "backends/gl/BackendClasses.h"

#include <cstdint>

namespace Vorn
{

// Waits for the GPU and copies the offscreen target into rgba (width x height x 4 bytes,
// sRGB-encoded as stored), top row first as on a screen.
void ReadOffscreenPixels(const Renderer& renderer, uint8_t* rgba);

} // namespace Vorn
