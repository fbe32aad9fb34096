#pragma once
// The text of the story page: "story.txt" of the working directory, or a built-in text when the
// file cannot be opened.
#include <cstdint>

namespace Vorn
{

// Bytes of the built-in story text, without its NUL.
constexpr int32_t kBuiltInStoryLength = 1952;

// Most bytes of "story.txt" that are read: whatever the file's size, the story page's memory
// and build time stay bounded. A longer file is cut after the last line feed or space within
// its first kMaxStoryBytes bytes (without either, before its last incomplete character).
constexpr int32_t kMaxStoryBytes = 512 * 1024;

// The story text, NUL-terminated: "story.txt" up to kMaxStoryBytes, or the built-in text when
// the file cannot be opened. A file that opens but cannot be read is reported and the built-in
// text is used. fileBytes, when not null, receives the size of the text's source (the file's
// size, or the built-in text's length), so the caller can tell how much of it is shown. Free
// the result with FreeStoryText.
const char* LoadStoryText(int64_t* fileBytes = nullptr);

// Frees a text LoadStoryText returned (the built-in text is static and stays).
void FreeStoryText(const char* text);

// The built-in story text.
const char* GetBuiltInStoryText();

// Says on standard error that the story page shows only shownBytes of the fileBytes of
// "story.txt": one line, printed once for the same pair of numbers (a rebuilt scene that shows
// the same part of the same file says nothing new).
void ReportStoryShownInPart(int64_t shownBytes, int64_t fileBytes);

} // namespace Vorn
