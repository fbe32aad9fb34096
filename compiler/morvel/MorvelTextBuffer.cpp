#include "compiler/morvel/MorvelTextBuffer.h"

#include "base/text/FloatText.h"
#include "base/text/InlineString.h"
#include "base/structure/LiteralReaders.h"
#include "base/text/NumberText.h"
#include "base/math/ScalarMath.h"
#include "base/text/Text.h"
#include "base/text/Utf8.h"

#include <cstdio>
#include <cstring>

namespace Vorn
{

MorvelTextBuffer::MorvelTextBuffer(MorvelWriteCallback callback, void* userDataIn)
    : writeCallback(callback), userData(userDataIn), bytes(new char[kBlockSize])
{
}

MorvelTextBuffer::~MorvelTextBuffer()
{
    if (length != 0)
        (void)writeCallback(bytes, length, userData);
    delete[] bytes;
}

bool MorvelTextBuffer::Flush()
{
    if (length == 0)
        return true;
    if (!writeCallback(bytes, length, userData))
        return false;
    length = 0;
    return true;
}

bool MorvelTextBuffer::Write(const void* data, uint32_t n)
{
    written += n;
    if (n >= kBlockSize)
    {
        if (!Flush())
            return false;
        return writeCallback(data, n, userData);
    }
    if (length + n < kBlockSize)
    {
        std::memcpy(bytes + length, data, n);
        length += n;
        return true;
    }
    if (!Flush())
        return false;
    std::memcpy(bytes, data, n);
    length = n;
    return true;
}

void MorvelTextBuffer::WriteText(const char* text)
{
    (void)Write(text, uint32_t(TextLength(text)));
}

void MorvelTextBuffer::PutChar(char c)
{
    ++written;
    if (length + 1 >= kBlockSize && !Flush())
        return;
    bytes[length++] = c;
}

void MorvelTextBuffer::WriteLine(const char* text, int32_t extraDepth, bool blankLine)
{
    static const char kTabs[16] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                   '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
    if (blankLine)
        PutChar('\n');
    for (int32_t tabs = depth + extraDepth; tabs > 0; tabs -= 16)
        (void)Write(kTabs, uint32_t(tabs < 16 ? tabs : 16));
    WriteText(text);
    blockStart = false;
}

void MorvelTextBuffer::OpenBlock()
{
    WriteLine("{\n", 0, false);
    blockStart = true;
    previousStructure = nullptr;
}

void MorvelTextBuffer::CloseBlock()
{
    WriteLine("}\n", 0, false);
}

// A byte that may stand inside a character literal as it is.
static bool IsPlainCodeByte(uint32_t byte)
{
    return byte >= 32 && byte <= 126 && byte != '\'' && byte != '\\';
}

void MorvelTextBuffer::WriteCode(uint32_t code)
{
    char text[16];
    if (IsPlainCodeByte(code >> 24) && IsPlainCodeByte((code >> 16) & 255) &&
        IsPlainCodeByte((code >> 8) & 255) && IsPlainCodeByte(code & 255))
    {
        text[0] = '\'';
        text[1] = char(code >> 24);
        text[2] = char(code >> 16);
        text[3] = char(code >> 8);
        text[4] = char(code);
        text[5] = '\'';
        (void)Write(text, 6);
        return;
    }
    (void)Write(text, uint32_t(FormatInt32(int32_t(code), text, 15)));
}

namespace
{

// Whether the text reads back as exactly x (any zero for zero and the subnormals, which the
// float text writes as zero).
bool ReadsBackAs(const char* text, float x)
{
    char* cursor = const_cast<char*>(text);
    float read = 0.0f;
    if (LexFloat(&cursor, &read) != kResultOkay || *cursor != 0)
        return false;
    return read == x || (read == 0.0f && x < kFloatMin && x > -kFloatMin);
}

// x with the given number of significant digits in the C library's %g form, its exponent
// without "+" and leading zeros (runtimes differ in those), into buffer (16 bytes).
int32_t FormatSignificantDigits(float x, int32_t digits, char* buffer)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.*g", int(digits), double(x));
    int32_t length = 0;
    for (const char* p = text; *p && length < 15; ++p)
    {
        buffer[length++] = *p;
        if (*p != 'e')
            continue;
        ++p;
        if (*p == '-')
            buffer[length++] = '-';
        if (*p == '-' || *p == '+')
            ++p;
        while (*p == '0' && p[1] != 0)
            ++p;
        --p;
    }
    buffer[length] = 0;
    return length;
}

} // namespace

int32_t FormatMorvelFloat(float x, char* buffer)
{
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    if ((bits & 0x7F800000) == 0x7F800000)
    {
        buffer[0] = '0';
        buffer[1] = 'x';
        FormatHex32(buffer + 2, bits);
        return 10;
    }
    int32_t length = FormatFloat(x, buffer, 15);
    if (ReadsBackAs(buffer, x))
        return length;
    // The short text's exponent form scales by powers of ten in float and may land on a
    // neighbouring float; then the fewest significant digits that read back exactly (nine
    // always do, in at most 15 characters).
    for (int32_t digits = 6;; ++digits)
    {
        length = FormatSignificantDigits(x, digits, buffer);
        if (digits == 9 || ReadsBackAs(buffer, x))
            return length;
    }
}

void MorvelTextBuffer::PutFloat(float x)
{
    char text[16];
    (void)Write(text, uint32_t(FormatMorvelFloat(x, text)));
}

void MorvelTextBuffer::PutInt32(int32_t value)
{
    char text[16];
    (void)Write(text, uint32_t(FormatInt32(value, text, 15)));
}

void MorvelTextBuffer::PutFloatList(const float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != 0)
            (void)Write(", ", 2);
        PutFloat(values[i]);
    }
}

void MorvelTextBuffer::PutPairList(const float* values, int32_t count)
{
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        WriteText(i == 0 ? "{" : "}, {");
        PutFloatList(values + i, 2);
    }
    if (count >= 2)
        PutChar('}');
}

void MorvelTextBuffer::PutEscapedRun(const char* text, int32_t count)
{
    if (count == 0)
        return;
    InlineString escaped(text, count);
    escaped.Escape(0);
    (void)Write(escaped.GetText(), uint32_t(escaped.GetTextLength()));
}

void MorvelTextBuffer::PutQuotedString(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    PutChar('"');
    // Runs of ASCII and whole UTF-8 sequences go through the string escapes; a byte that
    // starts no valid sequence is written as \xHH, since the string reader takes no such byte.
    const char* run = text;
    const char* p = text;
    while (*p)
    {
        if (uint8_t(*p) < 0x80)
        {
            ++p;
            continue;
        }
        int32_t size = ValidateUtf8(p);
        if (size >= 2)
        {
            p += size;
            continue;
        }
        PutEscapedRun(run, int32_t(p - run));
        char escape[4] = {'\\', 'x', kHex[uint8_t(*p) >> 4], kHex[uint8_t(*p) & 15]};
        (void)Write(escape, 4);
        run = ++p;
    }
    PutEscapedRun(run, int32_t(p - run));
    PutChar('"');
}

} // namespace Vorn
