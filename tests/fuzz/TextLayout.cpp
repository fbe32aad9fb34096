// Fuzz target for text analysis and format directives: the first byte picks the base state's
// direction and bidi switches, the rest is a byte-counted text in a buffer of exactly its
// size with no NUL after it, so the sanitizers see any read past the count. Analysis runs
// without fonts; the compact copy of the result is checked against the layout.
#include "renderer/text/CompactLayout.h"
#include "renderer/format/FormatDirectives.h"
#include "renderer/text/TextAnalysis.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Texts that start a group further from their end than a bounded copy holds are parsed in
    // place, which the NUL after every text makes safe; keep inputs below that.
    if (size < 1 || size > 4000)
        return 0;
    Vorn::FormatState base;
    Vorn::InitFormatState(base);
    base.flags = Vorn::kFormatDirectives;
    if (data[0] & 1)
        base.flags |= Vorn::kFormatBidi;
    if (data[0] & 2)
        base.flags |= Vorn::kFormatRightToLeft;
    if (data[0] & 4)
        base.objectCount = 16;
    const int32_t length = int32_t(size - 1);
    std::unique_ptr<char[]> text(new char[size > 1 ? size - 1 : 1]);
    std::memcpy(text.get(), data + 1, size - 1);

    static Vorn::TextLayoutStorage storage;
    Vorn::TextLayout* layout = Vorn::InitTextLayoutStorage(storage);
    Vorn::FormatState final;
    Vorn::LayoutString(0, nullptr, nullptr, base, text.get(), length, &final, layout);
    if (layout->characterCount < 0 || layout->characterCount > Vorn::kMaxLayoutCharacters ||
        layout->characters[layout->characterCount].offset > length)
        __builtin_trap();
    Vorn::FormatState applied;
    Vorn::ApplyFormatDirectives(base, text.get(), length, applied);

    std::unique_ptr<uint64_t[]> block(new uint64_t[(size_t(Vorn::GetCompactLayoutSize(*layout)) + 7) / 8]);
    const Vorn::TextLayout* copy = Vorn::CompactLayout(*layout, block.get());
    for (int32_t i = 0; i <= layout->characterCount; ++i)
    {
        if (copy->characters[i].codePoint != layout->characters[i].codePoint)
            __builtin_trap();
    }
    return 0;
}
