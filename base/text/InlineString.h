#pragma once
// InlineString: an owning NUL-terminated byte text kept in a 16-byte buffer inside the object
// while it fits (length, NUL included, of 16 or less) and in a heap block (new[]) otherwise.
//
// Heap sizes: a text of length L gets (L + 67) & ~63 bytes. A string on the heap that is
// assigned a length L keeps its block while capacity >= L >= capacity / 2; appends grow to
// max((N + 67) & ~63, capacity * 3 / 2) and never shrink. Text taken from the string's own
// buffer (s = s, s += s, s += s.GetText() + 1) is read before the old block is freed.
#include <cstdint>

namespace Vorn
{

class InlineString
{
public:
    static constexpr int32_t kInlineSize = 16;

    InlineString();
    InlineString(const InlineString& other);
    InlineString(InlineString&& other) noexcept;
    InlineString(const char* text);
    // The first min(maxLength, text length) bytes; a negative maxLength counts as 0.
    InlineString(const char* text, int32_t maxLength);
    // first followed by second.
    InlineString(const char* first, const char* second);
    // text followed by the decimal value.
    InlineString(int value, const char* text);
    InlineString(long value, const char* text);
    InlineString(long long value, const char* text);
    // The UTF-8 form of a NUL-terminated UTF-16 text (unpaired surrogates dropped).
    explicit InlineString(const uint16_t* text);
    // The decimal text of the value.
    explicit InlineString(int value);
    explicit InlineString(long value);
    explicit InlineString(long long value);
    // The FormatFloat text of the value.
    explicit InlineString(float value);
    ~InlineString();

    InlineString& operator=(const InlineString& other);
    InlineString& operator=(InlineString&& other) noexcept;
    InlineString& operator=(const char* text);
    InlineString& operator=(int value);
    InlineString& operator=(long value);
    InlineString& operator=(long long value);
    InlineString& operator=(float value);

    InlineString& operator+=(const InlineString& other);
    InlineString& operator+=(const char* text);
    InlineString& operator+=(char c);
    InlineString& operator+=(int value);
    InlineString& operator+=(long value);
    InlineString& operator+=(long long value);

    // Sets the length (NUL included) and makes room without keeping the text; the caller
    // writes the text and its NUL at GetData().
    void Allocate(int32_t length);
    // The first min(maxLength, text length) bytes of text.
    void Set(const char* text, int32_t maxLength);
    // Cuts or extends the text to textLength bytes and writes a NUL there; bytes past the old
    // end are not initialised. Below 1 the string becomes empty.
    void SetLength(int32_t textLength);
    // Frees the heap block; the string becomes empty.
    void Purge();

    // Appends up to count bytes, stopping at a NUL among them.
    void Append(const char* bytes, int32_t count);
    // Inserts count bytes before byte position (0 to the text length).
    void Insert(int32_t position, const char* bytes, int32_t count);
    // Removes min(count, text length - position) bytes at position.
    void Remove(int32_t position, int32_t count);

    void ToLower();
    void ToUpper();
    void ReplaceChar(char from, char to);
    // Rewrites the text with escape sequences for a quoted literal: mode 0 for string
    // literals, mode 1 for character literals. Other modes change nothing.
    void Escape(uint8_t mode);

    const char* GetText() const { return data; }
    char* GetData() { return data; }
    // Bytes including the NUL: 1 for an empty string.
    int32_t GetLength() const { return length; }
    int32_t GetTextLength() const { return length - 1; }
    // Bytes available at GetData(): kInlineSize while the inline buffer is used.
    int32_t GetCapacity() const { return capacity; }
    bool IsEmpty() const { return length <= 1; }
    bool IsInline() const { return data == inlineBuffer; }

    bool operator==(const InlineString& other) const;
    bool operator==(const char* text) const;

private:
    // Points data at a buffer for a text of newLength bytes by the inline, keep and exact
    // rules, without copying. Returns the heap block that was left, for the caller to free
    // once it has read what it needs from it (null when none).
    char* Fit(int32_t newLength);
    // Makes room for newLength bytes by the growth rule, copying the text over. Returns the
    // heap block that was left (null when none).
    char* Grow(int32_t newLength);
    void AssignBytes(const char* text, int32_t textLength);
    void AppendBytes(const char* bytes, int32_t count);
    void AssignInt64(int64_t value);
    void AppendInt64(int64_t value);
    void InitWithInt64(int64_t value, const char* text);
    void MakeEmpty();
    void FreeHeap();

    int32_t length;
    int32_t capacity;
    char* data;
    char inlineBuffer[kInlineSize];
};

} // namespace Vorn
