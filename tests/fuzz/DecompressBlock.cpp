// Fuzz target for the block codec: the first two bytes give an output size (little-endian),
// the rest is a stream to expand into exactly that many bytes. The same bytes are then
// compressed and must expand back to themselves.
#include "base/lz/LzBlock.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint32_t outputSize = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    uint32_t streamSize = uint32_t(size - 2);
    // Buffers of exactly the stated sizes, so that the sanitizers see any access past them.
    std::unique_ptr<uint8_t[]> stream(new uint8_t[streamSize]);
    std::memcpy(stream.get(), data + 2, streamSize);
    std::unique_ptr<uint8_t[]> output(new uint8_t[outputSize]);
    Vorn::ResultCode result =
        Vorn::DecompressBlock(stream.get(), streamSize, output.get(), outputSize);
    if (result != Vorn::kResultOkay && result != Vorn::kResultCompressedBlockDamaged)
        __builtin_trap();

    std::unique_ptr<uint8_t[]> packed(new uint8_t[(streamSize + 3) & ~3u]);
    uint32_t packedSize = Vorn::CompressBlock(stream.get(), streamSize, packed.get());
    if (packedSize == 0)
        return 0;
    if (packedSize % 4 != 0 || packedSize > ((streamSize + 3) & ~3u))
        __builtin_trap();
    std::unique_ptr<uint8_t[]> back(new uint8_t[streamSize]);
    if (Vorn::DecompressBlock(packed.get(), packedSize, back.get(), streamSize) != Vorn::kResultOkay)
        __builtin_trap();
    if (std::memcmp(back.get(), stream.get(), streamSize) != 0)
        __builtin_trap();
    return 0;
}
