// Patterns of a pattern preset file (.pat, signature "8BPT", version 1), as
// the pattern overlay draws them: 8-bit red, green, blue per pixel and an
// optional 8-bit alpha plane.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "framework/files/preset_file_cache.h"

namespace Ombrix {

enum PatImageMode : uint32_t { kPatGrayscale = 1, kPatIndexed = 2, kPatRgb = 3 };

struct Pat {
    uint32_t version = 0;
    uint32_t image_mode = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::string name;                 // UTF-16 big-endian bytes, as stored
    std::vector<uint8_t> palette;     // 768 bytes for an indexed pattern
    uint16_t palette_extra = 0;
    uint32_t array_version = 0;
    uint32_t array_length = 0;
    uint32_t array_top = 0, array_left = 0, array_bottom = 0, array_right = 0;
    uint32_t array_channels = 0;
    // Rows from the top, at least width x height pixels (a record holding
    // fewer is not accepted).
    std::vector<uint8_t> rgb;         // red, green, blue per pixel
    std::vector<uint8_t> alpha;       // one byte per pixel, or empty
};

struct PatFile : PresetFile<Pat> {
    explicit PatFile(std::u16string resolved_path);
    uint32_t reserved = 0;
};

// A byte source of known size that never reads, skips or seeks past its
// end: each of those fails instead.
class PatStream {
public:
    PatStream(std::istream& in, uint64_t size);

    bool Read(void* out, uint64_t count);
    bool Skip(uint64_t count);
    bool SeekTo(uint64_t position);
    uint64_t position() const { return position_; }
    uint64_t remaining() const { return size_ - position_; }

private:
    std::istream& in_;
    uint64_t size_;
    uint64_t position_ = 0;
};

bool ReadU32BE(PatStream& stream, uint32_t& target);
bool ReadU16BE(PatStream& stream, uint16_t& target);

// Reads the file's patterns into file; see pat_reader.cpp for the messages.
void LoadPatFile(PatFile& file);
// The same over a stream of size bytes (the whole file).
void LoadPatFromStream(std::istream& in, uint64_t size, PatFile& file);

bool DecodePat(PatStream& stream, std::string& message, Pat& pat);
// One channel record, one byte per sample at out, out + stride, ...; at
// most capacity samples are written (more fails the channel).
bool DecodePatChannel(PatStream& stream, uint8_t* out, uint32_t stride, uint64_t capacity);
// rows PackBits rows after their table of row byte counts, written from out
// on; producing more than capacity bytes fails.
bool UnpackBitsRows(PatStream& stream, uint8_t* out, int32_t rows, uint64_t capacity);

}  // namespace Ombrix
