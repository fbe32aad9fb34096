#pragma once
// What the window system gives the portable OpenGL code: one file per build (GlContextWgl,
// GlContextGlx, GlContextEgl) defines these and GetGlProcAddress.
#include "backends/gl/BackendClasses.h"

namespace Vorn
{

// Creates an OpenGL 3.3 core context for the window (offscreen: without one), makes it current
// and turns off waiting for the vertical blank; fills deviceContext, glContext and window. False
// after ReportGlFailure, with nothing left behind.
[[nodiscard]] bool CreateGlContext(Renderer& renderer, void* moduleInstance, void* windowHandle);

// Binds what the frames draw into (once, after the entry points are loaded) and sets
// framebuffer and colorBuffer. False after ReportGlFailure; DestroyGlContext then
// releases what it made.
[[nodiscard]] bool PrepareGlTarget(Renderer& renderer);

// Shows the finished frame.
void PresentGlFrame(Renderer& renderer);

// Releases the target and the context and makes no context current.
void DestroyGlContext(Renderer& renderer);

} // namespace Vorn
