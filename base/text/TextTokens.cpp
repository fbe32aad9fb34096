#include "base/text/TextTokens.h"

namespace Vorn
{

namespace
{

// Collects the copied bytes of a token, cutting after maxLength of them.
struct TokenOutput
{
    char* out;
    int32_t maxLength;
    int32_t count = 0;

    void Put(char c)
    {
        if (count < maxLength)
            out[count++] = c;
    }
    void Finish() { out[count] = 0; }
};

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a quoted stretch that starts at source[0] with the given quote byte. A backslash makes
// the next byte literal; a backslash just before the NUL ends the text there. Returns the
// bytes consumed, the closing quote included when present.
template <typename Sink>
int32_t ReadQuoted(const char* source, char quote, Sink&& sink)
{
    int32_t i = 1;
    while (source[i] && source[i] != quote)
    {
        if (source[i] == '\\')
        {
            if (!source[i + 1])
                return i + 1;
            ++i;
        }
        sink(source[i]);
        ++i;
    }
    return source[i] ? i + 1 : i;
}

} // namespace

int32_t ReadIntegerText(const char* source, char* out, int32_t maxLength)
{
    TokenOutput o{out, maxLength};
    int32_t i = 0;
    if (source[0] == '-')
        o.Put(source[i++]);
    while (IsDigit(source[i]))
        o.Put(source[i++]);
    o.Finish();
    return i;
}

int32_t ReadFloatText(const char* source, char* out, int32_t maxLength)
{
    TokenOutput o{out, maxLength};
    int32_t i = 0;
    if (source[0] == '-')
        o.Put(source[i++]);
    bool seenDot = false;
    bool seenExponent = false;
    for (;; ++i)
    {
        char c = source[i];
        if (IsDigit(c))
        {
        }
        else if (c == '.' && !seenDot)
            seenDot = true;
        else if ((c == 'e' || c == 'E') && !seenExponent)
            seenExponent = true;
        else if (c == '-' && i > 0 && (source[i - 1] == 'e' || source[i - 1] == 'E'))
        {
        }
        else
            break;
        o.Put(c);
    }
    o.Finish();
    return i;
}

int32_t ReadTextToken(const char* source, char* out, int32_t maxLength)
{
    TokenOutput o{out, maxLength};
    int32_t i = 0;
    if (source[0] == '"')
        i = ReadQuoted(source, '"', [&o](char c) { o.Put(c); });
    else
    {
        while (uint8_t(source[i]) > 0x20 && !(source[i] == '/' && source[i + 1] == '/'))
            o.Put(source[i++]);
    }
    o.Finish();
    return i;
}

int32_t ReadCharacterCode(const char* source, uint32_t& code)
{
    code = 0;
    if (source[0] != '\'')
        return 0;
    uint32_t value = 0;
    int32_t consumed = ReadQuoted(source, '\'', [&value](char c) { value = value << 8 | uint8_t(c); });
    code = value;
    return consumed;
}

} // namespace Vorn
