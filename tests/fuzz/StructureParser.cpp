// Any byte string given to the structure text parser yields either a result code with an empty
// tree and a known error line, or a tree whose every node is consistent, with no crash, no leak
// and no read outside the text.
#include "base/InlineString.h"
#include "base/StructureDocument.h"
#include "base/ValueNode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace Vorn;

// A structure with a property of every data type, and states for its float pairs.
struct FuzzShape : StructureNode
{
    bool flag = false;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    Half half{0};
    float f = 0;
    double d = 0;
    InlineString text;
    NodeReference reference;
    uint32_t typeCode = 0;
    ByteBuffer blob;

    FuzzShape() : StructureNode('shap') {}

    bool LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value) override
    {
        struct Property
        {
            const char* name;
            uint32_t type;
            void* storage;
        } properties[] = {
            {"b", kValueBool, &flag},      {"i8", kValueInt8, &i8},        {"i16", kValueInt16, &i16},
            {"i32", kValueInt32, &i32},    {"i64", kValueInt64, &i64},     {"u8", kValueUInt8, &u8},
            {"u16", kValueUInt16, &u16},   {"u32", kValueUInt32, &u32},    {"u64", kValueUInt64, &u64},
            {"h", kValueHalf, &half},      {"f", kValueFloat, &f},         {"d", kValueDouble, &d},
            {"s", kValueString, &text},    {"r", kValueReference, &reference}, {"t", kValueType, &typeCode},
            {"z", kValueBase64, &blob},    {"x", 'XXXX', &u32},
        };
        for (const Property& p : properties)
        {
            if (identifier == p.name)
            {
                *type = p.type;
                *value = p.storage;
                return true;
            }
        }
        return false;
    }

    bool AcceptChild(StructureDocument*, StructureNode* child) override { return child->type != 'refu'; }

    bool LookupDataState(const InlineString& identifier, uint32_t* state) override
    {
        if (identifier.GetTextLength() != 1)
            return false;
        *state = uint32_t(identifier.GetText()[0]);
        return true;
    }
};

struct FuzzDocument : StructureDocument
{
    StructureNode* MakeNode(const InlineString& identifier) override
    {
        if (identifier == "S")
            return new FuzzShape;
        if (identifier == "G")
            return new StructureNode('grup');
        if (identifier == "R")
            return new StructureNode('refu');
        return nullptr;
    }
};

void CheckTree(const StructureNode& root)
{
    for (const TreeNode* node = root.firstChild; node; node = root.NextInSubtree(node))
    {
        const StructureNode* structure = static_cast<const StructureNode*>(node);
        bool linked = node->parent && (node->prev ? node->prev->next == node : node->parent->firstChild == node) &&
                      (node->next ? node->next->prev == node : node->parent->lastChild == node);
        if (!linked || structure->type == kUnknownStructureType || node->GetDepth() > 256)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    FuzzDocument document;
    ResultCode result = document.ParseText(text.data());
    if (result != kResultOkay)
    {
        if (document.root.firstChild || document.globalNames.root || document.errorLine < 1)
            std::abort();
    }
    CheckTree(document.root);
    // A second parse into the same document replaces the first tree.
    if (document.ParseTextOnly("G $a { S (s = \"x\") { f[2]* { A {1, 2} } } }") != kResultOkay)
        std::abort();
    CheckTree(document.root);
    return 0;
}
