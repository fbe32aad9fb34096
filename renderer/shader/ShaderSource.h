#pragma once
// The shader source, handed out as static pieces: one vertex shader and 256 pixel variants.
#include <cstdint>

namespace Vorn
{

// Options of the piece functions; every back end passes both.
enum : uint32_t
{
    kShaderPrologue = 1,      // the language prologue before the body
    kShaderEntryPoints = 2,   // the entry points after the body
};

enum : int32_t
{
    kMaxVertexShaderPieces = 3,
    kMaxPixelShaderPieces = 10,
};

// Stores the pieces of the vertex shader in pieces (room for kMaxVertexShaderPieces) and
// returns their count. The index is not read: there is one vertex shader.
int32_t GetVertexShaderPieces(int32_t vertexShaderIndex, const char** pieces, uint32_t options);

// Stores the pieces of pixel variant pixelShaderIndex (0-255) in pieces (room for
// kMaxPixelShaderPieces) and returns their count: its option lines, then the prologue, body
// and entry points.
int32_t GetPixelShaderPieces(int32_t pixelShaderIndex, const char** pieces, uint32_t options);

// The character count of all pieces plus one for the terminating NUL.
int32_t SumPieceLengths(int32_t count, const char* const* pieces);

// Copies the pieces one after another into out (SumPieceLengths characters) and ends it with
// a NUL.
void ConcatPieces(int32_t count, const char* const* pieces, char* out);

} // namespace Vorn
