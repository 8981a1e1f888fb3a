/*
 * Turns a grid of palette indices into a compressed zlib stream, and on request into a whole PNG,
 * all in memory. IndexedPng writes the header and palette chunks and takes its pixel data from
 * IndexedRowsZlib, which puts the rows together and passes them to Zlib. Zlib codes them as
 * literals and repeats of the previous byte, through a BitWriter that appends to the string being
 * built. The sizes are taken on trust: pixels must hold at least width * height bytes.
 */
#include "diagram/png_writer.h"

#include <array>

namespace quenwell::diagram {
namespace {

// Passing an earlier result as crc carries the sum on over further bytes, because the inversion on
// entry undoes the one on exit.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void PutBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

void PutChunk(std::string& out, const char type[4], const std::string& body)
{
    PutBigEndian(out, static_cast<std::uint32_t>(body.size()));
    // Noted after the length is written: the length counts the body alone, while the CRC covers
    // type and body but not the length.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += body;
    PutBigEndian(out, Crc32(reinterpret_cast<const std::uint8_t*>(out.data() + start),
                            out.size() - start));
}

// Deflate's bits, least significant first.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(std::uint32_t bits, int count)
    {
        // Fewer than 8 bits are pending on entry, so the buffer has ample room. bits must have
        // nothing set above count, or it would spill into the next value.
        buffer_ |= static_cast<std::uint64_t>(bits) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_ += static_cast<char>(buffer_ & 0xff);
            buffer_ >>= 8;
            used_ -= 8;
        }
    }
    // A Huffman code, which deflate stores most significant bit first.
    void PutCode(std::uint32_t code, int length)
    {
        // Put sends the lowest bit first, so the code is mirrored: code 1 of length 7 goes out as
        // 64.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Put(reversed, length);
    }
    void Flush()
    {
        // Fills the last byte with zero bits, so that whatever follows in the string starts on a
        // byte boundary.
        if (used_ > 0)
            Put(0, 8 - used_);
    }

private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of a symbol 0..287.
void PutSymbol(BitWriter& bits, int symbol)
{
    if (symbol < 144)
        bits.PutCode(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.PutCode(symbol - 256, 7);
    else
        bits.PutCode(0xc0 + symbol - 280, 8);
}

// A match of `length` (3 to 258) bytes at distance 1.
void PutRun(BitWriter& bits, int length)
{
    static constexpr int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Searches down for the largest base not above length; a length of at least 3 makes it stop at
    // index 0. Length 20 gives base 19 at index 12: symbol 269, then 1 in two extra bits.
    int code = 28;
    while (kBase[code] > length)
        --code;
    PutSymbol(bits, 257 + code);
    bits.Put(static_cast<std::uint32_t>(length - kBase[code]), kExtra[code]);
    bits.PutCode(0, 5);  // distance 1
}

std::string Zlib(const std::vector<std::uint8_t>& data)
{
    std::string out;
    out += '\x78';
    out += '\x01';
    BitWriter bits(out);
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // fixed codes
    for (std::size_t i = 0; i < data.size();) {
        std::size_t run = 0;
        // A run repeats the byte before i, so the first byte is always a literal: ten zeros become
        // one literal and a match of 9. Past 258 the next pass goes on with the same byte; runs
        // under 3 are too short for a deflate match.
        if (i > 0)
            while (run < 258 && i + run < data.size() && data[i + run] == data[i - 1])
                ++run;
        if (run >= 3) {
            PutRun(bits, static_cast<int>(run));
            i += run;
        } else {
            PutSymbol(bits, data[i]);
            ++i;
        }
    }
    PutSymbol(bits, 256);
    bits.Flush();
    // Adler-32 of the uncompressed bytes. Reducing at each step keeps both sums within 16 bits, so
    // they pack into one word.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string IndexedRowsZlib(std::size_t width, std::size_t height,
                            const std::vector<std::uint8_t>& pixels)
{
    // Each row behind its filter byte (0: none).
    std::vector<std::uint8_t> rows;
    // One extra byte a row: a 3 x 2 image takes 8 bytes.
    rows.reserve((width + 1) * height);
    for (std::size_t y = 0; y < height; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * width),
                    pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
    }
    return Zlib(rows);
}

std::string IndexedPng(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& pixels,
                       const std::vector<std::uint32_t>& palette)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, palette, no interlace
    PutChunk(png, "IHDR", header);
    std::string colours;
    for (std::uint32_t rgb : palette) {
        colours += static_cast<char>((rgb >> 16) & 0xff);
        colours += static_cast<char>((rgb >> 8) & 0xff);
        colours += static_cast<char>(rgb & 0xff);
    }
    // PNG wants the palette before tRNS, and both before IDAT.
    PutChunk(png, "PLTE", colours);
    PutChunk(png, "tRNS", std::string(1, '\0'));  // index 0 transparent, the rest opaque
    PutChunk(png, "IDAT", IndexedRowsZlib(width, height, pixels));
    PutChunk(png, "IEND", std::string());
    return png;
}

}  // namespace quenwell::diagram
