/*
 * Turns result codes into the compiler's message texts and into printable four-character tags.
 */
#include "base/errors/ResultCode.h"

namespace Vorn
{

const char* ResultMessage(ResultCode code)
{
    switch (code)
    {
#define VORN_RESULT_MESSAGE(name, value, message) \
    case value: \
        return message;
        VORN_RESULT_CODES(VORN_RESULT_MESSAGE)
#undef VORN_RESULT_MESSAGE
    }
    return "";
}

char* ResultCodeText(ResultCode code, char text[5])
{
    for (int i = 0; i < 4; ++i)
    {
        char c = char((code >> (24 - 8 * i)) & 0xFF);
        // A zero byte becomes '0', so kResultOkay prints as "0000".
        text[i] = c ? c : '0';
    }
    text[4] = 0;
    return text;
}

} // namespace Vorn
