#pragma once
// The three classes the demo draws through: Renderer (device, frames, GPU timer), DrawState (the
// pipeline and buffers of one drawable) and TextureSet (the curve and band textures of one font,
// album or shape). They are plain classes with no virtual operations and no common base; the
// back end is picked when a program is built. Every demo library is compiled with
// VORN_BACKEND_HEADER naming one back end's BackendClasses.h (or the tests' recording back end),
// which declares the three classes in namespace Vorn.
#ifndef VORN_BACKEND_HEADER
#error "VORN_BACKEND_HEADER must name the back end's class header (see vorn_demo_library)"
#endif
#include VORN_BACKEND_HEADER

#include "base/math/Matrix4.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>
#include <type_traits>

namespace Vorn
{

// The program's one Renderer. Defined by the back end's library; the shell sets it right after
// constructing the Renderer and before Renderer::Init, and every DrawState and TextureSet
// operation reaches the device through it.
extern Renderer* gRenderer;

// What the demo reads of the back end besides the operations: a back end whose public fields
// drift from these types stops the build here rather than misbehaving at run time.
static_assert(std::is_same_v<decltype(Renderer::width), int32_t>);
static_assert(std::is_same_v<decltype(Renderer::height), int32_t>);
static_assert(std::is_same_v<decltype(Renderer::fillRectangleSupported), bool>);
static_assert(std::is_same_v<decltype(Renderer::frameCounter), uint64_t>);
static_assert(std::is_same_v<decltype(DrawState::vertexCount), uint32_t[8]>);
static_assert(std::is_same_v<decltype(DrawState::indexCount), uint32_t[8]>);
static_assert(std::is_same_v<decltype(DrawState::firstIndex), uint32_t[8]>);

} // namespace Vorn
