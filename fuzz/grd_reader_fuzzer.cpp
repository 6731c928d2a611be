// Feeds arbitrary bytes to the gradient reader as a preset file and draws
// whatever gradients come out of it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "gradients/gradient_evaluator.h"
#include "gradients/grd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::shared_ptr<const Ombrix::Grd>> gradients;
    Ombrix::LoadGrdFromStream(in, size, gradients);

    for (const auto& grd : gradients) {
        for (bool reverse : {false, true}) {
            const Ombrix::GradientEvaluator evaluator(*grd, reverse);
            for (int i = -2; i <= 18; ++i) {
                const Ombrix::ArgbColor color = Ombrix::EvaluateGradient(evaluator, float(i) / 16.0f);
                (void)color;
            }
        }
    }
    return 0;
}
