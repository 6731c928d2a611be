// PNG files built byte by byte, for what an encoder would not write: image
// data that goes on past the picture's rows. The pixels are stored
// uncompressed; what follows them is a compressed run of zeros made of
// longest matches (258 zero bytes for every 13 bits), which never ends.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace hand_made_png {

inline std::string U32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

inline std::string Chunk(const std::string& type, const std::string& data)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (char ch : type + data) c = table[(c ^ uint8_t(ch)) & 0xffu] ^ (c >> 8);
    return U32(uint32_t(data.size())) + type + data + U32(c ^ 0xffffffffu);
}

// The grey value stored at (x, y).
inline uint8_t Grey(uint32_t x, uint32_t y) { return uint8_t(x * 7 + y * 13); }

// The filtered rows as stored: every row, or the rows of each of the seven
// interlace passes that has pixels. Each row is a filter byte (none) and
// its grey samples.
inline std::string StoredRows(uint32_t width, uint32_t height, bool interlaced)
{
    static const uint32_t kX0[] = {0, 4, 0, 2, 0, 1, 0}, kDx[] = {8, 8, 4, 4, 2, 2, 1};
    static const uint32_t kY0[] = {0, 0, 4, 0, 2, 0, 1}, kDy[] = {8, 8, 8, 4, 4, 2, 2};
    std::string rows;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const uint32_t x0 = interlaced ? kX0[pass] : 0, dx = interlaced ? kDx[pass] : 1;
        const uint32_t y0 = interlaced ? kY0[pass] : 0, dy = interlaced ? kDy[pass] : 1;
        if (x0 >= width) continue;
        for (uint32_t y = y0; y < height; y += dy) {
            rows += '\0';
            for (uint32_t x = x0; x < width; x += dx) rows += char(Grey(x, y));
        }
    }
    return rows;
}

// Deflate bits, least significant first; Huffman codes go most significant
// bit first.
class Bits {
public:
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) bytes_ += '\0';
            bytes_.back() = char(uint8_t(bytes_.back()) | (((value >> i) & 1u) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    void PutCode(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i) Put((code >> i) & 1u, 1);
    }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
    int used_ = 0;
};

// A zlib stream of DATA in stored blocks; with ENDS, a last empty block and
// the checksum close it, else a block of about ZERO_MATCHES runs of 258
// zeros follows that never ends (one run, then eight at a time: 104 bits,
// 13 whole bytes that repeat).
inline std::string ZlibStream(const std::string& data, bool ends, uint64_t zero_matches)
{
    std::string z = {0x78, 0x01};
    for (size_t at = 0; at < data.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, data.size() - at);
        z += '\0';   // not the last block, stored
        z += {char(n), char(n >> 8), char(~n), char(~n >> 8)};
        z += data.substr(at, n);
    }
    if (ends) {
        uint32_t a = 1, b = 0;
        for (char ch : data) {
            a = (a + uint8_t(ch)) % 65521;
            b = (b + a) % 65521;
        }
        z += {1, 0, 0, char(0xff), char(0xff)};
        return z + U32(b << 16 | a);
    }
    const auto put_match = [](Bits& bits) {
        bits.PutCode(0xc5, 8);   // length 258
        bits.PutCode(0, 5);      // distance 1
    };
    Bits head;
    head.Put(0, 1);              // not the last block
    head.Put(1, 2);              // fixed codes
    head.PutCode(0x30, 8);       // the literal 0
    put_match(head);             // 24 bits: whole bytes from here on
    Bits eight;
    for (int i = 0; i < 8; ++i) put_match(eight);
    z += head.bytes();
    for (uint64_t i = 1; i < zero_matches; i += 8) z += eight.bytes();
    return z;
}

// An 8-bit grey PNG; its image data ends with the rows, or (ZERO_MATCHES
// above 0) goes on past them with that many runs of 258 zeros.
inline std::string Png(uint32_t width, uint32_t height, bool interlaced, uint64_t zero_matches)
{
    const std::string ihdr = U32(width) + U32(height) + std::string{8, 0, 0, 0, char(interlaced ? 1 : 0)};
    const std::string stream = ZlibStream(StoredRows(width, height, interlaced), zero_matches == 0, zero_matches);
    std::string idat;
    // In chunks of a few kilobytes, as encoders write them.
    for (size_t at = 0; at < stream.size(); at += 8192) idat += Chunk("IDAT", stream.substr(at, 8192));
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + idat + Chunk("IEND", "");
}

}  // namespace hand_made_png
