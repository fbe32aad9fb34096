/*
 * Supplies the story page's text. LoadStoryText returns either a heap copy of story.txt, capped at
 * kMaxStoryBytes and cut at a word boundary, or the static built-in text, and FreeStoryText tells
 * the two apart by address. ReportStoryShownInPart remembers the last pair it printed, so repeated
 * calls with the same numbers stay silent.
 */
#include "demo/resources/StoryText.h"

#include "base/files/DiskFile.h"
#include "base/text/Utf8.h"

#include <cstdio>
#include <cstdlib>

namespace Vorn
{
namespace
{

// The array bound and the static_assert below tie this text to kBuiltInStoryLength, so any edit to
// the text must update that constant.
const char kBuiltInStory[kBuiltInStoryLength + 1] =
    "The lighthouse keeper kept a ledger of every ship that passed the point, written in a "
    "slow, careful hand. Most entries were short: a name, a flag, the hour and the weather. On "
    "winter nights, when the lamp turned and the wind pressed against the glass, he wrote "
    "longer notes in the margins, about the colour of the sea and the sound the rocks made when "
    "the tide went out.\n"
    "Years later his granddaughter found the ledgers in a chest below the stairs. The paper had "
    "gone brown at the edges and the ink had faded to the shade of weak tea, yet every letter "
    "could still be read. She sat on the bottom step with a lamp beside her and turned the "
    "pages one by one, following the ships as they came out of the fog and went back into it.\n"
    "She noticed that the handwriting changed over the years. In the early books the letters "
    "leaned forward as if they were in a hurry. Later they stood upright, wide and round, and "
    "in the last books they were small and close together, as though the keeper had wanted to "
    "save paper, or had simply run out of things to say about the weather.\n"
    "On one page, between a coal barge and a fishing boat, he had drawn the outline of the "
    "coast with a single unbroken line. The curves were smooth and sure. She traced them with a "
    "finger and thought about how many nights he must have looked at that shore before he could "
    "draw it without lifting the pen.\n"
    "She copied the drawing onto a fresh sheet, then onto another, each time a little larger, "
    "until the line filled the whole page and the small harbour at its centre was as wide as "
    "her hand. Enlarged, the line did not grow rough or blurred; it stayed as clean as it had "
    "been in the margin, because what he had drawn was not a picture of the coast but the shape "
    "of it.\n"
    "When she closed the last ledger it was almost morning. Outside, the lamp in the tower had "
    "been dark for many years, but the sea was still there, and the rocks, and the long grey "
    "line of the shore running north into the mists.";

static_assert(sizeof kBuiltInStory == kBuiltInStoryLength + 1);

// The last part-shown notice printed (-1: none yet).
int64_t gNoticeShownBytes = -1;
int64_t gNoticeFileBytes = -1;

// How many of the length bytes read from the start of a longer text to keep: up to the last
// line feed or space, so that no word is cut in two; without either, up to the last whole
// character.
int32_t CutStory(const char* text, int32_t length)
{
    // Scans back from the end so that the cut keeps as much text as possible. For "ab cd" with
    // length 5 it returns 3, keeping "ab ".
    for (int32_t i = length; i > 0; --i)
    {
        if (text[i - 1] == '\n' || text[i - 1] == ' ')
            return i;
    }
    if (length == 0)
        return 0;
    // Looks back at most four bytes for the first byte of the last character. If that character's
    // encoded size runs past length, the read cut it, so it is dropped; otherwise all length bytes
    // are kept.
    const int32_t last = length - FindPrevUtf8Start(text + length, length < 4 ? length : 4);
    return Utf8SequenceSize(text + last, 4) > length - last ? last : length;
}

} // namespace

const char* GetBuiltInStoryText()
{
    return kBuiltInStory;
}

const char* LoadStoryText(int64_t* fileBytes)
{
    if (fileBytes != nullptr)
        *fileBytes = kBuiltInStoryLength;
    DiskFile disk;
    if (disk.Open("story.txt", kDiskFileRead) != kDiskFileOkay)
        return kBuiltInStory;
    const int64_t size = disk.GetSize();
    // Only the part that can be shown is read, so a huge file costs no more than a long one.
    const int32_t readBytes = size > kMaxStoryBytes ? kMaxStoryBytes : int32_t(size);
    // The extra byte holds the NUL. A negative size skips the allocation and takes the error path
    // below.
    char* text = size >= 0 ? static_cast<char*>(std::malloc(size_t(readBytes) + 1)) : nullptr;
    if (text == nullptr || (readBytes != 0 && disk.Read(text, uint32_t(readBytes)) != kDiskFileOkay))
    {
        // Not fatal: the page still has a story to show.
        std::fprintf(stderr, "vorn-demo: cannot read story.txt; showing the built-in story\n");
        std::free(text);
        return kBuiltInStory;
    }
    // Only a file longer than kMaxStoryBytes is cut at a word; a shorter file keeps all readBytes.
    // For example, a 600 KiB file reads 524288 bytes and ends after the last space or line feed
    // within them.
    text[size > readBytes ? CutStory(text, readBytes) : readBytes] = '\0';
    if (fileBytes != nullptr)
        *fileBytes = size;
    return text;
}

void FreeStoryText(const char* text)
{
    // The comparison is by address, so only the built-in pointer that LoadStoryText returned is
    // left unfreed.
    if (text != kBuiltInStory)
        std::free(const_cast<char*>(text));
}

void ReportStoryShownInPart(int64_t shownBytes, int64_t fileBytes)
{
    // The starting values of -1 match no real byte count, so the first call always prints.
    if (shownBytes == gNoticeShownBytes && fileBytes == gNoticeFileBytes)
        return;
    gNoticeShownBytes = shownBytes;
    gNoticeFileBytes = fileBytes;
    std::fprintf(stderr, "vorn-demo: the story page shows only the first %lld of the %lld bytes of story.txt\n",
                 static_cast<long long>(shownBytes), static_cast<long long>(fileBytes));
}

} // namespace Vorn
