#pragma once
// The few DirectX Shader Compiler interfaces the Direct3D 12 back end calls, declared from the
// compiler's published interface (mingw-w64 ships no header for them). dxcompiler.dll is loaded
// at run time. Only the methods called here are declared; each stands in its place in the
// interface's method table, after those of the interfaces it extends.
#include <unknwn.h>

namespace Vorn
{

struct IDxcBlob : public IUnknown
{
    virtual LPVOID STDMETHODCALLTYPE GetBufferPointer() = 0;
    virtual SIZE_T STDMETHODCALLTYPE GetBufferSize() = 0;
};

struct IDxcBlobEncoding : public IDxcBlob
{
    virtual HRESULT STDMETHODCALLTYPE GetEncoding(BOOL* known, UINT32* codePage) = 0;
};

struct IDxcOperationResult : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetStatus(HRESULT* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResult(IDxcBlob** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetErrorBuffer(IDxcBlobEncoding** errors) = 0;
};

// What IDxcCompiler3::Compile hands back; only the methods it inherits are called.
struct IDxcResult : public IDxcOperationResult
{
};

// Passed as null: the shader text includes nothing.
struct IDxcIncludeHandler;

struct DxcBuffer
{
    LPCVOID Ptr;
    SIZE_T Size;
    UINT Encoding; // code page of the text
};

constexpr UINT kDxcCodePageUtf8 = 65001;

struct IDxcCompiler3 : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Compile(const DxcBuffer* source, LPCWSTR* arguments, UINT32 argumentCount,
                                              IDxcIncludeHandler* includeHandler, REFIID resultInterface,
                                              LPVOID* result) = 0;
};

// Made only to learn that the library works; none of its methods is called.
struct IDxcUtils : public IUnknown
{
};

using DxcCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID classId, REFIID interfaceId, LPVOID* object);

// {73E22D93-E6CE-47F3-B5BF-F0664F39C1B0}
constexpr GUID kClsidDxcCompiler = {0x73e22d93, 0xe6ce, 0x47f3, {0xb5, 0xbf, 0xf0, 0x66, 0x4f, 0x39, 0xc1, 0xb0}};
// {6245D6AF-66E0-48FD-80B4-4D271796748C}
constexpr GUID kClsidDxcUtils = {0x6245d6af, 0x66e0, 0x48fd, {0x80, 0xb4, 0x4d, 0x27, 0x17, 0x96, 0x74, 0x8c}};
// {4605C4CB-2019-492A-ADA4-65F20BB7D67F}
constexpr GUID kIidDxcUtils = {0x4605c4cb, 0x2019, 0x492a, {0xad, 0xa4, 0x65, 0xf2, 0x0b, 0xb7, 0xd6, 0x7f}};
// {228B4687-5A6A-4730-900C-9702B2203F54}
constexpr GUID kIidDxcCompiler3 = {0x228b4687, 0x5a6a, 0x4730, {0x90, 0x0c, 0x97, 0x02, 0xb2, 0x20, 0x3f, 0x54}};
// {58346CDA-DDE7-4497-9461-6F87AF5E0659}
constexpr GUID kIidDxcResult = {0x58346cda, 0xdde7, 0x4497, {0x94, 0x61, 0x6f, 0x87, 0xaf, 0x5e, 0x06, 0x59}};

} // namespace Vorn
