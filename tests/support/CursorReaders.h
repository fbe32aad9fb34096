#pragma once
// Runs a cursor reader of the structure text lexer over a copy of a text.
#include "base/errors/ResultCode.h"

#include <cstdint>
#include <string>

namespace Vorn
{

// Returns the reader's code; consumed (when given) receives how far the cursor moved, also on
// failure.
template <typename Reader, typename T>
ResultCode RunCursorReader(Reader reader, const std::string& text, T* value, int32_t* consumed = nullptr)
{
    std::string copy = text;
    char* cursor = copy.data();
    ResultCode result = reader(&cursor, value);
    if (consumed)
        *consumed = int32_t(cursor - copy.data());
    return result;
}

} // namespace Vorn
