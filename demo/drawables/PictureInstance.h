#pragma once
// PictureInstance: one picture of a compiled album, its geometry written once from the album's
// picture, layer and mesh records, drawn with the album's textures.
#include "base/math/Matrix4.h"
#include "demo/BackendInterface.h"
#include "demo/resources/AlbumResource.h"

#include <cstdint>

namespace Vorn
{

class PictureInstance
{
public:
    // Picture pictureIndex of album (which gains one reference) at (x, y), scaled by scale
    // around its own origin, with the pixel shader of renderFlags. An index outside the album,
    // a picture without triangles or an album that is not loaded draws nothing.
    PictureInstance(AlbumResource* album, uint32_t pictureIndex, float x, float y, float scale, uint32_t renderFlags);
    // Releases the album, then the DrawState.
    ~PictureInstance();
    PictureInstance(const PictureInstance&) = delete;
    PictureInstance& operator=(const PictureInstance&) = delete;

    void Draw(const Matrix4& matrix, bool overlay);

    DrawState drawState;
    AlbumResource* album;
    Matrix4 model;
};

} // namespace Vorn
