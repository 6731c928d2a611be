// PNG files in and out of host images.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "hostemu/image.h"

namespace hostemu {

// The largest picture read: its pixel count bounds the memory a read takes
// (64 Mpx is 1 GiB as 32-bit float pixels). Either side may be long as long
// as the count fits.
constexpr uint64_t kMaxPngPixels = uint64_t(1) << 26;
constexpr uint32_t kMaxPngSide = 1u << 24;

// Reads any PNG (grey, palette, with or without alpha, 8 or 16 bits) as an
// image of the given depth. False with a message when it cannot. The size in
// the header is checked before any pixel memory is taken: against the limits
// above, and against what the file's bytes can hold when inflated; a chunk
// claiming more bytes than the whole file is refused before it is read.
// Image data that goes on past the image's rows is not inflated to its end:
// the picture is read, the rest of the file is left unread and WARNING (when
// given) says so; it is left empty otherwise. The pixels are taken as
// stored: colour chunks (gAMA, cHRM, sRGB, iCCP, cICP) convert nothing, and
// COLOUR_CHUNKS (when given) names those the file holds, each once, in
// file order.
bool ReadPng(const std::string& path, Depth depth, Image* image, std::string* error,
             std::string* warning = nullptr, std::vector<std::string>* colour_chunks = nullptr);
// The same from bytes in memory; NAME only labels messages.
bool ReadPngBytes(std::string_view bytes, const std::string& name, Depth depth, Image* image,
                  std::string* error, std::string* warning = nullptr,
                  std::vector<std::string>* colour_chunks = nullptr);
// The same from a stream that may not end (standard input), read as the
// decoder asks for each chunk: a stream that is not a PNG is refused at its
// first bad chunk, and one longer than MOST bytes when it passes them.
bool ReadPngStream(std::FILE* file, uint64_t most, const std::string& name, Depth depth, Image* image,
                   std::string* error, std::string* warning = nullptr,
                   std::vector<std::string>* colour_chunks = nullptr);
// Writes 8-bit channels for 8-bit images and 16-bit channels otherwise
// (float clamped to 0..1), with no colour chunk; any size up to kMaxPngSide
// a side, so whatever was read can be written. False with the reason (as the system gives it)
// when any byte could not be written.
bool WritePng(const std::string& path, const Image& image, std::string* error);
// The same to an open stream, which is flushed but not closed.
bool WritePngStream(std::FILE* file, const std::string& name, const Image& image,
                    std::string* error);

}  // namespace hostemu
