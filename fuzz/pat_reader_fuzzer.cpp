// Feeds arbitrary bytes to the pattern reader as a preset file and walks
// every pixel of whatever patterns come out of it, as the upload does.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "patternoverlay/pat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ombrix::PatFile file(u"");
    file.items.clear();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Ombrix::LoadPatFromStream(in, size, file);

    unsigned sum = 0;
    for (const auto& pat : file.items) {
        const size_t pixels = size_t(pat->width) * pat->height;
        for (size_t i = 0; i < pixels; ++i) {
            sum += pat->rgb[3 * i] + pat->rgb[3 * i + 1] + pat->rgb[3 * i + 2];
            if (!pat->alpha.empty()) sum += pat->alpha[i];
        }
    }
    return sum == 0xFFFFFFFFu ? 0 : 0;
}
