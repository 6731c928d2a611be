// Reading the command's input files: layers (PNG) and projects. Each path
// names a regular file or is "-" for standard input, which one input at most
// may use; anything else (a folder, a FIFO that may never end, a device) is
// refused before it is read. Sizes are checked before the contents are.
#pragma once

#include <cstdint>
#include <string>

#include "hostemu/image.h"

namespace ombrix_render {

// The most bytes taken from standard input for a layer: a picture at the
// pixel limit stored without compression fits.
constexpr uint64_t kMaxStdinPngBytes = uint64_t(600) << 20;
// A project file holds a few values per parameter.
constexpr uint64_t kMaxProjectBytes = uint64_t(16) << 20;
constexpr uint64_t kMaxProjectLine = uint64_t(1) << 20;

// False with a message unless PATH is "-" or a regular file that can be
// opened for reading. WHAT names the input in the message.
bool CheckInputPath(const std::string& path, const std::string& what, std::string* error);

// With -v: a PNG's colour chunks (gAMA, cHRM, sRGB, iCCP, cICP), which
// change nothing, are named on standard error as the PNG is read.
void SayIgnoredColourChunks(bool say);

// A PNG layer from a file or standard input. Image data going on past the
// picture's rows is left unread, with a warning on standard error. The
// pixels are taken as stored, whatever colour chunks the file holds.
bool ReadLayerPng(const std::string& path, hostemu::Depth depth, hostemu::Image* image,
                  std::string* error, const std::string& what = "layer");

// A project's text, checked for its size and the length of its lines.
bool ReadProjectText(const std::string& path, std::string* text, std::string* error);

}  // namespace ombrix_render
