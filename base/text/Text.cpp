/*
 * Byte-text helpers built on three shared loops: FirstDifference drives every Equal and Less
 * comparison through the macro, FindTextWith both substring searches, and NaturalLessWith both
 * natural orders. Each takes its case folding (Same, FoldLower or FoldUpper) as a template
 * argument, reads bytes as unsigned through Byte, and stops at the first NUL.
 */
#include "base/text/Text.h"

namespace Vorn
{

namespace
{

inline uint32_t Byte(const char* p)
{
    return uint8_t(*p);
}

inline uint32_t FoldLower(uint32_t c)
{
    // Unsigned wrap-around makes one range test: bytes below 'A' give a huge difference and fail.
    return c - 'A' < 26u ? c + 32 : c;
}

inline uint32_t FoldUpper(uint32_t c)
{
    return c - 'a' < 26u ? c - 32 : c;
}

inline uint32_t Same(uint32_t c)
{
    return c;
}

inline bool IsDigit(uint32_t c)
{
    return c - '0' < 10u;
}

// Walks both texts through at most n bytes and returns the folded bytes at the first
// difference (or both 0 when the texts agree that far).
template <uint32_t (*Fold)(uint32_t)>
inline void FirstDifference(const char* a, const char* b, int32_t n, uint32_t& x, uint32_t& y)
{
    for (int32_t i = 0; i < n; ++i)
    {
        x = Fold(Byte(a + i));
        y = Fold(Byte(b + i));
        // Equal bytes that are 0 mean both texts ended together, so the walk reports equality; an
        // n of 0 or less also leaves both 0, so the N forms then call the texts equal and not
        // less.
        if (x != y || x == 0)
            return;
    }
    x = y = 0;
}

constexpr int32_t kUnbounded = 0x7FFFFFFF;

template <uint32_t (*Fold)(uint32_t)>
int32_t FindTextWith(const char* text, const char* pattern)
{
    if (!pattern[0])
        return -1;
    for (int32_t i = 0; text[i]; ++i)
    {
        int32_t k = 0;
        while (pattern[k] && Fold(Byte(text + i + k)) == Fold(Byte(pattern + k)))
            ++k;
        if (!pattern[k])
            return i;
        // If the text ran out during the match, every later start has even fewer bytes left than
        // the pattern, so the search gives up.
        if (!text[i + k])
            return -1;
    }
    return -1;
}

// Skips leading zeros of the digit run at p; returns the run length and sets the
// significant part.
int32_t DigitRun(const char* p, const char*& significant)
{
    int32_t length = 0;
    while (IsDigit(Byte(p + length)))
        ++length;
    int32_t zeros = 0;
    // Stops one short of the run so an all-zero run keeps one digit: "007" leaves "7" and "000"
    // leaves "0".
    while (zeros < length - 1 && p[zeros] == '0')
        ++zeros;
    significant = p + zeros;
    return length;
}

template <uint32_t (*Fold)(uint32_t)>
bool NaturalLessWith(const char* a, const char* b)
{
    for (;;)
    {
        uint32_t x = Byte(a);
        uint32_t y = Byte(b);
        if (IsDigit(x) && IsDigit(y))
        {
            // Compare the runs by value without converting them: more significant digits is
            // larger, equal counts compare digit by digit.
            const char* sa;
            const char* sb;
            int32_t runA = DigitRun(a, sa);
            int32_t runB = DigitRun(b, sb);
            int32_t digitsA = runA - int32_t(sa - a);
            int32_t digitsB = runB - int32_t(sb - b);
            if (digitsA != digitsB)
                return digitsA < digitsB;
            for (int32_t i = 0; i < digitsA; ++i)
            {
                if (sa[i] != sb[i])
                    return Byte(sa + i) < Byte(sb + i);
            }
            // Equal values: the shorter run sorts first, so "a7" against "a007" has one
            // significant digit each, the same "7", runs 1 and 3, and returns true.
            if (runA != runB)
                return runA < runB;
            a += runA;
            b += runB;
            continue;
        }
        x = Fold(x);
        y = Fold(y);
        // Two NULs give x == y == 0 and false, since equal texts are not less.
        if (x != y || x == 0)
            return x < y;
        ++a;
        ++b;
    }
}

} // namespace

int32_t TextLength(const char* text)
{
    int32_t n = 0;
    while (text[n])
        ++n;
    return n;
}

int32_t CopyText(const char* source, char* destination)
{
    int32_t n = 0;
    while ((destination[n] = source[n]) != 0)
        ++n;
    return n;
}

int32_t CopyTextN(const char* source, char* destination, int32_t maxLength)
{
    int32_t n = 0;
    while (n < maxLength && source[n])
    {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = 0;
    return n;
}

int32_t FindChar(const char* text, int32_t c)
{
    return FindCharN(text, c, kUnbounded);
}

int32_t FindCharN(const char* text, int32_t c, int32_t maxLength)
{
    for (int32_t i = 0; i < maxLength && text[i]; ++i)
    {
        if (uint8_t(text[i]) == uint8_t(c))
            return i;
    }
    return -1;
}

int32_t FindCharOutsideQuotes(const char* text, int32_t c)
{
    bool quoted = false;
    for (int32_t i = 0; text[i]; ++i)
    {
        char b = text[i];
        if (quoted)
        {
            if (b == '\\')
            {
                // A backslash just before the NUL ends the search instead of skipping past the
                // terminator.
                if (!text[i + 1])
                    break;
                ++i;
            }
            else if (b == '"')
                quoted = false;
            continue;
        }
        // Outside quotes the test comes before the quote check, so a c of '"' finds the opening
        // quote itself; inside quotes nothing matches.
        if (uint8_t(b) == uint8_t(c))
            return i;
        if (b == '"')
            quoted = true;
    }
    return -1;
}

int32_t CountCharN(const char* text, int32_t c, int32_t maxLength)
{
    int32_t count = 0;
    for (int32_t i = 0; i < maxLength && text[i]; ++i)
        count += uint8_t(text[i]) == uint8_t(c);
    return count;
}

int32_t FindText(const char* text, const char* pattern)
{
    return FindTextWith<Same>(text, pattern);
}

int32_t FindTextCaseless(const char* text, const char* pattern)
{
    return FindTextWith<FoldUpper>(text, pattern);
}

uint32_t TextHash(const char* text)
{
    uint32_t h = 0;
    // An empty text hashes to 0.
    for (; *text; ++text)
        h = (h ^ Byte(text)) * 0x6B84DF47u + 1u;
    return h;
}

// Each use defines Name, which calls Name##N with kUnbounded, and Name##N, which applies Test to
// the folded bytes at the first difference.
#define VORN_TEXT_COMPARISON(Name, Fold, Test) \
    bool Name(const char* a, const char* b) \
    { \
        return Name##N(a, b, kUnbounded); \
    } \
    bool Name##N(const char* a, const char* b, int32_t n) \
    { \
        uint32_t x, y; \
        FirstDifference<Fold>(a, b, n, x, y); \
        return Test; \
    }

VORN_TEXT_COMPARISON(TextEqual, Same, x == y)
VORN_TEXT_COMPARISON(TextEqualCaseless, FoldLower, x == y)
VORN_TEXT_COMPARISON(TextLess, Same, x < y)
VORN_TEXT_COMPARISON(TextLessCaseless, FoldUpper, x < y)
VORN_TEXT_COMPARISON(TextLessEqual, Same, x <= y)
VORN_TEXT_COMPARISON(TextLessEqualCaseless, FoldUpper, x <= y)

#undef VORN_TEXT_COMPARISON

bool NaturalLess(const char* a, const char* b)
{
    return NaturalLessWith<Same>(a, b);
}

bool NaturalLessCaseless(const char* a, const char* b)
{
    return NaturalLessWith<FoldUpper>(a, b);
}

int32_t FindExtension(const char* path)
{
    int32_t dot = -1;
    int32_t i = 0;
    for (; path[i]; ++i)
    {
        // A "/" drops an earlier dot, so a dot in a directory name is ignored: "dir.x/file" gives
        // 10, the length, while "a/b.txt" gives 3.
        if (path[i] == '/')
            dot = -1;
        else if (path[i] == '.')
            dot = i;
    }
    return dot >= 0 ? dot : i;
}

int32_t FindFileName(const char* path)
{
    int32_t start = 0;
    for (int32_t i = 0; path[i]; ++i)
    {
        // "a/b/c" gives 4; a path ending in "/" gives its length.
        if (path[i] == '/')
            start = i + 1;
    }
    return start;
}

} // namespace Vorn
