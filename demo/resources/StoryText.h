#pragma once
// The text of the story page: "story.txt" of the working directory, or a built-in text when the
// file cannot be opened.
#include <cstdint>

namespace Vorn
{

// Bytes of the built-in story text, without its NUL.
constexpr int32_t kBuiltInStoryLength = 1952;

// The story text, NUL-terminated. A file that opens but cannot be read whole is reported
// (ReportLoadFailure) and the built-in text is used. Free the result with FreeStoryText.
const char* LoadStoryText();

// Frees a text LoadStoryText returned (the built-in text is static and stays).
void FreeStoryText(const char* text);

// The built-in story text.
const char* GetBuiltInStoryText();

} // namespace Vorn
