#pragma once
// The lexical layer of the structure text language: whitespace and comments, identifiers, data
// type names and one reader per kind of value. Texts are NUL-terminated; no reader passes the NUL.
//
// Position readers take the first byte of the literal and report the bytes it covers through
// `length`; they move nothing and skip nothing. Cursor readers take a char** cursor; on success
// they store the value (when the output is not null), advance past the literal and the
// whitespace and comments after it, and return 0. On failure they return the code, and the
// cursor stays put unless the reader says otherwise. No reader checks the byte after a number.
#include "base/errors/ResultCode.h"
#include "base/structure/ValueType.h"

#include <cstdint>

namespace Vorn
{

struct Half;
class InlineString;
struct NodeReference;
struct ByteBuffer;

// Position readers.

// Length of the run of whitespace (0x01-0x20) and comments ("//" to the line feed, "/*" to "*/")
// at text; 0 when none.
int32_t LexSpaceLength(const char* text);
// 'IDEM' when no identifier byte stands at text; 'IDIC' when it starts with a digit or a byte
// 0x7F-0xFF, or such a byte ends it.
[[nodiscard]] ResultCode LexIdentifierLength(const char* text, int32_t* length);
// The same, and copies the identifier and a NUL into buffer (the measured length + 1 bytes).
[[nodiscard]] ResultCode LexIdentifier(const char* text, int32_t* length, char* buffer);
// A data type name ("f", "float", "u8", ...) not followed by an identifier byte; 'TYIV'.
[[nodiscard]] ResultCode LexTypeName(const char* text, int32_t* length, ValueType* type);
// "true", "false", "1", "0" not followed by an identifier byte; 'BLIV'.
[[nodiscard]] ResultCode LexBoolValue(const char* text, int32_t* length, bool* value);
// Decimal with "_" between digits, 0x/0o/0b forms, or a character literal 'ab' whose first
// byte ends up most significant.
[[nodiscard]] ResultCode LexUnsigned(const char* text, int32_t* length, uint64_t* value);
[[nodiscard]] ResultCode LexDecimal(const char* text, int32_t* length, uint64_t* value);
[[nodiscard]] ResultCode LexHexLiteral(const char* text, int32_t* length, uint64_t* value);
[[nodiscard]] ResultCode LexOctalLiteral(const char* text, int32_t* length, uint64_t* value);
[[nodiscard]] ResultCode LexBinaryLiteral(const char* text, int32_t* length, uint64_t* value);
// The bytes after a character literal's opening quote, up to the closing quote or the end of
// the text (not reported: the caller checks the byte at text + length).
[[nodiscard]] ResultCode LexCharacterBody(const char* text, int32_t* length, uint64_t* value);
// Unsigned float literals: a decimal with optional fraction and exponent (correctly rounded to
// double, then to the narrower type), or a 0x/0o/0b integer taken as the raw bit pattern.
[[nodiscard]] ResultCode LexFloatValue(const char* text, int32_t* length, uint32_t* bits);
[[nodiscard]] ResultCode LexDoubleValue(const char* text, int32_t* length, uint64_t* bits);
[[nodiscard]] ResultCode LexHalfValue(const char* text, int32_t* length, uint16_t* bits);
// One quoted string's bytes after the opening quote, up to the closing quote or the end of the
// text. byteCount: decoded bytes; output (may be null) receives them. 'STIC', 'STIE'.
[[nodiscard]] ResultCode LexStringBody(const char* text, int32_t* length, int32_t* byteCount, char* output);
// One escape, given the byte after the backslash: the bytes consumed after the backslash (1 or
// 3; 0 when invalid) and the byte value.
int32_t LexEscape(const char* text, uint8_t* value);
// One string escape: bytes consumed after the backslash (5 for "u", 7 for "U", else as
// LexEscape; 0 when invalid); byteCount receives the UTF-8 bytes it yields, written to output
// when not null. An escape that yields a NUL is invalid: no string is silently cut short.
int32_t LexStringEscape(const char* text, int32_t* byteCount, char* output);

// Cursor readers.

// An optional "-" or "+" and the whitespace after it; true for "-".
bool LexSign(char** cursor);
[[nodiscard]] ResultCode LexBool(char** cursor, bool* value);
// Signed: an optional sign and an unsigned literal within the type's range ('INOV'). The cursor
// stays after the sign on failure.
[[nodiscard]] ResultCode LexInt8(char** cursor, int8_t* value);
[[nodiscard]] ResultCode LexInt16(char** cursor, int16_t* value);
[[nodiscard]] ResultCode LexInt32(char** cursor, int32_t* value);
[[nodiscard]] ResultCode LexInt64(char** cursor, int64_t* value);
// Unsigned: a "-" negates the 64-bit value; the low bits are kept without a range check.
[[nodiscard]] ResultCode LexUInt8(char** cursor, uint8_t* value);
[[nodiscard]] ResultCode LexUInt16(char** cursor, uint16_t* value);
[[nodiscard]] ResultCode LexUInt32(char** cursor, uint32_t* value);
[[nodiscard]] ResultCode LexUInt64(char** cursor, uint64_t* value);
// A "-" flips the sign bit, of raw bit patterns too.
[[nodiscard]] ResultCode LexHalf(char** cursor, Half* value);
[[nodiscard]] ResultCode LexFloat(char** cursor, float* value);
[[nodiscard]] ResultCode LexDouble(char** cursor, double* value);
// One or more quoted pieces, joined. On failure the cursor is after the failing piece's opening
// quote (or at the end of the text) and the output may hold the pieces before it.
[[nodiscard]] ResultCode LexString(char** cursor, InlineString* value);
// "null", or "$", "&" (global) or "%" (local) and an identifier, then "%identifier" components.
// The output is reset first; on failure the cursor is after the sigil.
[[nodiscard]] ResultCode LexReference(char** cursor, NodeReference* value);
[[nodiscard]] ResultCode LexTypeLiteral(char** cursor, ValueType* value);
// Base64 data with optional "=" padding; bytes 0x01-0x20 inside it are skipped. No comment is
// skipped after it ("/" is a base64 character).
[[nodiscard]] ResultCode LexBase64(char** cursor, ByteBuffer* value);

// Whole-text conversions: 0 on any failure; whatever follows the number is ignored.
int32_t TextToInt32(const char* text);
float TextToFloat(const char* text);

} // namespace Vorn
