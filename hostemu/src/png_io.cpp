#include "hostemu/png_io.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace hostemu {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};

// One row of the file: 8-bit RGBA, or 16-bit big-endian RGBA mapping the
// host's 0..32768 (float 0..1) to 0..65535. Rows past the image are empty.
[[gnu::noinline]] void FillRow(const Image& image, int y, uint8_t* out)
{
    const bool deep = image.depth() != Depth::k8;
    std::fill(out, out + size_t(std::max(image.width(), 1)) * (deep ? 8 : 4), 0);
    if (y >= image.height()) return;
    for (int x = 0; x < image.width(); ++x) {
        if (!deep) {
            const PF_Pixel8& p = image.at<PF_Pixel8>(x, y);
            uint8_t* o = out + size_t(x) * 4;
            o[0] = p.red;
            o[1] = p.green;
            o[2] = p.blue;
            o[3] = p.alpha;
            continue;
        }
        const FloatPixel f = image.Get(x, y);
        auto c = [](float v) {
            if (!(v > 0)) return uint16_t(0);
            if (v >= 1) return uint16_t(65535);
            return uint16_t(v * 65535.0f + 0.5f);
        };
        const uint16_t v[4] = {c(f.red), c(f.green), c(f.blue), c(f.alpha)};
        uint8_t* o = out + size_t(x) * 8;
        for (int k = 0; k < 4; ++k) {
            o[2 * k] = uint8_t(v[k] >> 8);
            o[2 * k + 1] = uint8_t(v[k]);
        }
    }
}

// Where libpng's messages go: an error ends the read or write with its text
// kept for our own message; warnings (an unknown chunk, a bad gamma) do not
// stop anything and are not printed.
struct Messages {
    std::string error;
    std::string io_reason;   // the system's reason for a failed write or read
    std::string refusal;     // a limit the file goes past, as opposed to damage
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto* m = static_cast<Messages*>(png_get_error_ptr(png));
    if (m && m->error.empty()) m->error = message ? message : "";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Once an image's rows are complete, the PNG library goes on inflating the
// image data to the end of its stream, however long that is (one byte of
// the file can inflate to 1032). A well-formed stream has a few bytes left
// there (its end and checksum); reads past these bytes are not made, so
// the work stays bounded by the image, not the file.
constexpr uint64_t kBytesReadAfterTheRows = 4 << 10;

// Reads from a stream or from memory.
struct Source {
    std::FILE* file = nullptr;
    std::string_view bytes;
    size_t at = 0;
    uint64_t most = UINT64_MAX;   // bytes taken from the stream at most
    Messages messages;
    // The rows the image data holds, counted as they are inflated.
    uint64_t rows_stored = 0, rows_inflated = 0;
    bool reading_rows = false;
    uint64_t read_after_rows = 0;
    bool past_the_rows = false;   // the read was stopped there
    // The decoded picture's form, kept here to outlive a stopped read.
    int width = 0, height = 0;
    bool deep = false;
    // The chunk headers, followed through the bytes as they are read.
    uint64_t next_chunk = 8;   // where the next header starts, past the signature
    png_byte chunk_head[8] = {};
    std::vector<std::string> colour_chunks;
};

// Colour information that could change how the stored values are seen:
// the pixels are taken as stored all the same.
constexpr const char* kColourChunks[] = {"gAMA", "cHRM", "sRGB", "iCCP", "cICP"};

// Follows the chunk headers through LENGTH bytes read at START (the library
// reads a file in order, each byte once) and notes the colour chunks among
// them; the library drops some of those (a colour profile) without a trace.
void FollowChunks(Source* src, const png_byte* bytes, size_t length, uint64_t start)
{
    const uint64_t end = start + length;
    uint64_t pos = std::max(start, src->next_chunk);
    while (pos < end && pos - src->next_chunk < 8) {
        const uint64_t in_head = pos - src->next_chunk;
        src->chunk_head[in_head] = bytes[pos - start];
        ++pos;
        if (in_head < 7) continue;
        const png_byte* h = src->chunk_head;
        const uint64_t data = uint64_t(h[0]) << 24 | uint64_t(h[1]) << 16 | uint64_t(h[2]) << 8 | h[3];
        const std::string type(reinterpret_cast<const char*>(h + 4), 4);
        for (const char* colour : kColourChunks)
            if (type == colour && std::find(src->colour_chunks.begin(), src->colour_chunks.end(), type) ==
                                      src->colour_chunks.end())
                src->colour_chunks.push_back(type);
        src->next_chunk += 8 + data + 4;   // header, data, checksum
        pos = std::max(pos, src->next_chunk);
    }
}

std::string Quantity(uint64_t n);

// Called by the library for each stored row it has inflated.
void CountRow(png_structp png, png_row_infop, png_bytep)
{
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    ++src->rows_inflated;
}

void ReadData(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (src->reading_rows && src->rows_inflated >= src->rows_stored) {
        src->read_after_rows += length;
        if (src->read_after_rows > kBytesReadAfterTheRows) {
            src->past_the_rows = true;
            png_error(png, "image data past the image");
        }
    }
    const uint64_t start = src->at;
    if (src->file) {
        if (length > src->most - src->at) {
            src->messages.refusal = "more than " + Quantity(src->most) + " bytes, the most read from it";
            png_error(png, "too long");
        }
        src->at += length;
        if (std::fread(out, 1, length, src->file) != length) {
            if (std::ferror(src->file)) src->messages.io_reason = std::strerror(errno);
            png_error(png, "the file ends early");
        }
    } else {
        if (src->bytes.size() - src->at < length) png_error(png, "the file ends early");
        std::memcpy(out, src->bytes.data() + src->at, length);
        src->at += length;
    }
    FollowChunks(src, out, length, start);
}

std::string Quantity(uint64_t n)
{
    std::string text = std::to_string(n);
    for (int at = int(text.size()) - 3; at > 0; at -= 3) text.insert(size_t(at), ",");
    return text;
}

// Deflate never inflates one byte to more than 1032: a header whose rows
// need more than that from all the file's bytes describes a file cut short
// or made up, and is refused before its pixels are allocated.
constexpr uint64_t kMaxInflation = 1032;

// The rows as read (RGBA, 8 or 16 bits a channel, big-endian) as an image.
Image FromRows(const std::vector<uint8_t>& pixels, int w, int h, bool deep)
{
    const size_t rowbytes = size_t(w) * (deep ? 8 : 4);
    Image out(w, h, deep ? Depth::k16 : Depth::k8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* r = pixels.data() + rowbytes * size_t(y);
        for (int x = 0; x < w; ++x) {
            if (deep) {
                const uint8_t* p = r + size_t(x) * 8;
                // 0..65535 to the host's 0..32768, rounded.
                auto c = [&](int k) {
                    const uint32_t v = (uint32_t(p[2 * k]) << 8) | p[2 * k + 1];
                    return uint16_t((v * 32768u + 32767u) / 65535u);
                };
                out.at<PF_Pixel16>(x, y) = {c(3), c(0), c(1), c(2)};
            } else {
                const uint8_t* p = r + size_t(x) * 4;
                out.at<PF_Pixel8>(x, y) = {p[3], p[0], p[1], p[2]};
            }
        }
    }
    return out;
}

// The rows stored for an image: every row, or for an interlaced one the
// rows of each of its seven passes that has pixels.
uint64_t RowsStored(uint32_t w, uint32_t h, bool interlaced)
{
    if (!interlaced) return h;
    uint64_t rows = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(w, pass) > 0) rows += PNG_PASS_ROWS(h, pass);
    return rows;
}

bool Decode(Source& src, uint64_t total_bytes, const std::string& name, Depth depth, Image* image,
            std::string* error, std::string* warning, std::vector<std::string>* colour_chunks)
{
    if (warning) warning->clear();
    if (colour_chunks) colour_chunks->clear();
    Messages& messages = src.messages;
    uint8_t sig[8];
    bool have_sig = false;
    if (src.file) {
        have_sig = std::fread(sig, 1, 8, src.file) == 8;
        src.at = 8;
    } else if (src.bytes.size() >= 8) {
        std::memcpy(sig, src.bytes.data(), 8);
        src.at = 8;
        have_sig = true;
    }
    if (!have_sig || png_sig_cmp(sig, 0, 8) != 0) {
        if (error) *error = name + ": not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;   // before setjmp: freed on every way out
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (src.past_the_rows) {
            // Every row is there: what follows them is left unread.
            if (warning)
                *warning = name + ": the image data goes on past the image's " + std::to_string(src.height) +
                           " rows; the rest of the file is ignored";
            *image = FromRows(pixels, src.width, src.height, src.deep).ConvertTo(depth);
            if (colour_chunks) *colour_chunks = src.colour_chunks;
            return true;
        }
        if (error) {
            if (!messages.refusal.empty()) *error = name + ": " + messages.refusal;
            else if (!messages.io_reason.empty()) *error = name + ": cannot read: " + messages.io_reason;
            else *error = name + ": damaged PNG file (" + messages.error + ")";
        }
        return false;
    }
    png_set_read_fn(png, &src, ReadData);
    png_set_sig_bytes(png, 8);
    // Our own limits below apply; libpng's only stop what PNG itself forbids.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    // Chunks whose contents are never used here (text, colour profiles,
    // palettes for other displays) are skipped as they are read, never held
    // in a buffer sized by their length field, which may claim far more than
    // the file holds; libpng's own check of the chunks it keeps is held to
    // the file's size too.
    static constexpr png_byte kUnused[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnused, int(sizeof kUnused / 5));
    png_set_chunk_malloc_max(png, png_alloc_size_t(std::max<uint64_t>(total_bytes, 1)));
    png_read_info(png, info);
    const uint32_t header_w = png_get_image_width(png, info);
    const uint32_t header_h = png_get_image_height(png, info);
    const uint64_t pixel_count = uint64_t(header_w) * header_h;
    if (header_w > kMaxPngSide || header_h > kMaxPngSide || pixel_count > kMaxPngPixels) {
        messages.refusal = std::to_string(header_w) + " x " + std::to_string(header_h) +
                  " pixels is more than this program reads: at most " + Quantity(kMaxPngPixels) +
                  " pixels (8192 x 8192), at most " + Quantity(kMaxPngSide) + " on a side";
        png_longjmp(png, 1);
    }
    // Filtered rows as stored: a filter byte and the packed samples.
    const uint64_t row_bits = uint64_t(header_w) * png_get_channels(png, info) * png_get_bit_depth(png, info);
    const uint64_t stored = uint64_t(header_h) * (1 + (row_bits + 7) / 8);
    if (stored > total_bytes * kMaxInflation) {
        messages.refusal = "claims " + std::to_string(header_w) + " x " + std::to_string(header_h) +
                  " pixels, more than its " + Quantity(total_bytes) +
                  " bytes can hold (the file is cut short or damaged)";
        png_longjmp(png, 1);
    }
    const int color = png_get_color_type(png, info);
    const int bits = png_get_bit_depth(png, info);
    // Everything becomes RGBA with 8 or 16 bits per channel.
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && bits < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xffff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, CountRow);
    png_read_update_info(png, info);
    src.width = int(png_get_image_width(png, info));
    src.height = int(png_get_image_height(png, info));
    src.deep = png_get_bit_depth(png, info) == 16;
    src.rows_stored = RowsStored(header_w, header_h, png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
    const size_t rowbytes = png_get_rowbytes(png, info);
    if (rowbytes != size_t(src.width) * (src.deep ? 8 : 4)) png_error(png, "unexpected row size");
    pixels.resize(rowbytes * size_t(src.height));
    rows.resize(static_cast<size_t>(src.height));
    for (int y = 0; y < src.height; ++y) rows[size_t(y)] = pixels.data() + rowbytes * size_t(y);
    src.reading_rows = true;
    png_read_image(png, rows.data());
    src.reading_rows = false;
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *image = FromRows(pixels, src.width, src.height, src.deep).ConvertTo(depth);
    if (colour_chunks) *colour_chunks = src.colour_chunks;
    return true;
}

}  // namespace


bool ReadPng(const std::string& path, Depth depth, Image* image, std::string* error, std::string* warning,
             std::vector<std::string>* colour_chunks)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    struct stat st{};
    if (!file || fstat(fileno(file.get()), &st) != 0) {
        if (error) *error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a file" : ": is not a regular file");
        return false;
    }
    Source src;
    src.file = file.get();
    return Decode(src, uint64_t(st.st_size), path, depth, image, error, warning, colour_chunks);
}

bool ReadPngStream(std::FILE* file, uint64_t most, const std::string& name, Depth depth, Image* image,
                   std::string* error, std::string* warning, std::vector<std::string>* colour_chunks)
{
    Source src;
    src.file = file;
    src.most = most;
    return Decode(src, most, name, depth, image, error, warning, colour_chunks);
}

bool ReadPngBytes(std::string_view bytes, const std::string& name, Depth depth, Image* image,
                  std::string* error, std::string* warning, std::vector<std::string>* colour_chunks)
{
    Source src;
    src.bytes = bytes;
    return Decode(src, bytes.size(), name, depth, image, error, warning, colour_chunks);
}

namespace {

void WriteData(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length) png_error(png, std::strerror(errno));
}

void FlushData(png_structp png)
{
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fflush(file) != 0) png_error(png, std::strerror(errno));
}

}  // namespace

bool WritePngStream(std::FILE* file, const std::string& name, const Image& image, std::string* error)
{
    Messages messages;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    const bool deep = image.depth() != Depth::k8;
    const int w = image.width(), h = image.height();
    std::vector<uint8_t> row(size_t(std::max(w, 1)) * (deep ? 8 : 4));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = name + ": cannot write: " + messages.error;
        return false;
    }
    png_set_write_fn(png, file, WriteData, FlushData);
    // Whatever size was read can be written: the same sides as the reader's.
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_IHDR(png, info, png_uint_32(std::max(w, 1)), png_uint_32(std::max(h, 1)), deep ? 16 : 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < std::max(h, 1); ++y) {
        FillRow(image, y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    FlushData(png);   // buffered bytes that cannot be written fail here
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = path + ": cannot open for writing (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = WritePngStream(file, path, image, error);
    if (std::fclose(file) != 0 && ok) {
        if (error) *error = path + ": cannot write: " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace hostemu
