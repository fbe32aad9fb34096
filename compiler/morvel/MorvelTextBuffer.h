#pragma once
// The buffered text sink every Morvel structure writes through: text gathers in one 64 KiB
// block and goes to the write callback in pieces below 64 KiB. A refused callback drops the
// bytes being written; later writes try again.
#include <cstdint>

namespace Vorn
{

class StructureNode;

// Receives count bytes of text; false means the bytes were not taken.
using MorvelWriteCallback = bool (*)(const void* data, uint32_t count, void* userData);

class MorvelTextBuffer
{
public:
    static constexpr uint32_t kBlockSize = 65536;

    MorvelWriteCallback writeCallback;
    void* userData;      // passed to every callback call
    char* bytes;         // kBlockSize bytes of pending text
    uint32_t length = 0; // pending bytes, always below kBlockSize
    int32_t depth = 0;   // indentation depth of the structure being written
    bool blockStart = true; // nothing written since the last "{" line (or the file header)
    uint64_t written = 0;   // bytes handed to Write and PutChar so far, taken or not
    // The structure written last at the current depth (one that wrote nothing does not count);
    // null at a block start. Rules such as "no empty line between two Metrics" look here rather
    // than at the tree, where a sibling that writes nothing would change the text read back.
    const StructureNode* previousStructure = nullptr;

    MorvelTextBuffer(MorvelWriteCallback callback, void* userDataIn);
    // Hands the pending bytes to the callback (its answer is not looked at), frees the block.
    ~MorvelTextBuffer();
    MorvelTextBuffer(const MorvelTextBuffer&) = delete;
    MorvelTextBuffer& operator=(const MorvelTextBuffer&) = delete;

    // Appends n bytes; false when the callback refused them.
    [[nodiscard]] bool Write(const void* data, uint32_t n);
    // Appends a NUL-terminated text. Like PutChar, it reports nothing: the buffer has no
    // error state, and a refused piece is simply lost.
    void WriteText(const char* text);
    void PutChar(char c);
    // An optional newline (an empty line when the last line was complete), depth + extraDepth
    // tabs, then the text.
    void WriteLine(const char* text, int32_t extraDepth, bool blankLine);
    // "{" and "}" on lines of their own at the buffer's depth.
    void OpenBlock();
    void CloseBlock();
    // Whether a structure starting here follows other lines of its block, which is when the
    // classes put an empty line before it. Deciding by what was written, not by the siblings
    // in the tree (data children are written before or after the child structures), keeps
    // written text the same when it is read and written again.
    bool FollowsContent() const { return !blockStart; }
    // 'abcd' when the four bytes are printable and need no escape, else the signed decimal.
    void WriteCode(uint32_t code);
    // The shared float text, or where that would read back as another float the shortest
    // decimal that reads back exactly; non-finite values as their raw bits ("0x7F800000"),
    // which the float literal reader takes back unchanged.
    void PutFloat(float x);
    void PutInt32(int32_t value);
    // The values separated by ", ".
    void PutFloatList(const float* values, int32_t count);
    // The values as count / 2 pairs: "{x0, y0}, {x1, y1}".
    void PutPairList(const float* values, int32_t count);
    // The text between double quotes, with quotes, backslashes and control bytes escaped.
    void PutQuotedString(const char* text);
    // Hands the pending bytes to the callback; false (and the bytes kept) when refused.
    [[nodiscard]] bool Flush();

private:
    // count bytes of text with the string escapes applied.
    void PutEscapedRun(const char* text, int32_t count);
};

// The shared float text of the Morvel writer into buffer (16 bytes); returns its length.
int32_t FormatMorvelFloat(float x, char* buffer);

} // namespace Vorn
