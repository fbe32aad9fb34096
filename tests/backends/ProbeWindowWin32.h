#pragma once
// The screen-sized popup window of the Windows probe programs (no border, so the client area is
// the screen, as in the viewer).
#include <windows.h>

#include <cstdint>

namespace Vorn::Test
{

inline HWND OpenProbeWindow(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, int32_t* width,
                            int32_t* height)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
    return CreateWindowExW(0, className, className, WS_POPUP | WS_VISIBLE, 0, 0, *width, *height, nullptr, nullptr,
                           instance, nullptr);
}

} // namespace Vorn::Test
