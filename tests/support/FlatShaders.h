#pragma once
// Flat stand-ins for the scene's shaders, for test programs that drive a back end through a
// shader compiler too weak for the real text (wine's HLSL compiler) and for the OpenGL pictures
// they are compared with. The vertex shader takes the real vertex format (five four-component
// attributes, stride 68) and the real 18 constants, and places each vertex with the same matrix
// as the real vertex shader, without the half-pixel dilation; the pixel shader outputs the vertex
// colour, so every drawable draws its bounding polygons flat.
//
// The HLSL stays within what wine's compiler takes: straight-line code, no calls of own
// functions, no conditional operator, no unsigned suffixes.
namespace Vorn::Test
{

extern const char kFlatVertexHlsl[];
extern const char kFlatPixelHlsl[];
// The wireframe overlay's plain green, written as wine's compiler takes it (no "main(void)").
extern const char kFlatOverlayHlsl[];
// The same two shaders in GLSL 3.30 for the OpenGL back end.
extern const char kFlatVertexGlsl[];
extern const char kFlatPixelGlsl[];

} // namespace Vorn::Test
