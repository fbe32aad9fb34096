/*
 * Helpers shared by the Morvel tests. One turns a document into the writer's text by collecting
 * the buffer's output in a string. One walks two structure trees side by side and reports the
 * first mismatch. One finds a structure by type in depth-first order.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "base/structure/ValueNode.h"
#include "compiler/morvel/MorvelTextBuffer.h"

#include <cstring>

namespace Vorn
{

namespace
{

// Buffer callback that never refuses: every chunk is appended to the std::string passed as user
// data.
bool AppendToString(const void* data, uint32_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), count);
    return true;
}

// The caller picks T from the node type; the casts are unchecked, so both nodes must hold values
// of T.
template <typename T>
bool SameValues(const StructureNode* a, const StructureNode* b)
{
    const auto* x = static_cast<const TypedValueNode<T>*>(a);
    const auto* y = static_cast<const TypedValueNode<T>*>(b);
    // Counts are compared first, so the loops below index both nodes within range.
    if (x->values.count != y->values.count || x->states.count != y->states.count)
        return false;
    for (int32_t i = 0; i < x->states.count; ++i)
    {
        if (x->states[i] != y->states[i])
            return false;
    }
    for (int32_t i = 0; i < x->values.count; ++i)
    {
        if constexpr (std::is_same_v<T, float>)
        {
            // Floats compare by bits: two equal NaN patterns match, while 0.0 and -0.0 do not.
            if (std::memcmp(&x->values[i], &y->values[i], sizeof(float)) != 0)
                return false;
        }
        else if (!(x->values[i] == y->values[i]))
        {
            return false;
        }
    }
    return true;
}

// Four bytes, high byte first: 'grup' gives "grup".
std::string CodeText(uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((code >> shift) & 255);
    return text;
}

} // namespace

std::string WriteMorvelText(MorvelDocument& document)
{
    std::string text;
    {
        // The buffer lives in its own scope, so it is gone, and has passed on its pending bytes,
        // before the text is returned.
        MorvelTextBuffer buffer(AppendToString, &text);
        WriteMorvelFile(&document, buffer);
    }
    return text;
}

bool TreesEqual(const StructureNode* a, const StructureNode* b, std::string* difference)
{
    if (a->type != b->type || a->baseType != b->baseType || !(a->name == b->name))
    {
        *difference = "structure " + CodeText(a->type) + " against " + CodeText(b->type);
        return false;
    }
    if (a->baseType == kBaseTypePrimitive)
    {
        const ValueNode* x = static_cast<const ValueNode*>(a);
        const ValueNode* y = static_cast<const ValueNode*>(b);
        bool same = x->arraySize == y->arraySize && x->stateFlag == y->stateFlag;
        switch (a->type)
        {
        case kValueFloat:
            same = same && SameValues<float>(a, b);
            break;
        case kValueUInt8:
            same = same && SameValues<uint8_t>(a, b);
            break;
        case kValueUInt32:
            same = same && SameValues<uint32_t>(a, b);
            break;
        case kValueString:
            same = same && SameValues<InlineString>(a, b);
            break;
        // Other primitive types are compared only by array size and state flag.
        default:
            break;
        }
        if (!same)
        {
            *difference = "data " + CodeText(a->type);
            return false;
        }
    }
    const StructureNode* x = a->GetFirstChild();
    const StructureNode* y = b->GetFirstChild();
    for (; x && y; x = x->GetNextSibling(), y = y->GetNextSibling())
    {
        if (!TreesEqual(x, y, difference))
            return false;
    }
    // One child list ran out before the other.
    if (x || y)
    {
        *difference = "child count in " + CodeText(a->type);
        return false;
    }
    return true;
}

StructureNode* FindStructure(MorvelDocument& document, uint32_t type, int32_t skip)
{
    for (TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
    {
        StructureNode* structure = static_cast<StructureNode*>(node);
        // skip counts down only on matches, since && skips the decrement otherwise: skip = 1
        // returns the second structure of that type.
        if (structure->type == type && skip-- == 0)
            return structure;
    }
    return nullptr;
}

} // namespace Vorn
