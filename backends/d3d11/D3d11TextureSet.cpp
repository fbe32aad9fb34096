// The Direct3D 11 TextureSet: the curve and band textures, immutable, made with their texels.
#include <d3d11.h>

#include "backends/d3d11/BackendClasses.h"

namespace Vorn
{

namespace
{

// Empty sizes or missing texels fail before the device is called. Immutable textures must get all
// their data at creation and can never be written again.
bool CreateTexture(ID3D11Device* device, int32_t width, int32_t height, DXGI_FORMAT format, UINT texelSize,
                   const void* texels, ID3D11Texture2D** texture, ID3D11ShaderResourceView** view)
{
    if (width <= 0 || height <= 0 || texels == nullptr)
        return false;
    D3D11_TEXTURE2D_DESC description = {};
    description.Width = UINT(width);
    description.Height = UINT(height);
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.Format = format;
    description.SampleDesc.Count = 1;
    description.Usage = D3D11_USAGE_IMMUTABLE;
    description.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // Rows are packed tightly, so the row pitch is width × texel size: a 512-wide half-float curve
    // texture has 4,096-byte rows. The slice pitch is unused for a 2D texture.
    const D3D11_SUBRESOURCE_DATA data = {texels, UINT(width) * texelSize, 0};
    if (FAILED(device->CreateTexture2D(&description, &data, texture)))
        return false;
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDescription = {};
    viewDescription.Format = format;
    viewDescription.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    viewDescription.Texture2D.MostDetailedMip = 0;
    viewDescription.Texture2D.MipLevels = 1;
    return SUCCEEDED(device->CreateShaderResourceView(*texture, &viewDescription, view));
}

} // namespace

TextureSet::TextureSet() : curveTexture(nullptr), bandTexture(nullptr), curveView(nullptr), bandView(nullptr)
{
}

TextureSet::~TextureSet()
{
    // Views are released before the textures they were made from.
    ReleaseObject(bandView, nullptr);
    ReleaseObject(bandTexture, nullptr);
    ReleaseObject(curveView, nullptr);
    ReleaseObject(curveTexture, nullptr);
}

void TextureSet::Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                        int32_t bandWidth, int32_t bandHeight, const void* bandTexels)
{
    Renderer* renderer = gRenderer;
    // 'FLT4' is a multicharacter literal compared as an integer; any other format selects half
    // floats.
    const bool floats = curveFormat == 'FLT4';
    // The band texture is made only when the curve texture succeeded.
    const bool made =
        CreateTexture(renderer->device, curveWidth, curveHeight,
                      floats ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_R16G16B16A16_FLOAT, floats ? 16 : 8,
                      curveTexels, &curveTexture, &curveView) &&
        CreateTexture(renderer->device, bandWidth, bandHeight, DXGI_FORMAT_R16G16_UINT, 4, bandTexels, &bandTexture,
                      &bandView);
    if (!made)
    {
        // Drawn without textures, the glyphs read zeros and show nothing.
        ReleaseObject(bandView, nullptr);
        ReleaseObject(bandTexture, nullptr);
        ReleaseObject(curveView, nullptr);
        ReleaseObject(curveTexture, nullptr);
        // Reported once per Renderer, however many texture sets fail.
        renderer->ReportOnce(kReportTextureFailure, "curve or band textures could not be made; what they hold is not drawn");
    }
}

void TextureSet::Bind()
{
    // Both views are set in one call; after a failed Create they are null and are bound as they
    // are.
    ID3D11ShaderResourceView* views[2] = {curveView, bandView};
    gRenderer->context->PSSetShaderResources(0, 2, views);
}

} // namespace Vorn
