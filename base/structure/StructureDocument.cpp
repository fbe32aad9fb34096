#include "base/structure/StructureDocument.h"

#include "base/structure/LiteralReaders.h"
#include "base/structure/NodeReference.h"
#include "base/structure/StructureParser.h"

#include <cstdint>

namespace Vorn
{

namespace
{

// 1 + the line feeds between the start of the text and position. The count stops at the text's
// NUL, so a position that lies outside the text cannot lead the count astray.
int32_t LineAt(const char* text, const char* position)
{
    int32_t line = 1;
    for (const char* p = text; uintptr_t(p) < uintptr_t(position) && *p; ++p)
        line += *p == '\n';
    return line;
}

} // namespace

StructureDocument::~StructureDocument()
{
    globalNames.RemoveAll();
}

StructureNode* StructureDocument::MakeNode(const InlineString&)
{
    return nullptr;
}

bool StructureDocument::AcceptTopLevel(StructureNode*)
{
    return true;
}

ResultCode StructureDocument::Resolve()
{
    return root.Resolve(this);
}

ResultCode StructureDocument::ParseTextOnly(const char* text)
{
    root.DeleteChildren();
    errorNode = nullptr;
    errorLine = 0;

    char* cursor = const_cast<char*>(text);
    cursor += LexSpaceLength(cursor);
    ResultCode result = kResultOkay;
    if (*cursor)
    {
        result = ParseNodeList(this, &cursor, &root);
        // A "}" ended the list at the top level.
        if (result == kResultOkay && *cursor)
            result = kResultSyntaxError;
    }
    if (result != kResultOkay)
    {
        root.DeleteChildren();
        errorLine = LineAt(text, cursor);
    }
    return result;
}

ResultCode StructureDocument::ParseText(const char* text)
{
    VORN_RETURN_IF_ERROR(ParseTextOnly(text));
    ResultCode result = Resolve();
    if (result != kResultOkay && errorNode && errorNode->textPosition)
        errorLine = LineAt(text, errorNode->textPosition);
    return result;
}

StructureNode* StructureDocument::FindGlobalNode(const NodeReference& reference) const
{
    if (!reference.global || reference.names.count == 0)
        return nullptr;
    StructureNode* node = FindNamedStructure(globalNames, reference.names[0].GetText());
    if (!node || reference.names.count == 1)
        return node;
    return node->FindLocalNode(reference, 1);
}

} // namespace Vorn
