#pragma once
// Byte tables of the structure text lexer, shared by the literal readers and the parser.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vorn
{

// 1 for identifier bytes (0-9, A-Z, _, a-z), 2 for 0x7F-0xFF (never allowed in identifiers),
// 0 for every other byte, NUL included.
inline constexpr std::array<uint8_t, 256> charClassTable = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
    {
        bool word = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == '_' || (b >= 'a' && b <= 'z');
        table[size_t(b)] = word ? 1 : b >= 0x7F ? 2 : 0;
    }
    return table;
}();

// Indexed by byte - '0' for the bytes '0' to 'f': the hex digit's value, 0xFF between.
inline constexpr std::array<uint8_t, 55> hexDigitValueTable = [] {
    std::array<uint8_t, 55> table{};
    for (int i = 0; i < 55; ++i)
    {
        int b = '0' + i;
        table[size_t(i)] = b <= '9' ? uint8_t(b - '0')
            : (b >= 'A' && b <= 'F') ? uint8_t(b - 'A' + 10)
            : (b >= 'a' && b <= 'f') ? uint8_t(b - 'a' + 10)
            : 0xFF;
    }
    return table;
}();

// 0-63 for the standard base64 alphabet, 0xFE for 0x01-0x20 (skipped inside base64 data),
// 0xFF for every other byte, NUL and "=" included (the end of the data).
inline constexpr uint8_t kBase64Skip = 0xFE;
inline constexpr std::array<uint8_t, 256> base64DecodeTable = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
    {
        table[size_t(b)] = (b >= 'A' && b <= 'Z') ? uint8_t(b - 'A')
            : (b >= 'a' && b <= 'z') ? uint8_t(b - 'a' + 26)
            : (b >= '0' && b <= '9') ? uint8_t(b - '0' + 52)
            : b == '+' ? 62
            : b == '/' ? 63
            : (b >= 0x01 && b <= 0x20) ? kBase64Skip
            : 0xFF;
    }
    return table;
}();

inline uint8_t CharClass(char c)
{
    return charClassTable[uint8_t(c)];
}

// The value of a hex digit, or 0xFF for any other byte.
inline uint32_t HexDigitValue(char c)
{
    uint32_t index = uint32_t(uint8_t(c)) - '0';
    return index < 55 ? hexDigitValueTable[index] : 0xFF;
}

inline bool IsDigit(char c)
{
    return uint32_t(uint8_t(c)) - '0' < 10;
}

} // namespace Vorn
