/*
 * Copying, resetting and comparing of NodeReference values. Copying and assignment both reserve
 * room for the source's name count and then append each name, so the array grows at most once.
 * Equality needs the same flag, count and names in order.
 */
#include "base/structure/NodeReference.h"

#include <new>

namespace Vorn
{

NodeReference::NodeReference(const NodeReference& other) : global(other.global)
{
    names.Grow(other.names.count);
    for (const InlineString& name : other.names)
        names.Append(name);
}

NodeReference& NodeReference::operator=(const NodeReference& other)
{
    // Self-assignment is skipped because Reset would destroy the very names about to be copied.
    if (this != &other)
    {
        Reset(other.global);
        names.Grow(other.names.count);
        for (const InlineString& name : other.names)
            names.Append(name);
    }
    return *this;
}

void NodeReference::Reset(bool isGlobal)
{
    names.~InlineArray();
    new (&names) InlineArray<InlineString, 1>();
    global = isGlobal;
}

bool NodeReference::operator==(const NodeReference& other) const
{
    if (global != other.global || names.count != other.names.count)
        return false;
    for (int32_t i = 0; i < names.count; ++i)
    {
        if (!(names[i] == other.names[i]))
            return false;
    }
    return true;
}

} // namespace Vorn
