// Gradients of a gradient preset file (.grd, version 5), as stored.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "framework/files/preset_file_cache.h"

namespace Ombrix {

enum GradientForm : int32_t { kGradientCustom = 0, kGradientNoise = 1 };

enum GrdColorKind : uint32_t { kColorKindUser = 0, kColorKindBackground = 1, kColorKindForeground = 2 };

enum GrdColorModel : uint32_t {
    kColorModelBook = 0,
    kColorModelCmyk = 1,
    kColorModelGray = 2,
    kColorModelHsb = 3,
    kColorModelLab = 4,
    kColorModelRgb = 5,
};

// A colour stop as stored; fields whose items the file lacks stay zero.
struct GrdColorStop {
    uint32_t location = 0;   // 0..4096
    uint32_t midpoint = 0;   // 0..100, kept but not drawn
    uint32_t kind = kColorKindUser;
    uint32_t model = kColorModelBook;
    double components[4] = {0, 0, 0, 0};
};

struct GrdTransparencyStop {
    uint32_t location = 0;
    uint32_t midpoint = 0;
    double opacity = 0;   // percent
};

struct Grd {
    std::string name;   // the stored UTF-16 text, big-endian bytes, as stored
    int32_t form = kGradientCustom;
    double interpolation = 0;   // smoothness, nominally 0..4096
    std::vector<GrdColorStop> color_stops;
    std::vector<GrdTransparencyStop> transparency_stops;
};

// The loaded file: the gradients read before the first one that failed.
// The loaded flag stays false; message is "not found." when the file could
// not be opened.
struct GrdFile : PresetFile<Grd> {
    explicit GrdFile(std::u16string resolved_path);
};

void LoadGrdFile(GrdFile& file);

// Reads the gradient list from a stream holding size bytes from its current
// position, appending each gradient that parses; stops at the first that
// does not. Allocates nothing beyond the bytes that remain.
void LoadGrdFromStream(std::istream& in, uint64_t size,
                       std::vector<std::shared_ptr<const Grd>>& gradients);

}  // namespace Ombrix
