#pragma once
// The LZ block stream of compressed texel blocks: byte-oriented items (literal runs and
// back-references), big-endian fields, no header, padded with 0xE0 to a multiple of 4 bytes.
#include "base/errors/ResultCode.h"

#include <cstddef>
#include <cstdint>

namespace Vorn
{

// Longest literal item and longest match item the stream encodes.
constexpr size_t kLzMaxLiteralRun = 65824;
constexpr size_t kLzMaxMatch = 65827;

// Compresses length bytes into output, which must hold length rounded up to a multiple of 4
// bytes. Returns the stream size (a multiple of 4), or 0 when length is 3 or less or the
// stream would not fit in length bytes; the caller then stores the block as it is. The same
// input always gives the same bytes.
uint32_t CompressBlock(const uint8_t* input, uint32_t length, uint8_t* output);

// Expands a stream into exactly outputSize bytes. Fails (the output then holds what was
// expanded so far) when the stream is cut short, refers back before the start of the output,
// or does not fill the output exactly. Never reads or writes outside the two buffers.
[[nodiscard]] ResultCode DecompressBlock(
    const uint8_t* data, uint32_t compressedSize, uint8_t* output, uint32_t outputSize);

// Writes count literal bytes as items; returns the bytes written, or 0 when they do not fit in
// capacity (part of them may have been written).
size_t EmitLiteralRun(const uint8_t* data, size_t count, uint8_t* out, size_t capacity);
// Writes one match (length 4 or more, distance 1 to 65536) as one or more items; returns the
// bytes written, or 0 when they do not fit in capacity.
size_t EmitMatch(size_t length, size_t distance, uint8_t* out, size_t capacity);

} // namespace Vorn
