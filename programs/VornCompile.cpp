// vorn-compile: compiles an SVG or Morvel drawing into an album file and/or Morvel text.
#include "compiler/driver/CompilerDriver.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Vorn::SetFlushDenormalsToZero();
    return Vorn::RunCompiler(argc, argv, stdout);
}
