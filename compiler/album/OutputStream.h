#pragma once
// The sink that album files are written through: a write callback, its user data and the
// running byte offset of everything handed to it.
#include <cstdint>

namespace Vorn
{

// Takes size bytes; false when they were not all taken.
using OutputWriteCallback = bool (*)(const void* data, uint32_t size, void* userData);

struct OutputStream
{
    OutputWriteCallback writeCallback;
    void* userData; // passed to every call (the open output file)
    uint32_t offset; // bytes handed to the callback so far
};

} // namespace Vorn
