#pragma once

#include <array>
#include <cstdint>

// HCT colour maths: CAM16 hue and chroma with CIE L* tone, under fixed viewing conditions (D65, average
// surround, background L* 50). Pure functions; in this system they run only while the theme constants are
// built at load.
namespace tes::control {

struct Cam16HueChroma {
  double hue = 0.0;    // degrees, 0 <= hue < 360
  double chroma = 0.0; // >= 0
};

struct LinearRgb {
  double r = 0.0; // linear light, 0 to 100
  double g = 0.0;
  double b = 0.0;
};

// CAM16 hue and chroma of an 8-bit sRGB colour; alpha is ignored.
Cam16HueChroma Cam16FromArgb(std::uint32_t argb) noexcept;

// The displayable colour (alpha 255) for a hue (any value, wrapped), chroma >= 0 and tone 0 to 100. Outside the
// sRGB gamut the hue and tone are kept and chroma is given up.
std::uint32_t HctToArgb(double hue, double chroma, double tone) noexcept;

// Building blocks, exposed for testing.
double ToLinearChannel(int code) noexcept;          // 8-bit code -> 0 to 100
int ToSrgbChannel(double linear) noexcept;          // 0 to 100 -> 8-bit code, rounded and clamped
double LuminanceFromTone(double tone) noexcept;     // L* -> Y, 0 to 100
double LinearRgbHue(const LinearRgb& rgb) noexcept; // radians, not wrapped
bool AngleBetween(double from, double angle, double to) noexcept;
std::uint32_t SolveOnLightness(double hueRadians, double chroma, double y) noexcept; // 0 when none found
LinearRgb SolveOnGamutEdge(double y, double targetHueRadians) noexcept;

// Linear value half-way between 8-bit codes i and i + 1, for i = 0 to 254.
const std::array<double, 255>& ChannelBoundaries() noexcept;

} // namespace tes::control
