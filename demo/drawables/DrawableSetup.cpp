/*
 * Shared drawable helpers: a model matrix that only translates, a pipeline built from the shader
 * pair that the render flags select, and the draw of slot 0 in one pass, or two with the overlay.
 */
#include "demo/drawables/DrawableSetup.h"

#include "renderer/shader/RenderFlags.h"

namespace Vorn
{

Matrix4 MakeModelMatrix(float x, float y)
{
    return Matrix4(1.0f, 0.0f, 0.0f, x, 0.0f, 1.0f, 0.0f, y, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void BuildDrawablePipeline(DrawState& drawState, uint32_t geometryType, uint32_t renderFlags)
{
    int32_t vertexShader = 0;
    int32_t pixelShader = 0;
    // GetShaderIndices fills signed indices, which are cast to unsigned for BuildPipeline.
    GetShaderIndices(renderFlags, &vertexShader, &pixelShader);
    drawState.BuildPipeline(geometryType, uint32_t(vertexShader), uint32_t(pixelShader), renderFlags);
}

void DrawSingleSlot(DrawState& drawState, const Matrix4& model, TextureSet* textures, uint32_t geometryType,
                    const Matrix4& matrix, bool overlay)
{
    // The product is computed once and used by both the textured pass and the wireframe pass, so
    // both draw with the same transform.
    const Matrix4 m = matrix * model;
    drawState.BindPipeline(m);
    if (textures != nullptr)
        textures->Bind();
    drawState.Draw(0, geometryType, false);
    if (!overlay)
        return;
    drawState.BindOverlayPipeline(m);
    drawState.Draw(0, geometryType, true);
}

} // namespace Vorn
