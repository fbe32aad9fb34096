#pragma once
// The structure text parser's steps, as the document runs them. A text is a sequence of
// structures: an identifier, for value structures an optional "[size]" and "*", an optional
// "$name" or "%name", for other structures an optional "(properties)", then "{ content }".
#include "base/errors/ResultCode.h"

#include <cstdint>

namespace Vorn
{

class InlineString;
class StructureDocument;
class StructureNode;
class ValueNode;

// Deepest nesting of structures that a text may have (a top-level structure is at depth 1);
// a structure deeper than this fails with 'SYNT' at its identifier, so no input can exhaust
// the stack of the parser or of the resolve that follows it.
constexpr int32_t kMaxStructureDepth = 256;

// A new value node (plain new, arraySize 0, no states) of the data type that the identifier
// names exactly; null when it names none.
ValueNode* MakeValueNode(const InlineString& identifier);

// Parses structures into parent until the text ends or a "}" follows a structure.
[[nodiscard]] ResultCode ParseNodeList(StructureDocument* document, char** cursor, StructureNode* parent);
// Parses the properties after "(" up to, not including, the closing ")".
[[nodiscard]] ResultCode ParseProperties(StructureDocument* document, char** cursor, StructureNode* node);

} // namespace Vorn
