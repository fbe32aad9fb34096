/*
 * Checks that a result code is a four-character constant whose text puts the top byte first, that
 * messages come from a table with an empty string for unknown codes, and that VORN_RETURN_IF_ERROR
 * returns early only on a failing code.
 */
#include "base/errors/ResultCode.h"

#include <gtest/gtest.h>

namespace Vorn
{
namespace
{

ResultCode FailWith(ResultCode code, int* reached)
{
    VORN_RETURN_IF_ERROR(code);
    *reached = 1;
    return kResultOkay;
}

TEST(ResultCode, FourCharactersTopByteFirst)
{
    char text[5];
    EXPECT_STREQ(ResultCodeText('SYNT', text), "SYNT");
    EXPECT_STREQ(ResultCodeText(0, text), "0000");
    EXPECT_EQ(ResultCode('SYNT'), (ResultCode('S') << 24) | ('Y' << 16) | ('N' << 8) | 'T');
}

TEST(ResultCode, MessagesComeFromTheTable)
{
    EXPECT_STREQ(ResultMessage(kResultOutOfMemory), "Out of memory.");
    EXPECT_STREQ(ResultMessage('ZZZZ'), "");
}

TEST(ResultCode, ReturnIfErrorPropagatesOnlyFailures)
{
    int reached = 0;
    EXPECT_EQ(FailWith('SYNT', &reached), ResultCode('SYNT'));
    // Still 0: the macro returned before the store was reached.
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(FailWith(kResultOkay, &reached), kResultOkay);
    EXPECT_EQ(reached, 1);
}

} // namespace
} // namespace Vorn
