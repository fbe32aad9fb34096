#pragma once
// ByteBuffer: an owned block of bytes (base64 data of the structure text language).
#include <cstdint>
#include <cstring>

namespace Vorn
{

struct ByteBuffer
{
    uint8_t* data = nullptr; // new[] block; null when never filled or empty
    int64_t size = 0;        // bytes at data

    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer& other) { CopyFrom(other); }
    // Takes the bytes over and leaves other empty.
    ByteBuffer(ByteBuffer&& other) noexcept : data(other.data), size(other.size)
    {
        other.data = nullptr;
        other.size = 0;
    }
    ByteBuffer& operator=(const ByteBuffer& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept
    {
        if (this != &other)
        {
            delete[] data;
            data = other.data;
            size = other.size;
            other.data = nullptr;
            other.size = 0;
        }
        return *this;
    }
    ~ByteBuffer() { delete[] data; }

    // Makes room for exactly newSize bytes; the old bytes are freed unless the size is unchanged.
    // The contents are not initialised.
    void Resize(int64_t newSize)
    {
        if (newSize == size)
            return;
        delete[] data;
        data = newSize > 0 ? new uint8_t[size_t(newSize)] : nullptr;
        size = newSize > 0 ? newSize : 0;
    }

private:
    void CopyFrom(const ByteBuffer& other)
    {
        Resize(other.size);
        if (size > 0)
            std::memcpy(data, other.data, size_t(size));
    }
};

} // namespace Vorn
