// Any byte string given to the SVG reader yields a refusal or a tree within the structure
// depth limit that resolves to a result code and writes as Morvel text, with no crash, no
// leak and no read outside the text. A picture that resolves becomes a glyph of a colour font
// that resolves and whose text reads back.
#include "base/StructureParser.h"
#include "base/TreeNode.h"
#include "compiler/FontFromPictures.h"
#include "compiler/MorvelDocument.h"
#include "compiler/MorvelTextBuffer.h"
#include "compiler/SvgReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

bool AppendText(const void* data, uint32_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), count);
    return true;
}

std::string MorvelText(Vorn::MorvelDocument& document)
{
    std::string text;
    {
        Vorn::MorvelTextBuffer buffer(AppendText, &text);
        WriteMorvelFile(&document, buffer);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorn;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    MorvelDocument document;
    SvgReader reader;
    bool read = reader.ReadDocument(text.data(), &document.root);
    for (const TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
    {
        if (node->GetDepth() > kMaxStructureDepth)
            std::abort();
    }
    if (read && document.Resolve() == kResultOkay)
    {
        (void)MorvelText(document);
        const PictureFile file = {"41.svg", &document};
        MorvelDocument font;
        if (BuildFontFromPictures(1, &file, &font, nullptr) != kResultOkay)
            std::abort();
        std::string written = MorvelText(font);
        MorvelDocument again;
        if (again.ParseText(written.c_str()) != kResultOkay || MorvelText(again) != written)
            std::abort();
    }
    return 0;
}
