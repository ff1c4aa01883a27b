/*
 * Converts between 8-bit sRGB colours and HCT, which is CAM16 hue and chroma paired with CIE L*
 * tone. Cam16FromArgb runs forward: decode to linear light, go to cone space, adapt, then read hue
 * and chroma. HctToArgb runs backward. It first tries SolveOnLightness, a short iteration on CAM16
 * lightness that returns 0 when its answer leaves the gamut. In that case SolveOnGamutEdge finds
 * the in-gamut colour of the same luminance and hue: it narrows the polygon where the luminance
 * plane cuts the RGB cube, then bisects along 8-bit code boundaries. ChannelBoundaries is a table
 * built once and shared by the later calls.
 */
#include "controls/hct.h"

#include <cmath>
#include <numbers>

namespace tes::control {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Viewing conditions, precomputed.
constexpr double kFl = 0.388481468;
constexpr double kN = 0.184186503;
constexpr double kNbb = 1.016919255;
constexpr double kNcb = kNbb;
constexpr double kNc = 1.0;
constexpr double kAw = 29.9810009;
constexpr double kCz = 1.317326989131661;
constexpr std::array<double, 3> kAdaptation{1.021177769, 0.98630774, 0.933960497};

constexpr Matrix kSrgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

// The CAM16 cone matrix.
constexpr Matrix kXyzToCam16Rgb{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

// Used only by LinearRgbHue, which takes linear RGB straight to the adapted values in one
// multiplication.
constexpr Matrix kLinearToAdapted{{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};

// Used only by SolveOnLightness, to take the uncompressed adapted values back to linear RGB on the
// 0 to 100 scale.
constexpr Matrix kAdaptedToLinear{{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};

constexpr double kPi = std::numbers::pi;

std::array<double, 3> Multiply(const Matrix& m, const std::array<double, 3>& v) noexcept {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Returns 0 at zero, so a zero channel stays zero through the compression and its inverse.
double Sign(double x) noexcept { return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0); }

// Maps any finite angle into degrees from 0 upward; for example, -30 gives fmod -30 plus 360,
// which is 330.
double WrapDegrees(double degrees) noexcept {
  if (degrees < 0.0)
    return std::fmod(degrees, 360.0) + 360.0;
  if (degrees >= 360.0)
    return std::fmod(degrees, 360.0);
  return degrees;
}

// Always sets the alpha byte, so a colour built here is never the value 0 that SolveOnLightness
// uses for failure.
std::uint32_t ArgbFromLinear(double r, double g, double b) noexcept {
  return 0xFF000000u | (static_cast<std::uint32_t>(ToSrgbChannel(r)) << 16) |
         (static_cast<std::uint32_t>(ToSrgbChannel(g)) << 8) | static_cast<std::uint32_t>(ToSrgbChannel(b));
}

// sRGB encoding on the 0 to 255 scale, neither rounded nor clamped.
double EncodeUnrounded(double linear) noexcept {
  // Input is on the 0 to 100 scale, so it is brought to 0 to 1 before the piecewise sRGB curve is
  // applied.
  const double v = linear / 100.0;
  const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
  return encoded * 255.0;
}

double Channel(const LinearRgb& c, int axis) noexcept { return axis == 0 ? c.r : (axis == 1 ? c.g : c.b); }

LinearRgb Lerp(const LinearRgb& a, const LinearRgb& b, double s) noexcept {
  return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s};
}

// Point n of the plane of luminance y through the RGB cube's 12 edges; valid when the solved channel lies
// within the cube.
bool EdgePoint(double y, int n, LinearRgb& point) noexcept {
  // Edges 0 to 3 solve red, 4 to 7 solve green, and 8 to 11 solve blue. The low two bits of n set
  // the two fixed channels at 0 or 100. For example, n = 5 fixes red at 100 and blue at 0; with y
  // = 50 that gives green = (50 - 21.26) / 0.7152, about 40.2, which is valid.
  const double ca = (n % 4 <= 1) ? 0.0 : 100.0;
  const double cb = (n % 2 == 1) ? 100.0 : 0.0;
  double solved = 0.0;
  if (n < 4) {
    point.g = ca;
    point.b = cb;
    point.r = solved = (y - 0.7152 * point.g - 0.0722 * point.b) / 0.2126;
  } else if (n < 8) {
    point.r = cb;
    point.b = ca;
    point.g = solved = (y - 0.2126 * point.r - 0.0722 * point.b) / 0.7152;
  } else {
    point.r = ca;
    point.g = cb;
    point.b = solved = (y - 0.2126 * point.r - 0.7152 * point.g) / 0.0722;
  }
  // The solved channel must lie within the cube, or the point is not on that edge.
  return solved >= 0.0 && solved <= 100.0;
}

} // namespace

const std::array<double, 255>& ChannelBoundaries() noexcept {
  static const std::array<double, 255> boundaries = [] {
    std::array<double, 255> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Entry i sits at encoded i + 0.5, half-way between codes i and i + 1. For i = 0 that is 0.5
      // / 255, about 0.00196, which decodes to about 0.01518.
      const double v = (static_cast<double>(i) + 0.5) / 255.0;
      values[i] = v <= 0.04045 ? 100.0 * v / 12.92 : 100.0 * std::pow((v + 0.055) / 1.055, 2.4);
    }
    // Entry 0 of the reference table is v / 12.92 x 100, one ulp above 100 x v / 12.92 as computed above.
    values[0] = 0.015176349177441876;
    // Built once on first use and then shared by every call of SolveOnGamutEdge.
    return values;
  }();
  return boundaries;
}

double ToLinearChannel(int code) noexcept {
  const double v = code / 255.0;
  // Code 0 gives 0 and code 255 gives 100.
  const double linear = v <= 0.040449936 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  return linear * 100.0;
}

int ToSrgbChannel(double linear) noexcept {
  const double rounded = std::round(EncodeUnrounded(linear)); // std::round is half away from zero
  // Negative input and NaN both fail this test and give 0.
  if (!(rounded > 0.0))
    return 0;
  return rounded >= 255.0 ? 255 : static_cast<int>(rounded);
}

double LuminanceFromTone(double tone) noexcept {
  // The two branches meet at tone 8: the cube gives 100 x (24/116)^3, about 0.8856, and the linear
  // branch gives 800 / 903.296, which is the same. Tone 50 gives about 18.42, and tone 100 gives
  // 100.
  if (tone > 8.0) {
    const double f = (tone + 16.0) / 116.0;
    return 100.0 * f * f * f;
  }
  return 100.0 * tone / 903.2962962962963;
}

Cam16HueChroma Cam16FromArgb(std::uint32_t argb) noexcept {
  const std::array<double, 3> linear{ToLinearChannel(static_cast<int>((argb >> 16) & 0xFFu)),
                                     ToLinearChannel(static_cast<int>((argb >> 8) & 0xFFu)),
                                     ToLinearChannel(static_cast<int>(argb & 0xFFu))};
  const auto xyz = Multiply(kSrgbToXyz, linear);
  auto cone = Multiply(kXyzToCam16Rgb, xyz);

  std::array<double, 3> adapted{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double x = cone[i] * kAdaptation[i];
    // Adaptation and compression act on each cone channel. A grey has a = b = 0, which gives hue 0
    // and chroma 0.
    const double f = std::pow(kFl * std::fabs(x) / 100.0, 0.42);
    adapted[i] = Sign(x) * 400.0 * f / (f + 27.13);
  }
  const double ra = adapted[0], ga = adapted[1], ba = adapted[2];
  const double a = (11.0 * ra - 12.0 * ga + ba) / 11.0;
  const double b = (ra + ga - 2.0 * ba) / 9.0;
  const double u = (20.0 * ra + 20.0 * ga + 21.0 * ba) / 20.0;
  const double p2 = (40.0 * ra + 20.0 * ga + ba) / 20.0;

  const double hue = WrapDegrees(std::atan2(b, a) * 180.0 / kPi);
  // J is the CAM16 lightness, 0 to 100. Chroma is alpha times the square root of J / 100.
  const double j = 100.0 * std::pow(p2 * kNbb / kAw, kCz);
  const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
  const double e = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
  const double t = (50000.0 / 13.0 * kNc * kNcb * e * std::sqrt(a * a + b * b)) / (u + 0.305);
  const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, kN), 0.73);
  return {hue, alpha * std::sqrt(j / 100.0)};
}

std::uint32_t SolveOnLightness(double hueRadians, double chroma, double y) noexcept {
  // The first guess treats J as growing with the square root of Y; for example, y = 18.42 starts
  // at J of about 47.2.
  double j = 11.0 * std::sqrt(y);
  const double k = 1.0 / std::pow(1.64 - std::pow(0.29, kN), 0.73);
  const double p1 = 0.25 * (std::cos(hueRadians + 2.0) + 3.8) * 50000.0 / 13.0 * kNc * kNcb;
  const double sinH = std::sin(hueRadians);
  const double cosH = std::cos(hueRadians);

  for (int iteration = 0; iteration < 5; ++iteration) {
    const double jn = j / 100.0;
    // Zero chroma or zero J gives alpha 0 rather than a division by zero.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(jn);
    const double t = std::pow(alpha * k, 1.0 / 0.9);
    const double p2 = kAw * std::pow(jn, 1.0 / kCz) / kNbb;
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * cosH + 108.0 * t * sinH);
    const double a = gamma * cosH;
    const double b = gamma * sinH;
    std::array<double, 3> adapted{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                                  (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                                  (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    for (double& x : adapted) {
      // Undoes the compression. A base below zero, which happens when |x| exceeds 400, is held at
      // 0 so that pow never gets a negative base.
      const double base = std::max(0.0, 27.13 * std::fabs(x) / (400.0 - std::fabs(x)));
      x = Sign(x) * std::pow(base, 1.0 / 0.42);
    }
    const auto rgb = Multiply(kAdaptedToLinear, adapted);
    // A negative channel means this hue and chroma are out of gamut at this lightness, so the
    // caller falls back to the gamut edge.
    if (rgb[0] < 0.0 || rgb[1] < 0.0 || rgb[2] < 0.0)
      return 0;
    const double fy = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    if (fy <= 0.0)
      return 0;
    // The loop stops at a luminance error under 0.002, or at the fifth pass, whose result is kept
    // only if no channel is above 100.01.
    if (iteration == 4 || std::fabs(fy - y) < 0.002) {
      if (rgb[0] > 100.01 || rgb[1] > 100.01 || rgb[2] > 100.01)
        return 0;
      return ArgbFromLinear(rgb[0], rgb[1], rgb[2]);
    }
    // This is a Newton step for J proportional to the square root of Y, whose slope dJ/dY is J /
    // (2Y).
    j -= (fy - y) * j / (2.0 * fy);
  }
  return 0;
}

double LinearRgbHue(const LinearRgb& rgb) noexcept {
  auto adapted = Multiply(kLinearToAdapted, {rgb.r, rgb.g, rgb.b});
  for (double& x : adapted) {
    // Unlike Cam16FromArgb, no kFl / 100 factor is applied here before the power.
    const double f = std::pow(std::fabs(x), 0.42);
    x = Sign(x) * 400.0 * f / (f + 27.13);
  }
  const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
  const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
  // Returns a value between -pi and pi, without wrapping.
  return std::atan2(b, a);
}

bool AngleBetween(double from, double angle, double to) noexcept {
  // Adding 8 pi before fmod keeps differences down to -8 pi positive, so d lands in [0, 2 pi). The
  // test asks whether the angle lies on the arc going up from `from` to `to`. For example, from
  // -0.1, an angle of 0.1 gives 0.2, which is under 0.6 for to = 0.5, so the result is true.
  const auto d = [](double x) { return std::fmod(x + 8.0 * kPi, 2.0 * kPi); };
  return d(angle - from) < d(to - from);
}

LinearRgb SolveOnGamutEdge(double y, double targetHueRadians) noexcept {
  LinearRgb left{-1.0, -1.0, -1.0};
  LinearRgb right = left;
  double leftHue = 0.0;
  double rightHue = 0.0;
  bool initialised = false;
  // The second valid point is taken without a hue test. After that, a vertex counts only when its
  // hue falls between left and right, so the bracket around the target hue only narrows.
  bool uncut = true;
  for (int n = 0; n < 12; ++n) {
    LinearRgb mid;
    if (!EdgePoint(y, n, mid))
      continue;
    const double midHue = LinearRgbHue(mid);
    if (!initialised) {
      left = right = mid;
      leftHue = rightHue = midHue;
      initialised = true;
      continue;
    }
    if (uncut || AngleBetween(leftHue, midHue, rightHue)) {
      uncut = false;
      if (AngleBetween(leftHue, targetHueRadians, midHue)) {
        right = mid;
        rightHue = midHue;
      } else {
        left = mid;
        leftHue = midHue;
      }
    }
  }

  const auto& boundaries = ChannelBoundaries();
  leftHue = LinearRgbHue(left);
  for (int axis = 0; axis < 3; ++axis) {
    // An axis that has the same value at both ends crosses no code boundary, so it is skipped.
    if (Channel(left, axis) == Channel(right, axis))
      continue;
    const double el = EncodeUnrounded(Channel(left, axis));
    const double er = EncodeUnrounded(Channel(right, axis));
    double lp = 0.0;
    double rp = 0.0;
    if (Channel(left, axis) < Channel(right, axis)) {
      // Boundary index i sits at encoded i + 0.5. For example, el = 10.3 gives floor(9.8) = 9, the
      // boundary just below. The rounding direction follows which end has the larger channel.
      lp = std::floor(el - 0.5);
      rp = std::ceil(er - 0.5);
    } else {
      lp = std::ceil(el - 0.5);
      rp = std::floor(er - 0.5);
    }
    // Eight halvings are enough to cover the 255 boundaries. Each split point lies exactly on a
    // code boundary of this axis, and the hue test keeps the target between left and right.
    for (int step = 0; step < 8 && std::fabs(rp - lp) > 1.0; ++step) {
      const double mp = std::floor((lp + rp) / 2.0);
      const double coordinate = boundaries[static_cast<std::size_t>(mp)];
      const double s = (coordinate - Channel(left, axis)) / (Channel(right, axis) - Channel(left, axis));
      const LinearRgb mid = Lerp(left, right, s);
      const double midHue = LinearRgbHue(mid);
      if (AngleBetween(leftHue, targetHueRadians, midHue)) {
        right = mid;
        rp = mp;
      } else {
        left = mid;
        leftHue = midHue;
        lp = mp;
      }
    }
  }
  // The midpoint of the final pair lies between points whose codes differ by at most one step on
  // each axis.
  return {(left.r + right.r) / 2.0, (left.g + right.g) / 2.0, (left.b + right.b) / 2.0};
}

std::uint32_t HctToArgb(double hue, double chroma, double tone) noexcept {
  // Near-zero chroma, and tones at the very ends of the range, become a grey of the tone's
  // luminance. Tone 100 gives luminance 100, which is code 255.
  if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
    const auto g = static_cast<std::uint32_t>(ToSrgbChannel(LuminanceFromTone(tone)));
    return 0xFF000000u | (g << 16) | (g << 8) | g;
  }
  const double h = WrapDegrees(hue) / 180.0 * kPi;
  const double y = LuminanceFromTone(tone);
  // 0 means no solution was found, because a successful result always carries alpha 255.
  if (const std::uint32_t solved = SolveOnLightness(h, chroma, y); solved != 0)
    return solved;
  const LinearRgb edge = SolveOnGamutEdge(y, h);
  return ArgbFromLinear(edge.r, edge.g, edge.b);
}

} // namespace tes::control
