#pragma once
// Format directive groups inside text: "{#" name(arguments); ... "}" changes the FormatState
// from that point of the text on. Groups count only when the text's first state has
// kFormatDirectives; each directive acts only when its permission bit is set.
#include "renderer/format/FormatState.h"

#include <cstdint>

namespace Vorn
{

// Parses the group whose "{" is at group, in a NUL-terminated text, into format. base is the
// state the whole text began with (what "reset" restores when base.resetFormat is null). ORs
// the kStyle* flags of the directives that acted into changes. Returns the bytes of the group:
// through its closing "}", or up to the NUL when it is not closed.
int32_t ParseFormatDirectives(const FormatState& base, const char* group, FormatState& format, uint32_t& changes);

// The same for a group that stands in a byte-counted text with remaining bytes from group on:
// reads nothing at or past the count, and a group that reaches the count ends there.
int32_t ParseFormatDirectivesN(const FormatState& base, const char* group, int32_t remaining, FormatState& format,
                               uint32_t& changes);

// result = base with every group of the text applied in order. length is the text's byte count
// with its top bit ignored (-1: up to the NUL); the text is NUL-terminated in any case.
void ApplyFormatDirectives(const FormatState& base, const char* text, int32_t length, FormatState& result);

} // namespace Vorn
