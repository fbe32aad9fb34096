#pragma once
// Lengths, copies, searches, comparisons and the hash of NUL-terminated byte texts. Bytes are
// compared as unsigned values; caseless means the ASCII letters only. Searches return -1 when
// nothing is found. Nothing here allocates.
#include <cstdint>

namespace Vorn
{

// Bytes before the NUL.
int32_t TextLength(const char* text);
// Copies the text and its NUL; returns the text length.
int32_t CopyText(const char* source, char* destination);
// Copies at most maxLength bytes, stopping at the NUL, then a NUL (destination: maxLength + 1
// bytes); returns the bytes copied.
int32_t CopyTextN(const char* source, char* destination, int32_t maxLength);

// Index of the first byte equal to the low byte of c.
int32_t FindChar(const char* text, int32_t c);
int32_t FindCharN(const char* text, int32_t c, int32_t maxLength);
// The first c outside double quotes; inside them a backslash escapes the next byte.
int32_t FindCharOutsideQuotes(const char* text, int32_t c);
int32_t CountCharN(const char* text, int32_t c, int32_t maxLength);
// First occurrence of pattern; an empty pattern is never found.
int32_t FindText(const char* text, const char* pattern);
int32_t FindTextCaseless(const char* text, const char* pattern);

// h = (h xor byte) * 0x6B84DF47 + 1 over the bytes, from h = 0.
uint32_t TextHash(const char* text);

// Comparisons: a prefix sorts first; the N forms look at no more than n bytes.
bool TextEqual(const char* a, const char* b);
bool TextEqualN(const char* a, const char* b, int32_t n);
// Letters folded to lower case.
bool TextEqualCaseless(const char* a, const char* b);
bool TextEqualCaselessN(const char* a, const char* b, int32_t n);
bool TextLess(const char* a, const char* b);
bool TextLessN(const char* a, const char* b, int32_t n);
// Letters folded to upper case, so "_" sorts after "a".
bool TextLessCaseless(const char* a, const char* b);
bool TextLessCaselessN(const char* a, const char* b, int32_t n);
bool TextLessEqual(const char* a, const char* b);
bool TextLessEqualN(const char* a, const char* b, int32_t n);
bool TextLessEqualCaseless(const char* a, const char* b);
bool TextLessEqualCaselessN(const char* a, const char* b, int32_t n);

// Natural order: digit runs compare by value (of any size), an equal value with fewer digits
// first (a7 < a007), the rest byte by byte. A strict total order.
bool NaturalLess(const char* a, const char* b);
// The same with letters folded to upper case outside numbers.
bool NaturalLessCaseless(const char* a, const char* b);

// Index of the last "." after the last "/", or the path length when there is none.
int32_t FindExtension(const char* path);
// Index after the last "/", 0 when there is none.
int32_t FindFileName(const char* path);

} // namespace Vorn
