/*
 * Owns the two textures the shaders sample: a curve texture of RGBA half or full floats and a band
 * texture of two unsigned 16-bit integers per texel, each with a single level. Create allocates
 * and uploads both and adds its elapsed time to the global renderer's textureSeconds. Bind puts
 * the curve texture on unit 0 and the band texture on unit 1. The destructor deletes both names;
 * names still 0 are ignored by glDeleteTextures.
 */
#include "backends/gl/BackendClasses.h"
#include "backends/gl/GlFunctions.h"

#include <chrono>

namespace Vorn
{

TextureSet::TextureSet() : curveTexture(0), bandTexture(0)
{
}

TextureSet::~TextureSet()
{
    GLuint textures[2] = {curveTexture, bandTexture};
    glDeleteTextures(2, textures);
}

void TextureSet::Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                        int32_t bandWidth, int32_t bandHeight, const void* bandTexels)
{
    const auto start = std::chrono::steady_clock::now();
    GLuint textures[2];
    glGenTextures(2, textures);
    curveTexture = textures[0];
    bandTexture = textures[1];
    // Texels of 16, 8 and 4 bytes fill every row to the default unpack alignment of 4.
    const bool floatTexels = curveFormat == 'FLT4';
    glBindTexture(GL_TEXTURE_2D, curveTexture);
    // Any format other than 'FLT4' is taken as half floats: RGBA32F from 16-byte texels, RGBA16F
    // from 8-byte ones.
    glTexImage2D(GL_TEXTURE_2D, 0, floatTexels ? GL_RGBA32F : GL_RGBA16F, curveWidth, curveHeight, 0, GL_RGBA,
                 floatTexels ? GL_FLOAT : GL_HALF_FLOAT, curveTexels);
    // A maximum level of 0 makes level 0 alone complete, so no mipmaps are needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, bandTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16UI, bandWidth, bandHeight, 0, GL_RG_INTEGER, GL_UNSIGNED_SHORT, bandTexels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Integer textures are complete only with nearest filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // gRenderer must already point at the renderer when textures are created.
    gRenderer->textureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TextureSet::Bind()
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, curveTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bandTexture);
}

} // namespace Vorn
