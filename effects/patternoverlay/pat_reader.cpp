// The pattern preset file reader. The file is outside input: every size it
// states is checked against the bytes that remain before anything is
// allocated from it, a read or skip past the end fails the record, and
// every loop consumes input, so a damaged file ends with fewer patterns in
// bounded time and memory.
#include <algorithm>
#include <fstream>
#include <new>
#include <string>

#include "framework/files/file_exists.h"
#include "patternoverlay/pat_file.h"

namespace Ombrix {

namespace {

// PackBits turns two input bytes into at most 128 output bytes; no image
// can hold more samples than its remaining bytes decode to.
constexpr uint64_t kMaxPackBitsExpansion = 64;

std::ifstream OpenBinaryFileStream(const std::u16string& path)
{
    std::ifstream stream;
    if (FileExists(path)) stream.open(FileSystemPath(path), std::ios::in | std::ios::binary);
    return stream;
}

}  // namespace

PatStream::PatStream(std::istream& in, uint64_t size) : in_(in), size_(size) {}

bool PatStream::Read(void* out, uint64_t count)
{
    if (count > remaining()) return false;
    if (count == 0) return true;
    in_.read(static_cast<char*>(out), std::streamsize(count));
    if (uint64_t(in_.gcount()) != count) {
        position_ = size_;   // the stream is shorter than it said: nothing more is read
        return false;
    }
    position_ += count;
    return true;
}

bool PatStream::Skip(uint64_t count)
{
    if (count > remaining()) return false;
    return SeekTo(position_ + count);
}

bool PatStream::SeekTo(uint64_t position)
{
    if (position > size_) return false;
    in_.clear();
    in_.seekg(std::streamoff(position), std::ios::beg);
    if (!in_) return false;
    position_ = position;
    return true;
}

bool ReadU32BE(PatStream& stream, uint32_t& target)
{
    uint8_t b[4];
    if (!stream.Read(b, 4)) return false;
    target = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

bool ReadU16BE(PatStream& stream, uint16_t& target)
{
    uint8_t b[2];
    if (!stream.Read(b, 2)) return false;
    target = uint16_t(b[0] << 8 | b[1]);
    return true;
}

bool UnpackBitsRows(PatStream& stream, uint8_t* out, int32_t rows, uint64_t capacity)
{
    if (rows <= 0) return true;
    if (uint64_t(rows) * 2 > stream.remaining()) return false;
    std::vector<uint16_t> counts(size_t(rows), 0);
    for (uint16_t& count : counts)
        if (!ReadU16BE(stream, count)) return false;

    uint64_t written = 0;
    for (const uint16_t count : counts) {
        uint16_t k = 0;
        while (k < count) {
            uint8_t header_byte;
            if (!stream.Read(&header_byte, 1)) return false;
            ++k;
            const int8_t h = int8_t(header_byte);
            if (h >= 0) {
                const uint64_t n = uint64_t(h) + 1;
                if (written + n > capacity) return false;
                if (!stream.Read(out + written, n)) return false;
                written += n;
                k = uint16_t(k + n);
            } else if (h != -128) {
                uint8_t b;
                if (!stream.Read(&b, 1)) return false;
                ++k;
                const uint64_t n = uint64_t(1 - h);
                if (written + n > capacity) return false;
                std::fill_n(out + written, n, b);
                written += n;
            }
        }
    }
    return true;
}

bool DecodePatChannel(PatStream& stream, uint8_t* out, uint32_t stride, uint64_t capacity)
{
    uint32_t written_flag, length, first_depth, top, left, bottom, right;
    uint16_t depth;
    uint8_t compression;
    if (!ReadU32BE(stream, written_flag) || !ReadU32BE(stream, length) ||
        !ReadU32BE(stream, first_depth) || !ReadU32BE(stream, top) || !ReadU32BE(stream, left) ||
        !ReadU32BE(stream, bottom) || !ReadU32BE(stream, right) || !ReadU16BE(stream, depth) ||
        !stream.Read(&compression, 1))
        return false;
    if (depth != 8 && depth != 16) return false;

    const uint64_t bytes_per_sample = depth / 8;
    const uint64_t samples = uint64_t(uint32_t(right - left)) * uint32_t(bottom - top);
    // More samples than the pattern's pixels would run past its buffers.
    if (samples > capacity) return false;
    const uint64_t size = bytes_per_sample * samples;
    if (compression == 0 ? size > stream.remaining()
                         : size > kMaxPackBitsExpansion * stream.remaining())
        return false;

    std::vector<uint8_t> buffer(size_t(size), 0);
    if (compression == 0) {
        if (!stream.Read(buffer.data(), size)) return false;
    } else {
        const uint64_t rows = bytes_per_sample * uint32_t(bottom - top);
        if (rows > uint64_t(INT32_MAX)) return false;
        if (!UnpackBitsRows(stream, buffer.data(), int32_t(rows), size)) return false;
    }
    // A 16-bit sample keeps its most significant byte.
    for (uint64_t i = 0; i < samples; ++i) out[i * stride] = buffer[i * bytes_per_sample];
    return true;
}

bool DecodePat(PatStream& stream, std::string& message, Pat& pat)
{
    if (!ReadU32BE(stream, pat.version) || !ReadU32BE(stream, pat.image_mode) ||
        !ReadU16BE(stream, pat.height) || !ReadU16BE(stream, pat.width))
        return false;
    uint32_t name_units;
    if (!ReadU32BE(stream, name_units)) return false;
    const uint64_t name_bytes = uint64_t(name_units) * 2;
    if (name_bytes > stream.remaining()) return false;
    pat.name.resize(size_t(name_bytes));
    if (!stream.Read(pat.name.data(), name_bytes)) return false;
    if (!stream.Skip(37)) return false;   // the identifier: a length byte and 36 characters

    if (pat.image_mode == kPatIndexed) {
        if (stream.remaining() < 768) return false;
        pat.palette.resize(768);
        if (!stream.Read(pat.palette.data(), 768) || !ReadU16BE(stream, pat.palette_extra) ||
            !stream.Skip(2))
            return false;
    }
    if (!ReadU32BE(stream, pat.array_version)) return false;

    uint32_t channels;
    switch (pat.image_mode) {
    case kPatGrayscale:
    case kPatIndexed: channels = 1; break;
    case kPatRgb: channels = 3; break;
    default:
        message = "Unsupported color model: " + std::to_string(pat.image_mode);
        return false;
    }

    if (!ReadU32BE(stream, pat.array_length)) return false;
    const uint64_t array_start = stream.position();
    const uint32_t alpha_limit = uint32_t(array_start) + pat.array_length - 119u;

    if (!ReadU32BE(stream, pat.array_top) || !ReadU32BE(stream, pat.array_left) ||
        !ReadU32BE(stream, pat.array_bottom) || !ReadU32BE(stream, pat.array_right) ||
        !ReadU32BE(stream, pat.array_channels))
        return false;
    const uint64_t pixels = uint64_t(uint32_t(pat.array_right - pat.array_left)) *
                            uint32_t(pat.array_bottom - pat.array_top);
    // The pattern is drawn from width x height of these pixels, and no more
    // pixels can come out of the bytes that remain.
    if (pixels < uint64_t(pat.width) * pat.height) return false;
    if (pixels > kMaxPackBitsExpansion * stream.remaining()) return false;
    pat.rgb.assign(size_t(pixels) * 3, 0);

    for (uint32_t k = 0; k < channels; ++k) {
        // An empty array has no bytes to point into; its channels hold no samples.
        uint8_t* first = pat.rgb.empty() ? nullptr : pat.rgb.data() + k;
        if (!DecodePatChannel(stream, first, channels, pixels)) return false;
    }

    // Grey levels and palette indices become RGB, from the last pixel down
    // so that no value is overwritten before it is read.
    if (pat.image_mode != kPatRgb) {
        for (uint64_t i = pixels; i-- > 0;) {
            const uint8_t v = pat.rgb[i];
            uint8_t* rgb = pat.rgb.data() + 3 * i;
            if (pat.image_mode == kPatGrayscale) {
                rgb[0] = rgb[1] = rgb[2] = v;
            } else {
                rgb[0] = pat.palette[3 * size_t(v)];
                rgb[1] = pat.palette[3 * size_t(v) + 1];
                rgb[2] = pat.palette[3 * size_t(v) + 2];
            }
        }
    }

    if (int64_t(stream.position()) < int64_t(alpha_limit)) {
        if (!stream.Skip(88)) return false;
        pat.alpha.assign(size_t(pixels), 0);
        if (!DecodePatChannel(stream, pat.alpha.data(), 1, pixels)) return false;
    }
    // The next record begins where the array length points, whatever the
    // channels consumed. A length that points past the end of the file does
    // not undo a pattern that decoded completely: the stream then stands at
    // the end, so a following record's first read comes back short.
    const uint64_t file_end = stream.position() + stream.remaining();
    return stream.SeekTo(std::min(array_start + pat.array_length, file_end));
}

void LoadPatFromStream(std::istream& in, uint64_t size, PatFile& file)
{
    PatStream stream(in, size);
    char signature[4];
    if (!stream.Read(signature, 4) || std::string(signature, 4) != "8BPT") {
        file.message = "Invalid pattern file.";
        return;
    }
    uint16_t version;
    if (!ReadU16BE(stream, version)) {
        file.message = "Invalid pattern file.";
        return;
    }
    if (version != 1) {
        file.message = "Unable to decode this version: " + std::to_string(version);
        return;
    }
    uint32_t count;
    if (!ReadU32BE(stream, count)) {
        file.message = "Invalid pattern file.";
        return;
    }
    // Each record reads at least its fixed header, so a damaged count ends
    // with the bytes.
    for (uint32_t i = 0; i < count; ++i) {
        bool decoded = false;
        auto pat = std::make_shared<Pat>();
        try {
            decoded = DecodePat(stream, file.message, *pat);
        } catch (const std::bad_alloc&) {
            decoded = false;
        }
        if (!decoded) {
            if (file.message.empty())
                file.message = "Unable to decode pattern: " + std::to_string(uint64_t(i) + 1);
            return;
        }
        file.items.push_back(std::move(pat));
    }
    file.loaded = true;
}

void LoadPatFile(PatFile& file)
{
    std::ifstream in = OpenBinaryFileStream(file.path);
    if (!in.is_open() || !in.good()) {
        file.message = "Unable to load file.";
        return;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) {
        file.message = "Unable to load file.";
        return;
    }
    LoadPatFromStream(in, uint64_t(size), file);
}

PatFile::PatFile(std::u16string resolved_path) : PresetFile<Pat>(std::move(resolved_path))
{
    try {
        LoadPatFile(*this);
    } catch (const std::bad_alloc&) {
        // The patterns read so far stay; the file counts as not loaded.
    }
}

}  // namespace Ombrix
