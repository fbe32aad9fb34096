#pragma once
// What every drawable does the same way: its model translation, its pipeline from render flags,
// and the draw of a single-slot drawable (pictures and shapes).
#include "base/math/Matrix4.h"
#include "demo/BackendInterface.h"

#include <cstdint>

namespace Vorn
{

// The translation (x, y, 0).
Matrix4 MakeModelMatrix(float x, float y);

// DrawState::BuildPipeline with the shader indices of renderFlags.
void BuildDrawablePipeline(DrawState& drawState, uint32_t geometryType, uint32_t renderFlags);

// Binds the pipeline with matrix x model, then textures (null: none to bind) and draws slot 0;
// with overlay the wireframe pass follows, which reads no texture and binds none.
void DrawSingleSlot(DrawState& drawState, const Matrix4& model, TextureSet* textures, uint32_t geometryType,
                    const Matrix4& matrix, bool overlay);

} // namespace Vorn
