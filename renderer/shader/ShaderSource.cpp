/*
 * Builds shader source as arrays of pointers to static strings and joins them: a caller asks for
 * the pieces, sizes a buffer with SumPieceLengths, then fills it with ConcatPieces. Pixel variants
 * differ only in the #define lines placed ahead of the prologue, so the one shared body compiles
 * differently for each index.
 */
#include "renderer/shader/ShaderSource.h"

#include "renderer/shader/ShaderText.h"

#include <cstring>

namespace Vorn
{

int32_t GetVertexShaderPieces(int32_t /*vertexShaderIndex*/, const char** pieces, uint32_t options)
{
    int32_t count = 0;
    if (options & kShaderPrologue)
        pieces[count++] = kShaderPrologueText;
    pieces[count++] = kVertexFunctionsText;
    if (options & kShaderEntryPoints)
        pieces[count++] = kVertexEntryPointsText;
    return count;
}

int32_t GetPixelShaderPieces(int32_t pixelShaderIndex, const char** pieces, uint32_t options)
{
    static const char* const kOptionLines[6] = {
        "#define VORN_WEIGHT\n",
        "#define VORN_SUPER\n",
        "#define VORN_LINEAR\n",
        "#define VORN_STROKE\n",
        "#define VORN_GRADIENT\n",
        "#define VORN_EVENODD\n",
    };
    static const char* const kOutputLines[3] = {
        "#define VORN_MULTICOLOR\n",
        "#define VORN_COVERAGE\n",
        "#define VORN_INVERSE_COVERAGE\n",
    };
    int32_t count = 0;
    // Index bits 0-5 map in order onto the option lines, weight through even-odd; six option
    // lines, one output line and three texts give at most ten pieces.
    for (int32_t bit = 0; bit < 6; ++bit)
    {
        if (pixelShaderIndex & (1 << bit))
            pieces[count++] = kOptionLines[bit];
    }
    // Bits 6-7 pick the output form: index 0x85 (133) gives output 2, the coverage line, after the
    // weight and linear lines.
    int32_t output = (pixelShaderIndex >> 6) & 3;
    if (output != 0)
        pieces[count++] = kOutputLines[output - 1];
    if (options & kShaderPrologue)
        pieces[count++] = kShaderPrologueText;
    pieces[count++] = kPixelBodyText;
    if (options & kShaderEntryPoints)
        pieces[count++] = kPixelEntryPointsText;
    return count;
}

int32_t SumPieceLengths(int32_t count, const char* const* pieces)
{
    // Starts at one to leave room for the NUL that ConcatPieces writes after the last piece.
    size_t total = 1;
    for (int32_t i = 0; i < count; ++i)
        total += std::strlen(pieces[i]);
    return int32_t(total);
}

void ConcatPieces(int32_t count, const char* const* pieces, char* out)
{
    for (int32_t i = 0; i < count; ++i)
    {
        size_t length = std::strlen(pieces[i]);
        std::memcpy(out, pieces[i], length);
        out += length;
    }
    *out = 0;
}

} // namespace Vorn
