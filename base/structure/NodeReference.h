#pragma once
// NodeReference: the value of a reference in the structure text language, the name components
// of "$a%b%c" (or "%a%b") without their sigils.
#include "base/containers/InlineArray.h"
#include "base/text/InlineString.h"

namespace Vorn
{

struct NodeReference
{
    InlineArray<InlineString, 1> names; // in text order; none for the null reference
    bool global;                        // false when the first sigil is "%"

    explicit NodeReference(bool isGlobal = true) : global(isGlobal) {}
    // Copies name by name.
    NodeReference(const NodeReference& other);
    NodeReference& operator=(const NodeReference& other);

    // Drops the names and any heap storage of the name array, and sets the global flag.
    void Reset(bool isGlobal);

    // Same flag and the same names in the same order.
    bool operator==(const NodeReference& other) const;
};

} // namespace Vorn
