// A built file's bytes, read whole, with little-endian numbers read at file
// offsets: what the ELF and PE readers of the tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Ombrix::testing {

struct BinaryFile {
    std::vector<uint8_t> bytes;

    explicit BinaryFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }

    // Little-endian number at a file offset; throws past the end.
    uint64_t U(size_t at, int width) const
    {
        uint64_t v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | bytes.at(at + size_t(k));
        return v;
    }
};

}  // namespace Ombrix::testing
