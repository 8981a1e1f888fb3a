// Bulk search for the bytes that matter to CSV, shared by the parser and the
// writer (not part of the library's interface).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quenwell::csv::detail {

/// The first byte of [s, e) for which `flagged` (on eight bytes, the lowest
/// flagged byte exact) or `is` (on one byte) holds, or e.
template <typename Flagged, typename Is>
inline const char* FindFirst(const char* s, const char* e, Flagged flagged, Is is)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
    while (e - s >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        if (const std::uint64_t found = flagged(w))
            return s + (__builtin_ctzll(found) >> 3);
        s += 8;
    }
#else
    (void)flagged;
#endif
    while (s < e && !is(*s))
        ++s;
    return s;
}

/// The bytes of w equal to c, flagged in their high bit (the lowest exact).
inline std::uint64_t BytesEqual(std::uint64_t w, char c)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
    return (x - kOnes) & ~x & kHigh;
}

/// The first quote, CR or LF in [s, e), or e.
inline const char* FindLineBreakOrQuote(const char* s, const char* e)
{
    return FindFirst(
        s, e,
        [](std::uint64_t w) { return BytesEqual(w, '"') | BytesEqual(w, '\n') | BytesEqual(w, '\r'); },
        [](char c) { return c == '"' || c == '\n' || c == '\r'; });
}

/// The first `c` in [s, e), or e.
inline const char* FindByte(const char* s, const char* e, char c)
{
    return FindFirst(
        s, e, [c](std::uint64_t w) { return BytesEqual(w, c); }, [c](char b) { return b == c; });
}

/// The first of the delimiter, a quote, CR or LF in [s, e), or e: eight
/// bytes at a time where the machine allows it.
inline const char* FindSpecial(const char* s, const char* e, char delimiter)
{
    return FindFirst(
        s, e,
        [delimiter](std::uint64_t w) {
            return BytesEqual(w, delimiter) | BytesEqual(w, '"') | BytesEqual(w, '\n') |
                   BytesEqual(w, '\r');
        },
        [delimiter](char c) { return c == delimiter || c == '"' || c == '\n' || c == '\r'; });
}

/// Copies `size` bytes from `from` to `to` (not overlapping): short cells
/// without a call.
inline void CopyBytes(char* to, const char* from, std::size_t size)
{
    if (size > 16 && size <= 32) {
        std::uint64_t a[2], b[2];
        std::memcpy(a, from, 16);
        std::memcpy(b, from + size - 16, 16);
        std::memcpy(to, a, 16);
        std::memcpy(to + size - 16, b, 16);
    } else if (size >= 8 && size <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + size - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + size - 8, &b, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + size - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + size - 4, &b, 4);
    } else if (size < 4) {
        for (std::size_t i = 0; i < size; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, size);
    }
}

}  // namespace quenwell::csv::detail
