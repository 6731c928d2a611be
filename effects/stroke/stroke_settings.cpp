#include "stroke_settings.h"

namespace Ombrix {

void GradientEvaluatorDeleter::operator()(GradientEvaluator* evaluator) const
{
    if (evaluator == nullptr) return;
    DestroyGradientEvaluator(*evaluator);
    delete evaluator;
}

int64_t StrokeSettings::RectWidth() const
{
    const int64_t width = int64_t(rect.right) - rect.left;
    return width > 0 ? width : 0;
}

std::size_t StrokeSettings::RectPixelCount() const
{
    const int64_t height = int64_t(rect.bottom) - rect.top;
    return height > 0 ? std::size_t(RectWidth()) * std::size_t(height) : 0;
}

std::size_t StrokeSettings::IndexOf(int32_t x, int32_t y) const
{
    return std::size_t((int64_t(y) - rect.top) * RectWidth() + (int64_t(x) - rect.left));
}

bool StrokeSettings::FieldsMatchRect() const
{
    const std::size_t count = RectPixelCount();
    if (distances.size() != count) return false;
    return color_kind != kStrokeColorHls || nearest.size() == count;
}

}  // namespace Ombrix
