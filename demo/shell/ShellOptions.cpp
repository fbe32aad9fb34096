/*
 * Accepts no arguments or exactly "--data DIR", handing back DIR as a pointer into argv; any other
 * count or first argument prints the usage text to stderr and returns false.
 */
#include "demo/shell/ShellOptions.h"

#include <cstdio>
#include <cstring>

namespace Vorn
{

bool ReadShellOptions(int argc, char** argv, const char** dataFolder)
{
    *dataFolder = nullptr;
    if (argc == 1)
        return true;
    if (argc == 3 && std::strcmp(argv[1], "--data") == 0)
    {
        *dataFolder = argv[2];
        return true;
    }
    std::fprintf(stderr, "usage: %s [--data DIR]\n"
                         "  DIR holds Fonts/, Albums/ and story.txt (default: the working directory)\n", argv[0]);
    return false;
}

} // namespace Vorn
