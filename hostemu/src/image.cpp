/*
 * Holds an image of ARGB pixels at one of three depths (8-bit, 16-bit or float) as one flat byte
 * vector, row after row. Get and Set move single pixels through a FloatPixel whose channels run
 * 0..1, with 32768 as full scale at 16 bits. ConvertTo maps 8 and 16 bits onto each other with
 * exact integer arithmetic and goes through FloatPixel for every other pair. Downsampled keeps one
 * source pixel per block. Equality compares size, depth and bytes, but not the origin.
 */
#include "hostemu/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hostemu {

size_t PixelSize(Depth depth)
{
    switch (depth) {
    case Depth::k8: return sizeof(PF_Pixel8);
    case Depth::k16: return sizeof(PF_Pixel16);
    case Depth::k32: return sizeof(PF_PixelFloat);
    }
    // Reached only for a depth outside the three enumerators; 4 bytes is the size of an 8-bit
    // pixel.
    return 4;
}

PF_PixelFormat PixelFormatOf(Depth depth)
{
    switch (depth) {
    case Depth::k8: return PF_PixelFormat_ARGB32;
    case Depth::k16: return PF_PixelFormat_ARGB64;
    case Depth::k32: return PF_PixelFormat_ARGB128;
    }
    return PF_PixelFormat_INVALID;
}

bool DepthOfFormat(PF_PixelFormat format, Depth* depth)
{
    switch (format) {
    case PF_PixelFormat_ARGB32: *depth = Depth::k8; return true;
    case PF_PixelFormat_ARGB64: *depth = Depth::k16; return true;
    case PF_PixelFormat_ARGB128: *depth = Depth::k32; return true;
    default: return false;
    }
}

// Negative sizes clamp to 0, which gives an empty buffer. For example, Image(10, 5, k16) allocates
// 10 * 5 * 8 = 400 zeroed bytes.
Image::Image(int width, int height, Depth depth)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), depth_(depth),
      bytes_(size_t(width_) * size_t(height_) * PixelSize(depth), 0)
{
}

void Image::Reshape(int width, int height, Depth depth)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    depth_ = depth;
    const size_t bytes = size_t(width_) * size_t(height_) * PixelSize(depth);
    // The buffer is reallocated and zeroed only when the byte count changes. A 4x2 image reshaped
    // to 2x4 at the same depth keeps its old bytes.
    if (bytes_.size() != bytes) std::vector<uint8_t>(bytes, 0).swap(bytes_);
    origin_x = origin_y = 0;
}

namespace {

uint8_t To8(float v)
{
    // The negated test also sends NaN to 0, as well as negatives.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // For example, 0.5 becomes 127.5 + 0.5 = 128.
    return uint8_t(v * 255.0f + 0.5f);
}

uint16_t To16(float v)
{
    if (!(v > 0)) return 0;
    if (v >= 1) return PF_MAX_CHAN16;
    // Full scale is 32768, not 65535: 0.5 becomes 16384.5, which truncates to 16384.
    return uint16_t(v * 32768.0f + 0.5f);
}

}  // namespace

FloatPixel Image::Get(int x, int y) const
{
    switch (depth_) {
    case Depth::k8: {
        const PF_Pixel8& p = at<PF_Pixel8>(x, y);
        return {p.alpha / 255.0f, p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f};
    }
    case Depth::k16: {
        const PF_Pixel16& p = at<PF_Pixel16>(x, y);
        // A stored 32768 reads as 1.0; larger raw values read above 1.
        const float s = 1.0f / 32768.0f;
        return {p.alpha * s, p.red * s, p.green * s, p.blue * s};
    }
    case Depth::k32: {
        const PF_PixelFloat& p = at<PF_PixelFloat>(x, y);
        // Float channels pass through unclamped, so values outside 0..1 survive.
        return {p.alpha, p.red, p.green, p.blue};
    }
    }
    return {};
}

void Image::Set(int x, int y, const FloatPixel& p)
{
    switch (depth_) {
    case Depth::k8:
        at<PF_Pixel8>(x, y) = {To8(p.alpha), To8(p.red), To8(p.green), To8(p.blue)};
        break;
    case Depth::k16:
        at<PF_Pixel16>(x, y) = {To16(p.alpha), To16(p.red), To16(p.green), To16(p.blue)};
        break;
    case Depth::k32:
        at<PF_PixelFloat>(x, y) = {p.alpha, p.red, p.green, p.blue};
        break;
    }
}

Image Image::ConvertTo(Depth depth) const
{
    Image out(width_, height_, depth);
    out.origin_x = origin_x;
    out.origin_y = origin_y;
    // With the same depth the bytes are copied as they are, with no round trip through float.
    if (depth == depth_) {
        out.bytes_ = bytes_;
        return out;
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (depth_ == Depth::k8 && depth == Depth::k16) {
                // Exact integer mapping 0..255 -> 0..32768.
                const PF_Pixel8& p = at<PF_Pixel8>(x, y);
                // Adding 127 rounds to nearest: 128 gives (4194304 + 127) / 255 = 16448, and 255
                // gives exactly 32768.
                auto c = [](uint8_t v) { return uint16_t((v * 32768 + 127) / 255); };
                out.at<PF_Pixel16>(x, y) = {c(p.alpha), c(p.red), c(p.green), c(p.blue)};
            } else if (depth_ == Depth::k16 && depth == Depth::k8) {
                const PF_Pixel16& p = at<PF_Pixel16>(x, y);
                auto c = [](uint16_t v) {
                    // Raw values above 32768 clamp first. 16384 gives (4177920 + 16384) / 32768 =
                    // 128, and 32768 gives 255.
                    return uint8_t((std::min<uint32_t>(v, 32768) * 255 + 16384) / 32768);
                };
                out.at<PF_Pixel8>(x, y) = {c(p.alpha), c(p.red), c(p.green), c(p.blue)};
            } else {
                // Float to an integer depth clamps to 0..1 through Set; integer to float is exact.
                out.Set(x, y, Get(x, y));
            }
        }
    }
    return out;
}

Image Image::Downsampled(Downsample factor) const
{
    const Downsample f = factor.AtLeastOne();
    // A factor of 1 on both axes returns a full copy.
    if (f.x == 1 && f.y == 1) return *this;
    // Sizes truncate, as the plug-ins compute the layer's size at a
    // downsampling (width x 1 / N in integers); a non-empty layer keeps a pixel.
    Image out(DownsampledExtent(width_, f.x), DownsampledExtent(height_, f.y), depth_);
    const size_t ps = PixelSize(depth_);
    for (int y = 0; y < out.height_; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(row(y * f.y));
        uint8_t* dst = static_cast<uint8_t*>(out.row(y));
        // Each output pixel is the top-left pixel of its block, at source column x * f.x of row y
        // * f.y; the other pixels of the block are ignored.
        for (int x = 0; x < out.width_; ++x) std::memcpy(dst + x * ps, src + size_t(x) * f.x * ps, ps);
    }
    return out;
}

bool Image::operator==(const Image& other) const
{
    return width_ == other.width_ && height_ == other.height_ && depth_ == other.depth_ &&
           bytes_ == other.bytes_;
}

}  // namespace hostemu
