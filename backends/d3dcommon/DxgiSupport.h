#pragma once
// DXGI questions both Direct3D back ends ask.
struct IDXGIFactory1;

namespace Vorn
{

// True when the factory's outputs can present with tearing (variable refresh). Swap chains and
// presents ask for tearing only then: where it is missing, the request makes them fail.
bool TearingSupported(IDXGIFactory1* factory);

} // namespace Vorn
