#include "backends/d3dcommon/DxgiSupport.h"

#include <dxgi1_5.h>

namespace Vorn
{

bool TearingSupported(IDXGIFactory1* factory)
{
    // The question is only known to factories of DXGI 1.5 and later.
    IDXGIFactory5* factory5 = nullptr;
    if (FAILED(factory->QueryInterface(__uuidof(IDXGIFactory5), reinterpret_cast<void**>(&factory5))))
        return false;
    BOOL allowed = FALSE;
    const HRESULT result = factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed, sizeof(allowed));
    factory5->Release();
    return SUCCEEDED(result) && allowed;
}

} // namespace Vorn
