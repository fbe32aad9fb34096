#include "backends/gl/GlFunctions.h"

#include <cstdio>

namespace Vorn
{

#define VORN_DEFINE_GL_FUNCTION(type, name) type name = nullptr;
VORN_GL_FUNCTIONS(VORN_DEFINE_GL_FUNCTION)
#undef VORN_DEFINE_GL_FUNCTION

bool LoadGlFunctions()
{
    // A missing entry point would be called through null at the first frame, so it stops the
    // start instead.
#define VORN_LOAD_GL_FUNCTION(type, name)                                     \
    name = reinterpret_cast<type>(GetGlProcAddress(#name));                   \
    if (!name)                                                                \
    {                                                                         \
        ReportGlFailure("the driver has no entry point", #name);              \
        return false;                                                         \
    }
    VORN_GL_FUNCTIONS(VORN_LOAD_GL_FUNCTION)
#undef VORN_LOAD_GL_FUNCTION
    return true;
}

void ReportGlFailure(const char* what, const char* detail)
{
    if (detail)
        std::fprintf(stderr, "OpenGL: %s: %s\n", what, detail);
    else
        std::fprintf(stderr, "OpenGL: %s\n", what);
}

} // namespace Vorn
