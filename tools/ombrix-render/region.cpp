/*
 * Parses a user's --region text into a rectangle checked against the rendered layer, and cuts that
 * rectangle out of a rendered image. ParseRegion runs first, so CropToRegion can count on a
 * rectangle that has pixels and lies inside the layer. The output image may sit at an origin and
 * cover only part of the rectangle, so the crop copies row by row over just the overlap.
 */
#include "region.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "options.h"

namespace ombrix_render {

bool ParseRegion(const std::string& text, int layer_width, int layer_height, Region* region,
                 std::string* error)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    // std::getline drops an empty last field, so "1,2,3," would split into three parts; adding it
    // back keeps four parts with an empty last, and "1,2,3,4," makes five and is refused.
    if (!text.empty() && text.back() == ',') parts.push_back("");
    const std::string form = "--region: expected x,y,width,height in whole layer pixels, got \"" +
                             text + "\"";
    if (parts.size() != 4) {
        *error = form;
        return false;
    }
    // Held as doubles first so that no value can overflow on the way.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!ParseWholeNumber(parts[size_t(i)], &v[i])) {
            *error = form;
            return false;
        }
    }
    const std::string layer =
        std::to_string(layer_width) + " x " + std::to_string(layer_height);
    if (v[2] < 1 || v[3] < 1) {
        *error = "--region: width and height must be at least 1, got \"" + text + "\"";
        return false;
    }
    // The sums are taken in doubles, so huge inputs cannot wrap. With a 100 x 50 layer,
    // "90,0,20,10" fails because 90 + 20 = 110 > 100.
    if (v[0] < 0 || v[1] < 0 || v[0] + v[2] > layer_width || v[1] + v[3] > layer_height) {
        *error = "--region: " + text + " does not lie inside the rendered layer of " + layer +
                 " pixels";
        return false;
    }
    *region = Region{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return true;
}

hostemu::Image CropToRegion(const hostemu::Image& out, const Region& region)
{
    hostemu::Image cropped(region.width, region.height, out.depth());
    const size_t ps = hostemu::PixelSize(out.depth());
    for (int y = 0; y < region.height; ++y) {
        // sy is the region row in the output's own rows; rows the output does not reach are
        // skipped and stay as the new image was made.
        const int64_t sy = int64_t(region.y) + y - out.origin_y;
        if (sy < 0 || sy >= out.height()) continue;
        // The columns to copy are where [region.x, region.x + width) overlaps [origin_x, origin_x
        // + out.width()). With region x 10, width 20, origin 15 and output width 10, this gives x0
        // 15 and x1 25: ten pixels go to offset 5 from the output's column 0.
        const int64_t x0 = std::max<int64_t>(region.x, out.origin_x);
        const int64_t x1 =
            std::min<int64_t>(int64_t(region.x) + region.width, int64_t(out.origin_x) + out.width());
        if (x1 <= x0) continue;
        std::memcpy(static_cast<uint8_t*>(cropped.row(y)) + size_t(x0 - region.x) * ps,
                    static_cast<const uint8_t*>(out.row(int(sy))) + size_t(x0 - out.origin_x) * ps,
                    size_t(x1 - x0) * ps);
    }
    return cropped;
}

}  // namespace ombrix_render
