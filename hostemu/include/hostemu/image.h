// An owned image in the host's pixel layout (alpha, red, green, blue) at one
// of the three depths. Tests and the render command hand these to the effect
// host as layers and get the rendered output back in one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ae_effect.h"
#include "hostemu/downsample.h"

namespace hostemu {

enum class Depth { k8 = 8, k16 = 16, k32 = 32 };

size_t PixelSize(Depth depth);           // 4, 8 or 16 bytes
PF_PixelFormat PixelFormatOf(Depth depth);
bool DepthOfFormat(PF_PixelFormat format, Depth* depth);   // false for other formats

// Channels as floats in 0..1 (16-bit full scale is 32768).
struct FloatPixel {
    float alpha, red, green, blue;
};

class Image {
public:
    Image() = default;
    // Transparent (all zero) pixels.
    Image(int width, int height, Depth depth);

    // Makes this image width x height at depth for a caller that writes
    // every pixel next: its memory is kept when the size in bytes is
    // unchanged (frame after frame of one render), and the pixels are then
    // left as they were.
    void Reshape(int width, int height, Depth depth);

    int width() const { return width_; }
    int height() const { return height_; }
    Depth depth() const { return depth_; }
    size_t rowbytes() const { return size_t(width_) * PixelSize(depth_); }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Layer position of pixel (0, 0); the rendered output carries the
    // position of its result rectangle here.
    int origin_x = 0;
    int origin_y = 0;

    void* row(int y) { return bytes_.data() + size_t(y) * rowbytes(); }
    const void* row(int y) const { return bytes_.data() + size_t(y) * rowbytes(); }
    template <class Pixel>
    Pixel& at(int x, int y) { return static_cast<Pixel*>(row(y))[x]; }
    template <class Pixel>
    const Pixel& at(int x, int y) const { return static_cast<const Pixel*>(row(y))[x]; }

    // Depth-independent access; Set rounds to the nearest level and clamps
    // to the depth's range (float keeps its colour channels as they are).
    FloatPixel Get(int x, int y) const;
    void Set(int x, int y, const FloatPixel& p);

    // The same picture at another depth (8 <-> 16 maps 255 to 32768).
    Image ConvertTo(Depth depth) const;
    // Every x-th pixel of every y-th row (the host's draft or custom
    // resolution); one number takes every N-th of both.
    Image Downsampled(Downsample factor) const;

    bool operator==(const Image& other) const;

private:
    int width_ = 0;
    int height_ = 0;
    Depth depth_ = Depth::k8;
    std::vector<uint8_t> bytes_;
};

}  // namespace hostemu
