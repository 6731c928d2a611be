/*
 * Splits the --downsample text at commas into at most two parts and reads each as a whole factor
 * from 1 to kLargestDownsample. One part sets both axes; two parts set across and down.
 */
#include "downsample_option.h"

#include <vector>

#include "options.h"

namespace ombrix_render {

bool ParseDownsample(const std::string& text, hostemu::Downsample* downsample, std::string* error)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // When no comma is found, comma - start wraps around and substr takes the rest of the
        // text. For example "2,3" gives "2" and "3", while "4,,2" gives three parts and is refused
        // below.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const std::string expected = "expected a whole number from 1 to " + std::to_string(kLargestDownsample) +
                                 " (both axes), or two as ACROSS,DOWN, got " + text;
    if (parts.size() > 2) {
        *error = expected;
        return false;
    }
    int factors[2] = {1, 1};
    for (size_t i = 0; i < parts.size(); ++i) {
        double v;
        if (!ParseWholeNumber(parts[i], &v) || v < 1 || v > kLargestDownsample) {
            *error = expected;
            return false;
        }
        // The value is a whole number within range here, so the cast to int is exact.
        factors[i] = int(v);
    }
    *downsample = parts.size() == 1 ? hostemu::Downsample(factors[0])
                                    : hostemu::Downsample(factors[0], factors[1]);
    return true;
}

}  // namespace ombrix_render
