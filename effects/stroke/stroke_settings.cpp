/*
 * Frees a gradient evaluator through its destroy step before deleting it, and checks that the
 * per-pixel vectors cover the stroke rectangle.
 */
#include "stroke_settings.h"

namespace Ombrix {

void GradientEvaluatorDeleter::operator()(GradientEvaluator* evaluator) const
{
    if (evaluator == nullptr) return;
    DestroyGradientEvaluator(*evaluator);
    delete evaluator;
}

bool StrokeSettings::FieldsMatchRect() const
{
    const std::size_t count = RectPixelCount();
    if (distances.size() != count) return false;
    // Only the HLS kind fills nearest, so the other kinds pass with an empty one.
    return color_kind != kStrokeColorHls || nearest.size() == count;
}

}  // namespace Ombrix
