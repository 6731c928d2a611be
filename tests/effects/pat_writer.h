// Writes pattern preset files (.pat, "8BPT" version 1) from plain sample
// planes: grayscale, indexed and RGB patterns, 8 or 16 bits per sample, raw
// or PackBits rows, with or without an alpha plane, several to a file. The
// reader's tests decode what it writes, and the fuzzer's seed corpus is made
// of its files, so that fuzzing starts from sound files of every kind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ombrix::PatWriter {

using Bytes = std::vector<uint8_t>;

enum Mode : uint32_t { kGray = 1, kIndexed = 2, kRgb = 3 };

struct Pattern {
    uint32_t mode = kRgb;
    uint16_t width = 0, height = 0;
    uint16_t depth = 8;       // bits per sample, 8 or 16
    bool packbits = false;
    std::u16string name = u"pattern";
    Bytes palette;            // 768 bytes for an indexed pattern
    // One plane (gray, indexed) or three (red, green, blue) of width x
    // height samples, rows from the top. At 16 bits these are the samples'
    // high bytes; the low bytes are filled with something else.
    std::vector<Bytes> planes;
    Bytes alpha;              // width x height, or empty for none
};

inline void Put32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// One row as PackBits: runs of three or more equal bytes as a repeat header,
// everything else as literals, at most 128 bytes per header.
inline Bytes PackBitsRow(const uint8_t* row, size_t n)
{
    Bytes out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of three or the limit.
        size_t end = i;
        while (end < n && end - i < 128) {
            if (end + 2 < n && row[end] == row[end + 1] && row[end] == row[end + 2]) break;
            ++end;
        }
        out.push_back(uint8_t(end - i - 1));
        out.insert(out.end(), row + i, row + end);
        i = end;
    }
    return out;
}

// A channel record of the pattern's size from one plane of high bytes.
inline Bytes ChannelRecord(const Pattern& p, const Bytes& plane)
{
    const size_t bytes_per_sample = p.depth / 8;
    Bytes data;
    for (size_t i = 0; i < plane.size(); ++i) {
        data.push_back(plane[i]);
        if (bytes_per_sample == 2) data.push_back(uint8_t(plane[i] * 7 + i));
    }
    Bytes body;
    if (!p.packbits) {
        body = data;
    } else {
        // depth / 8 x height rows of width bytes each.
        const size_t rows = bytes_per_sample * p.height;
        std::vector<Bytes> packed;
        for (size_t r = 0; r < rows; ++r)
            packed.push_back(PackBitsRow(data.data() + r * p.width, p.width));
        for (const Bytes& row : packed) Put16(body, uint16_t(row.size()));
        for (const Bytes& row : packed) body.insert(body.end(), row.begin(), row.end());
    }
    Bytes b;
    Put32(b, 1);                          // written
    Put32(b, uint32_t(body.size() + 23));   // length of what follows
    Put32(b, p.depth);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, p.height);
    Put32(b, p.width);
    Put16(b, p.depth);
    b.push_back(p.packbits ? 1 : 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes PatternRecord(const Pattern& p)
{
    Bytes b;
    Put32(b, 1);
    Put32(b, p.mode);
    Put16(b, p.height);
    Put16(b, p.width);
    Put32(b, uint32_t(p.name.size()));
    for (char16_t c : p.name) Put16(b, uint16_t(c));
    b.push_back(36);
    for (int i = 0; i < 36; ++i) b.push_back(uint8_t("0123456789abcdef"[(i * 5 + p.width) % 16]));
    if (p.mode == kIndexed) {
        b.insert(b.end(), p.palette.begin(), p.palette.end());
        Put16(b, 256);
        Put16(b, 0xFFFF);
    }
    Put32(b, 3);
    Bytes array;
    Put32(array, 0);
    Put32(array, 0);
    Put32(array, p.height);
    Put32(array, p.width);
    Put32(array, 24);
    for (const Bytes& plane : p.planes) {
        const Bytes c = ChannelRecord(p, plane);
        array.insert(array.end(), c.begin(), c.end());
    }
    if (!p.alpha.empty()) {
        array.insert(array.end(), 88, 0);
        const Bytes c = ChannelRecord(p, p.alpha);
        array.insert(array.end(), c.begin(), c.end());
    }
    Put32(b, uint32_t(array.size()));
    b.insert(b.end(), array.begin(), array.end());
    return b;
}

inline Bytes PatFileBytes(const std::vector<Pattern>& patterns)
{
    Bytes b{'8', 'B', 'P', 'T'};
    Put16(b, 1);
    Put32(b, uint32_t(patterns.size()));
    for (const Pattern& p : patterns) {
        const Bytes r = PatternRecord(p);
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

// A plane with runs, gradients and noise, so that PackBits writes both
// repeats and literals.
inline Bytes TestPlane(uint16_t w, uint16_t h, uint32_t seed)
{
    Bytes plane(size_t(w) * h);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            uint8_t v;
            if ((y / 4 + seed) % 3 == 0) v = uint8_t(seed * 40);                 // flat band
            else if ((y / 4 + seed) % 3 == 1) v = uint8_t((x / 3) * 23 + y * 5);  // steps
            else v = uint8_t(state >> 24);                                       // noise
            plane[y * w + x] = v;
        }
    return plane;
}

inline Pattern TestPattern(uint32_t mode, uint16_t w, uint16_t h, uint16_t depth, bool packbits,
                           bool alpha, uint32_t seed)
{
    Pattern p;
    p.mode = mode;
    p.width = w;
    p.height = h;
    p.depth = depth;
    p.packbits = packbits;
    p.name = u"Seed \u00e9\u6a21";
    p.name += char16_t(u'0' + seed % 10);
    if (mode == kIndexed)
        for (int i = 0; i < 768; ++i) p.palette.push_back(uint8_t(i * 13 + seed));
    for (uint32_t k = 0; k < (mode == kRgb ? 3u : 1u); ++k)
        p.planes.push_back(TestPlane(w, h, seed + k));
    if (alpha) p.alpha = TestPlane(w, h, seed + 7);
    return p;
}

// Named files of every image mode, depth, compression and alpha choice,
// one pattern each, and files of several patterns, the largest some tens of
// kilobytes.
inline std::vector<std::pair<std::string, Bytes>> SeedFiles()
{
    std::vector<std::pair<std::string, Bytes>> files;
    std::vector<Pattern> all;
    uint32_t seed = 1;
    for (uint32_t mode : {kGray, kIndexed, kRgb})
        for (uint16_t depth : {uint16_t(8), uint16_t(16)})
            for (bool packbits : {false, true})
                for (bool alpha : {false, true}) {
                    const char* kind = mode == kGray ? "gray" : mode == kIndexed ? "indexed" : "rgb";
                    const std::string name = std::string(kind) + "-" + std::to_string(depth) +
                                             (packbits ? "-packbits" : "-raw") +
                                             (alpha ? "-alpha" : "") + ".pat";
                    const Pattern p = TestPattern(mode, uint16_t(9 + seed), uint16_t(5 + seed % 7),
                                                  depth, packbits, alpha, seed);
                    files.emplace_back(name, PatFileBytes({p}));
                    all.push_back(p);
                    ++seed;
                }
    files.emplace_back("every-kind.pat", PatFileBytes(all));
    files.emplace_back("rgb-large-packbits-alpha.pat",
                       PatFileBytes({TestPattern(kRgb, 96, 80, 8, true, true, 3)}));
    files.emplace_back("rgb-16-raw-alpha-large.pat",
                       PatFileBytes({TestPattern(kRgb, 48, 40, 16, false, true, 5)}));
    files.emplace_back("indexed-gray-rgb.pat",
                       PatFileBytes({TestPattern(kIndexed, 40, 30, 8, true, false, 11),
                                     TestPattern(kGray, 33, 17, 16, true, true, 12),
                                     TestPattern(kRgb, 20, 20, 8, false, false, 13)}));
    return files;
}

}  // namespace Ombrix::PatWriter
