#pragma once
// Reading and writing whole Morvel texts in the compiler tests.
#include "compiler/morvel/MorvelDocument.h"

#include <string>

namespace Vorn
{

// The document as the Morvel writer writes it.
std::string WriteMorvelText(MorvelDocument& document);

// Whether two trees hold the same structures and data in the same order: types, base types,
// names, array sizes, state flags, values and states (float values compared bit for bit).
bool TreesEqual(const StructureNode* a, const StructureNode* b, std::string* difference);

// The first structure of the given type in the document, in depth-first order; null if none.
StructureNode* FindStructure(MorvelDocument& document, uint32_t type, int32_t skip = 0);

} // namespace Vorn
