#pragma once
// UTF-8 decoding and encoding with one policy for bad input (a bad byte decodes as U+FFFD and
// one byte), and conversion to and from UTF-16. Sizes and counts are in bytes unless the name
// says characters or units. Converters write a terminating NUL (or 0 unit) after the text.
#include <cstdint>

namespace Vorn
{

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Size (1 to 4) of the valid sequence at p, or 0. Leads 0xC2-0xF4, shortest forms only, at
// most U+10FFFF; surrogate code points pass. Never reads past a NUL.
int32_t ValidateUtf8(const char* p);
// One character by the rules of ValidateUtf8; anything invalid gives U+FFFD and size 1.
// The NUL gives 0 and size 1.
int32_t DecodeUtf8(const char* p, uint32_t& codePoint);
// The same within a byte-counted text of remaining bytes (at least 1) from p on: a sequence
// that the count cuts reads as U+FFFD of one byte, and no byte at or past the count is read.
int32_t DecodeUtf8Within(const char* p, int32_t remaining, uint32_t& codePoint);
// Writes 1 to 4 bytes (no NUL) and returns their number; 0 above U+10FFFF.
int32_t EncodeUtf8(char* buffer, uint32_t codePoint);
// Encoded size of a code point; 0 above U+10FFFF.
int32_t Utf8Size(uint32_t codePoint);

// Characters counted by stepping over the sizes their lead bytes announce (a step stops at
// the NUL).
int32_t CountUtf8Characters(const char* text);
int32_t CountUtf8CharactersN(const char* text, int32_t maxBytes);
// Bytes taken by the first count characters, stepping the same way.
int32_t Utf8PrefixBytes(const char* text, int32_t count);
// Size announced by the lead byte at p, clipped to remaining (returned as is when <= 0).
int32_t Utf8SequenceSize(const char* p, int32_t remaining);
// Bytes back from p to the start of the previous character, at most maxBack.
int32_t FindPrevUtf8Start(const char* p, int32_t maxBack);

// UTF-8 bytes of a NUL-terminated UTF-16 text; unpaired surrogates are dropped.
int32_t Utf16ToUtf8Length(const uint16_t* text);
// Converts whole characters while they fit in maxBytes, then writes a NUL (out holds
// maxBytes + 1 bytes). Returns the bytes written before the NUL.
int32_t Utf16ToUtf8(const uint16_t* text, char* out, int32_t maxBytes);
// UTF-16 units of a UTF-8 text decoded by DecodeUtf8.
int32_t Utf8ToUtf16Length(const char* text);
// Converts whole characters while they fit in maxUnits, then writes a 0 unit (out holds
// maxUnits + 1 units). Returns the units written before the 0.
int32_t Utf8ToUtf16(const char* text, uint16_t* out, int32_t maxUnits);

} // namespace Vorn
