#include "hostemu/png_io.h"

#include <png.h>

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

}  // namespace

bool ReadPng(const std::string& path, Depth depth, Image* image, std::string* error)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    uint8_t sig[8];
    if (!file || std::fread(sig, 1, 8, file.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
        if (error) *error = path + (file ? ": not a PNG file" : ": cannot open");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
        if (error) *error = path + ": damaged PNG file";
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, 32768, 32768);
    png_read_info(png, info);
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
    png_read_update_info(png, info);
    const int w = int(png_get_image_width(png, info)), h = int(png_get_image_height(png, info));
    const bool deep = png_get_bit_depth(png, info) == 16;
    const size_t rowbytes = png_get_rowbytes(png, info);
    if (rowbytes != size_t(w) * (deep ? 8 : 4)) longjmp(png_jmpbuf(png), 1);
    pixels.resize(rowbytes * size_t(h));
    rows.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = pixels.data() + rowbytes * size_t(y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    Image out(w, h, deep ? Depth::k16 : Depth::k8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* r = rows[size_t(y)];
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
    *image = out.ConvertTo(depth);
    return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        if (error) *error = path + ": cannot open for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
        if (error) *error = path + ": cannot write PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(std::max(w, 1)), png_uint_32(std::max(h, 1)), deep ? 16 : 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < std::max(h, 1); ++y) {
        FillRow(image, y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace hostemu
