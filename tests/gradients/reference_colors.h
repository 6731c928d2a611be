// Textbook colour conversions in double precision, written independently of
// the plug-in code, as oracles for stop colours.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace Ombrix::test {

// Hexcone HSV: hue in degrees, saturation and value in 0..1.
inline std::array<double, 3> HsvReference(double hue, double s, double v)
{
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360.0;
    const double c = v * s;
    const double hp = h / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    std::array<double, 3> rgb{};
    if (hp < 1) rgb = {c, x, 0};
    else if (hp < 2) rgb = {x, c, 0};
    else if (hp < 3) rgb = {0, c, x};
    else if (hp < 4) rgb = {0, x, c};
    else if (hp < 5) rgb = {x, 0, c};
    else rgb = {c, 0, x};
    for (double& channel : rgb) channel += v - c;
    return rgb;
}

// CIE L*a*b* (D65) to sRGB with the exact CIE constants, clamped to 0..1.
inline std::array<double, 3> LabReference(double L, double a, double b)
{
    const double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    const auto inverse = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    const double X = 0.95047 * inverse(fx), Y = inverse(fy), Z = 1.08883 * inverse(fz);
    const double linear[3] = {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z,
                              -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
                              0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        const double c = linear[i];
        const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        rgb[i] = std::clamp(encoded, 0.0, 1.0);
    }
    return rgb;
}

}  // namespace Ombrix::test
