/*
 * Keeps a NUL-terminated text either in inlineBuffer or in a heap block, with data pointing at
 * whichever holds it and capacity giving its size. length counts the NUL, so an empty text has
 * length 1. Fit and Grow hand back the old heap block instead of freeing it; the caller can still
 * copy from it and then frees it with delete[]. FreeHeap frees only a block other than
 * inlineBuffer. Numbers are formatted in place through FormatInt32, FormatInt64 and FormatFloat
 * into kNumberRoom bytes.
 */
#include "base/text/InlineString.h"

#include "base/text/FloatText.h"
#include "base/text/NumberText.h"
#include "base/text/Text.h"
#include "base/text/Utf8.h"

#include <cstring>

namespace Vorn
{

namespace
{

constexpr int32_t kNumberRoom = 64;

// Heap block for a text of the given length, NUL included.
inline int32_t ExactHeapSize(int32_t length)
{
    // Rounds length + 3 up to a multiple of 64, leaving at least 4 spare bytes: length 60 gets 64,
    // length 61 gets 128.
    return (length + 67) & ~63;
}

// Bytes before the NUL, looking at no more than maxLength of them.
inline int32_t BoundedLength(const char* text, int32_t maxLength)
{
    int32_t n = 0;
    while (n < maxLength && text[n])
        ++n;
    return n;
}

// Escape classes: 1 unchanged, 2 backslash and a letter, 4 backslash, x and two hex digits.
struct EscapeTable
{
    // Row 0 escapes controls, the quote and the backslash. Row 1 also puts a backslash before the
    // apostrophe and question mark and writes &, -, < and > as hex.
    uint8_t classes[2][128];

    constexpr EscapeTable() : classes()
    {
        for (int mode = 0; mode < 2; ++mode)
        {
            for (int c = 0; c < 128; ++c)
            {
                uint8_t k = 1;
                if ((c >= 0x01 && c <= 0x06) || (c >= 0x0E && c <= 0x1F) || c == 0x7F)
                    k = 4;
                if ((c >= 0x07 && c <= 0x0D) || c == '"' || c == '\\')
                    k = 2;
                if (mode == 1 && (c == '\'' || c == '?'))
                    k = 2;
                if (mode == 1 && (c == '&' || c == '-' || c == '<' || c == '>'))
                    k = 4;
                classes[mode][c] = k;
            }
        }
    }
};

constexpr EscapeTable kEscapeTable;

inline uint8_t EscapeClass(uint8_t mode, uint8_t c)
{
    // Bytes from 128 on, such as those of UTF-8 sequences, pass unchanged.
    return c < 128 ? kEscapeTable.classes[mode][c] : 1;
}

} // namespace

InlineString::InlineString()
{
    length = 1;
    capacity = kInlineSize;
    data = inlineBuffer;
    inlineBuffer[0] = 0;
}

InlineString::InlineString(const InlineString& other) : InlineString()
{
    if (other.IsEmpty())
        return;
    // A copy always takes a heap block, also for a text that would fit inline.
    capacity = ExactHeapSize(other.length);
    data = new char[capacity];
    length = other.length;
    std::memcpy(data, other.data, size_t(length));
}

InlineString::InlineString(InlineString&& other) noexcept
{
    length = other.length;
    capacity = other.capacity;
    // An inline text lives inside the object and must be copied, while a heap block is taken over.
    if (other.IsInline())
    {
        data = inlineBuffer;
        std::memcpy(inlineBuffer, other.inlineBuffer, kInlineSize);
        return;
    }
    data = other.data;
    // other.data is pointed at its own inlineBuffer first, so the FreeHeap inside MakeEmpty does
    // not free the block just taken.
    other.data = other.inlineBuffer;
    other.MakeEmpty();
}

InlineString::InlineString(const char* text) : InlineString()
{
    AssignBytes(text, TextLength(text));
}

InlineString::InlineString(const char* text, int32_t maxLength) : InlineString()
{
    AssignBytes(text, BoundedLength(text, maxLength));
}

InlineString::InlineString(const char* first, const char* second) : InlineString()
{
    int32_t firstLength = TextLength(first);
    int32_t secondLength = TextLength(second);
    // Fit sets length to both lengths plus the NUL; copying second together with its NUL completes
    // the text.
    Fit(firstLength + secondLength + 1);
    std::memcpy(data, first, size_t(firstLength));
    std::memcpy(data + firstLength, second, size_t(secondLength) + 1);
}

InlineString::InlineString(int value, const char* text) : InlineString()
{
    InitWithInt64(value, text);
}

InlineString::InlineString(long value, const char* text) : InlineString()
{
    InitWithInt64(value, text);
}

InlineString::InlineString(long long value, const char* text) : InlineString()
{
    InitWithInt64(value, text);
}

InlineString::InlineString(const uint16_t* text) : InlineString()
{
    int32_t bytes = Utf16ToUtf8Length(text);
    if (bytes == 0)
        return;
    Fit(bytes + 1);
    Utf16ToUtf8(text, data, bytes);
}

InlineString::InlineString(int value) : InlineString()
{
    // The digits go straight into inlineBuffer, limited to kInlineSize - 1 characters, and length
    // counts them plus the NUL.
    length = FormatInt32(value, inlineBuffer, kInlineSize - 1) + 1;
}

InlineString::InlineString(long value) : InlineString()
{
    // A 32-bit long takes the inline int path; otherwise a heap block of kNumberRoom bytes holds
    // the 64-bit text.
    if (sizeof(long) == sizeof(int32_t))
    {
        length = FormatInt32(int32_t(value), inlineBuffer, kInlineSize - 1) + 1;
        return;
    }
    capacity = kNumberRoom;
    data = new char[capacity];
    length = FormatInt64(value, data, kNumberRoom - 1) + 1;
}

InlineString::InlineString(long long value) : InlineString()
{
    capacity = kNumberRoom;
    data = new char[capacity];
    length = FormatInt64(value, data, kNumberRoom - 1) + 1;
}

InlineString::InlineString(float value) : InlineString()
{
    capacity = kNumberRoom;
    data = new char[capacity];
    length = FormatFloat(value, data, kNumberRoom - 1) + 1;
}

InlineString::~InlineString()
{
    FreeHeap();
}

InlineString& InlineString::operator=(const InlineString& other)
{
    if (&other != this)
        AssignBytes(other.data, other.length - 1);
    return *this;
}

InlineString& InlineString::operator=(InlineString&& other) noexcept
{
    if (&other == this)
        return *this;
    // Its own heap block is freed before the fields are overwritten.
    FreeHeap();
    length = other.length;
    capacity = other.capacity;
    if (other.IsInline())
    {
        data = inlineBuffer;
        std::memcpy(inlineBuffer, other.inlineBuffer, kInlineSize);
        return *this;
    }
    data = other.data;
    other.data = other.inlineBuffer;
    other.MakeEmpty();
    return *this;
}

InlineString& InlineString::operator=(const char* text)
{
    AssignBytes(text, TextLength(text));
    return *this;
}

InlineString& InlineString::operator=(int value)
{
    AssignInt64(value);
    return *this;
}

InlineString& InlineString::operator=(long value)
{
    AssignInt64(value);
    return *this;
}

InlineString& InlineString::operator=(long long value)
{
    AssignInt64(value);
    return *this;
}

InlineString& InlineString::operator=(float value)
{
    // Fit to kNumberRoom makes room for the number; the length Fit sets is then replaced by the
    // real one.
    delete[] Fit(kNumberRoom);
    length = FormatFloat(value, data, kNumberRoom - 1) + 1;
    return *this;
}

InlineString& InlineString::operator+=(const InlineString& other)
{
    AppendBytes(other.data, other.length - 1);
    return *this;
}

InlineString& InlineString::operator+=(const char* text)
{
    AppendBytes(text, TextLength(text));
    return *this;
}

InlineString& InlineString::operator+=(char c)
{
    // Grow keeps the text. For "ab" (length 3), 'c' goes to data[2] where the NUL was, a new NUL
    // goes to data[3], and length becomes 4.
    char* old = Grow(length + 1);
    data[length - 1] = c;
    data[length] = 0;
    ++length;
    delete[] old;
    return *this;
}

InlineString& InlineString::operator+=(int value)
{
    AppendInt64(value);
    return *this;
}

InlineString& InlineString::operator+=(long value)
{
    AppendInt64(value);
    return *this;
}

InlineString& InlineString::operator+=(long long value)
{
    AppendInt64(value);
    return *this;
}

void InlineString::Allocate(int32_t newLength)
{
    delete[] Fit(newLength);
}

void InlineString::Set(const char* text, int32_t maxLength)
{
    AssignBytes(text, BoundedLength(text, maxLength));
}

void InlineString::SetLength(int32_t textLength)
{
    if (textLength < 1)
    {
        MakeEmpty();
        return;
    }
    int32_t oldTextLength = length - 1;
    if (textLength == oldTextLength)
        return;
    int32_t kept = textLength < oldTextLength ? textLength : oldTextLength;
    const char* oldData = data;
    // Fit may switch buffers, so the kept bytes are copied from the old one, which is freed only
    // afterwards. When the text grows, bytes past the old text are left as they were and only the
    // NUL at textLength is written.
    char* old = Fit(textLength + 1);
    if (data != oldData)
        std::memmove(data, oldData, size_t(kept));
    data[textLength] = 0;
    delete[] old;
}

void InlineString::Purge()
{
    MakeEmpty();
}

void InlineString::Append(const char* bytes, int32_t count)
{
    if (count > 0)
        AppendBytes(bytes, BoundedLength(bytes, count));
}

void InlineString::Insert(int32_t position, const char* bytes, int32_t count)
{
    if (count <= 0)
        return;
    // Only the bytes before a NUL in bytes count. The position is clamped into the text, so -3
    // becomes 0 and anything past the end becomes the end.
    count = BoundedLength(bytes, count);
    if (count == 0)
        return;
    int32_t textLength = length - 1;
    position = position < 0 ? 0 : position > textLength ? textLength : position;
    int32_t newLength = length + count;
    if (newLength <= capacity)
    {
        // The tail moves together with its NUL, as length - position counts it.
        std::memmove(data + position + count, data + position, size_t(length - position));
        std::memmove(data + position, bytes, size_t(count));
        length = newLength;
        return;
    }
    // A new block is at least 1.5 times the old capacity, or the exact size when that is larger.
    int32_t grown = capacity + capacity / 2;
    int32_t exact = ExactHeapSize(newLength);
    int32_t newCapacity = exact > grown ? exact : grown;
    char* block = new char[newCapacity];
    std::memcpy(block, data, size_t(position));
    std::memcpy(block + position, bytes, size_t(count));
    std::memcpy(block + position + count, data + position, size_t(length - position));
    FreeHeap();
    data = block;
    capacity = newCapacity;
    length = newLength;
}

void InlineString::Remove(int32_t position, int32_t count)
{
    int32_t textLength = length - 1;
    if (position < 0 || position > textLength)
        return;
    // The count is cut to what follows position: removing 100 from position 2 of "hello" removes 3
    // and leaves "he".
    int32_t removed = textLength - position < count ? textLength - position : count;
    if (removed <= 0)
        return;
    std::memmove(data + position, data + position + removed, size_t(length - position - removed));
    length -= removed;
    // A heap text that now fits is moved back inline.
    if (!IsInline() && length <= kInlineSize)
    {
        std::memcpy(inlineBuffer, data, size_t(length));
        FreeHeap();
        data = inlineBuffer;
        capacity = kInlineSize;
    }
}

void InlineString::ToLower()
{
    for (int32_t i = 0; i < length - 1; ++i)
    {
        if (data[i] >= 'A' && data[i] <= 'Z')
            data[i] = char(data[i] + 32);
    }
}

void InlineString::ToUpper()
{
    for (int32_t i = 0; i < length - 1; ++i)
    {
        if (data[i] >= 'a' && data[i] <= 'z')
            data[i] = char(data[i] - 32);
    }
}

void InlineString::ReplaceChar(char from, char to)
{
    for (int32_t i = 0; i < length - 1; ++i)
    {
        if (data[i] == from)
            data[i] = to;
    }
}

void InlineString::Escape(uint8_t mode)
{
    if (mode > 1)
        return;
    int32_t outputBytes = 0;
    uint8_t largest = 1;
    // The class values are also output byte counts, so their sum is the escaped length, and the
    // largest one tells whether anything changes.
    for (int32_t i = 0; i < length - 1; ++i)
    {
        uint8_t k = EscapeClass(mode, uint8_t(data[i]));
        outputBytes += k;
        largest = k > largest ? k : largest;
    }
    if (largest == 1)
        return;

    // The escaped text is built apart from the current one and then replaces it, so the
    // source stays readable whichever buffer the result ends up in.
    static const char kHex[] = "0123456789ABCDEF";
    int32_t newLength = outputBytes + 1;
    char local[kInlineSize];
    char* block = newLength <= kInlineSize ? local : new char[ExactHeapSize(newLength)];
    int32_t o = 0;
    for (int32_t i = 0; i < length - 1; ++i)
    {
        uint8_t c = uint8_t(data[i]);
        switch (EscapeClass(mode, c))
        {
        case 2:
            block[o++] = '\\';
            // 0x07 to 0x0D map to a, b, t, n, v, f and r, so a newline (0x0A) becomes backslash n.
            // Other class-2 characters keep themselves after the backslash.
            block[o++] = c >= 0x07 && c <= 0x0D ? "abtnvfr"[c - 0x07] : char(c);
            break;
        case 4:
            block[o++] = '\\';
            block[o++] = 'x';
            // Uppercase hex: byte 0x1B becomes backslash, x, "1B".
            block[o++] = kHex[c >> 4];
            block[o++] = kHex[c & 15];
            break;
        default:
            block[o++] = char(c);
            break;
        }
    }
    block[o] = 0;
    FreeHeap();
    // A result that fits inline was built in local, and is copied into inlineBuffer only now that
    // the old text is no longer read.
    if (block == local)
    {
        std::memcpy(inlineBuffer, local, size_t(newLength));
        data = inlineBuffer;
        capacity = kInlineSize;
    }
    else
    {
        data = block;
        capacity = ExactHeapSize(newLength);
    }
    length = newLength;
}

bool InlineString::operator==(const InlineString& other) const
{
    // Lengths are compared first, so texts of different length fail without a scan.
    return length == other.length && TextEqual(data, other.data);
}

bool InlineString::operator==(const char* text) const
{
    return TextEqual(data, text);
}

char* InlineString::Fit(int32_t newLength)
{
    char* old = IsInline() ? nullptr : data;
    length = newLength;
    // A text that fits inline always moves to inlineBuffer, even from a heap block, which is
    // returned for freeing.
    if (newLength <= kInlineSize)
    {
        data = inlineBuffer;
        capacity = kInlineSize;
        return old;
    }
    // The heap block is kept, and nullptr returned, when the new length fits and uses at least
    // half of it. With capacity 256, 200 keeps the block, while 100 takes a new one when it is
    // above kInlineSize.
    if (old && capacity >= newLength && newLength >= capacity / 2)
        return nullptr;
    capacity = ExactHeapSize(newLength);
    data = new char[capacity];
    return old;
}

char* InlineString::Grow(int32_t newLength)
{
    // Unlike Fit, Grow keeps the text by copying length bytes with the NUL, and never shrinks.
    // Example: capacity 128 and newLength 150 give max(192, 192) = 192.
    if (newLength <= capacity)
        return nullptr;
    int32_t grown = capacity + capacity / 2;
    int32_t exact = ExactHeapSize(newLength);
    int32_t newCapacity = exact > grown ? exact : grown;
    char* block = new char[newCapacity];
    std::memcpy(block, data, size_t(length));
    char* old = IsInline() ? nullptr : data;
    data = block;
    capacity = newCapacity;
    return old;
}

void InlineString::AssignBytes(const char* text, int32_t textLength)
{
    // An empty or negative length empties the string and frees its heap block.
    if (textLength <= 0)
    {
        MakeEmpty();
        return;
    }
    char* old = Fit(textLength + 1);
    // memmove: the text may lie in the buffer being kept.
    std::memmove(data, text, size_t(textLength));
    data[textLength] = 0;
    delete[] old;
}

void InlineString::AppendBytes(const char* bytes, int32_t count)
{
    if (count <= 0)
        return;
    // The source may be this string's own text: Grow copies it over and the old block is
    // freed only after the append has read it.
    char* old = Grow(length + count);
    std::memmove(data + length - 1, bytes, size_t(count));
    length += count;
    data[length - 1] = 0;
    delete[] old;
}

void InlineString::AssignInt64(int64_t value)
{
    delete[] Fit(kNumberRoom);
    length = FormatInt64(value, data, kNumberRoom - 1) + 1;
}

void InlineString::AppendInt64(int64_t value)
{
    // kNumberRoom bytes are reserved in advance, since the digit count is known only after
    // FormatInt64 has written the digits.
    char* old = Grow(length + kNumberRoom);
    length += FormatInt64(value, data + length - 1, kNumberRoom - 1);
    delete[] old;
}

void InlineString::InitWithInt64(int64_t value, const char* text)
{
    int32_t textLength = TextLength(text);
    // Rounds textLength + 68 up to a multiple of 64, leaving room for the text, up to 63 digits
    // and the NUL.
    capacity = (textLength + 131) & ~63;
    data = new char[capacity];
    std::memcpy(data, text, size_t(textLength));
    length = textLength + FormatInt64(value, data + textLength, kNumberRoom - 1) + 1;
}

void InlineString::MakeEmpty()
{
    // FreeHeap must run before data is reset, since it tests data to decide what to free.
    FreeHeap();
    data = inlineBuffer;
    capacity = kInlineSize;
    length = 1;
    inlineBuffer[0] = 0;
}

void InlineString::FreeHeap()
{
    // data is not reset here, so each caller points it elsewhere before using it again.
    if (data != inlineBuffer)
        delete[] data;
}

} // namespace Vorn
