#include "demo/resources/StoryText.h"

#include "base/files/DiskFile.h"
#include "demo/resources/FileBuffer.h"

#include <cstdio>
#include <cstdlib>

namespace Vorn
{
namespace
{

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

} // namespace

const char* GetBuiltInStoryText()
{
    return kBuiltInStory;
}

const char* LoadStoryText()
{
    DiskFile disk;
    if (disk.Open("story.txt", kDiskFileRead) != kDiskFileOkay)
        return kBuiltInStory;
    const int64_t size = disk.GetSize();
    char* text = size >= 0 && size < kMaxViewerFileSize ? static_cast<char*>(std::malloc(size_t(size) + 1)) : nullptr;
    if (text == nullptr || (size != 0 && disk.Read(text, uint32_t(size)) != kDiskFileOkay))
    {
        // Not fatal: the page still has a story to show.
        std::fprintf(stderr, "vorn-demo: cannot read story.txt; showing the built-in story\n");
        std::free(text);
        return kBuiltInStory;
    }
    text[size] = '\0';
    return text;
}

void FreeStoryText(const char* text)
{
    if (text != kBuiltInStory)
        std::free(const_cast<char*>(text));
}

} // namespace Vorn
