// Colour models of stored gradient stops, converted to RGB.
#include "stop_colors.h"

#include "gradients/gradient_evaluator.h"

#include <cfloat>
#include <cmath>

namespace Ombrix {

namespace {

// Clamp to 0..1 with NaN mapped to 0, so that no NaN reaches the pixels.
template <class T>
T Unit(T v)
{
    if (!(v > T(0))) return T(0);
    return v > T(1) ? T(1) : v;
}

double LabInverse(double f)
{
    const double cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}

double SrgbTransfer(double c)
{
    return c > 0.0031308 ? 1.055 * std::pow(c, 1.0 / 2.4) - 0.055 : 12.92 * c;
}

}  // namespace

ArgbColor LabToArgb(double L, double a, double b)
{
    const double fy = (L + 16.0) / 116.0;
    const double fx = a / 500.0 + fy;
    const double fz = fy - b / 200.0;
    const double X = 0.95047 * LabInverse(fx);
    const double Y = LabInverse(fy);
    const double Z = 1.08883 * LabInverse(fz);
    const double R = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
    const double G = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
    const double B = 0.0557 * X - 0.2040 * Y + 1.0570 * Z;
    return ArgbColor{1.0f, static_cast<float>(Unit(SrgbTransfer(R))),
                     static_cast<float>(Unit(SrgbTransfer(G))),
                     static_cast<float>(Unit(SrgbTransfer(B)))};
}

ArgbColor HsbToArgb(float hue, float saturation, float brightness)
{
    const float v = Unit(brightness);
    const float sat = Unit(saturation);
    if (sat == 0.0f) return ArgbColor{1.0f, v, v, v};

    float h = std::isfinite(hue) ? hue : 0.0f;
    h = h - std::trunc(h / 360.0f) * 360.0f;
    if (h < 0.0f) h += 360.0f;
    // A hue too large for that reduction in single precision (its rounding
    // error exceeds a turn) is reduced exactly instead.
    if (!(h >= 0.0f && h <= 360.0f)) {
        h = static_cast<float>(std::fmod(static_cast<double>(hue), 360.0));
        if (h < 0.0f) h += 360.0f;
    }
    // A hue just below 0 comes back as exactly 360 in single precision; the
    // fraction is taken before the sector wraps so that it stays below 1.
    const float x = h / 60.0f;
    const float whole = std::trunc(x);
    const float f = x - whole;
    const int sector = static_cast<int>(whole) % 6;
    const float p = (1.0f - sat) * v;
    const float q = (1.0f - f * sat) * v;
    const float r = (1.0f - (1.0f - f) * sat) * v;
    switch (sector) {
    case 0: return ArgbColor{1.0f, v, r, p};
    case 1: return ArgbColor{1.0f, q, v, p};
    case 2: return ArgbColor{1.0f, p, v, r};
    case 3: return ArgbColor{1.0f, p, q, v};
    case 4: return ArgbColor{1.0f, r, p, v};
    default: return ArgbColor{1.0f, v, p, q};
    }
}

bool StopColor(const GrdColorStop& stop, ArgbColor& color)
{
    double c[4];
    for (int i = 0; i < 4; ++i) c[i] = std::isnan(stop.components[i]) ? 0.0 : stop.components[i];
    switch (stop.model) {
    case kColorModelBook: return false;
    case kColorModelCmyk: {
        const double C = Unit(c[0] * 0.01), M = Unit(c[1] * 0.01), Y = Unit(c[2] * 0.01),
                     K = Unit(c[3] * 0.01);
        color = ArgbColor{1.0f, static_cast<float>((1 - C) * (1 - K)),
                          static_cast<float>((1 - M) * (1 - K)), static_cast<float>((1 - Y) * (1 - K))};
        return true;
    }
    case kColorModelGray: {
        const float g = static_cast<float>(Unit(c[0] * 0.01));
        color = ArgbColor{1.0f, g, g, g};
        return true;
    }
    case kColorModelHsb: {
        // A hue beyond single precision has no sector; it is drawn as 0.
        const float hue = std::fabs(c[0]) <= FLT_MAX ? static_cast<float>(c[0]) : 0.0f;
        color = HsbToArgb(hue, static_cast<float>(Unit(c[1] * 0.01)),
                          static_cast<float>(Unit(c[2] * 0.01)));
        return true;
    }
    case kColorModelLab: color = LabToArgb(c[0], c[1], c[2]); return true;
    case kColorModelRgb:
        color = ArgbColor{1.0f, static_cast<float>(Unit(c[0] / 255)),
                          static_cast<float>(Unit(c[1] / 255)), static_cast<float>(Unit(c[2] / 255))};
        return true;
    default: color = ArgbColor{0.0f, 0.0f, 0.0f, 0.0f}; return true;
    }
}

}  // namespace Ombrix
