// Self-check of the base library, the main job until the compiler and the viewer exist: runs a
// few of its operations and prints what they give, returning 1 when one disagrees.
#include "base/ResultCode.h"

#include <cstdio>
#include <cstring>

int main()
{
    int failures = 0;
    char text[5];
    Vorn::ResultCodeText('SYNT', text);
    std::printf("result code text: %s\n", text);
    failures += std::strcmp(text, "SYNT") != 0;
    std::printf(failures ? "vorn self-check: FAILED\n" : "vorn self-check: passed\n");
    return failures ? 1 : 0;
}
