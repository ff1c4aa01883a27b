/*
 * Defines a parameter's range and step, converts between plain and normalised values, and turns
 * values into text and back. Define sets every field and derives the display precision from the
 * step. Constrain is the single rounding and clamping rule, used by Set, by Define for the default
 * and by StringToValue for typed text.
 */
#include "framework/plug/iparam.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace iplug {
namespace {

constexpr int kMaxPrecision = 6;

// Counts the decimals that make the step whole, allowing a relative error of 1e-9: 0.25 scales to
// 2.5, then 25, giving 2; a third never becomes whole and gives 6.
int PrecisionOfStep(double step) noexcept {
  if (!(step > 0.0))
    return kMaxPrecision;
  double scaled = step;
  for (int decimals = 0; decimals < kMaxPrecision; ++decimals) {
    if (std::abs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::abs(scaled)))
      return decimals;
    scaled *= 10.0;
  }
  return kMaxPrecision;
}

std::string_view TrimBlanks(std::string_view text) noexcept {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

} // namespace

void IParam::Define(const char* newName, double newDefault, double newMin, double newMax, double newStep,
                    const char* newLabel, int newFlags, const char* newGroup, const ShapeLinear&, int newUnitCode,
                    DisplayFunc newDisplayFunc) {
  name = newName ? newName : "";
  label = newLabel ? newLabel : "";
  group = newGroup ? newGroup : "";
  if (newMax < newMin)
    std::swap(newMin, newMax);
  minValue = newMin;
  maxValue = newMax;
  // NaN, infinite and non-positive steps become 0, which Constrain treats as no rounding and
  // PrecisionOfStep as 6 decimals.
  step = std::isfinite(newStep) && newStep > 0.0 ? newStep : 0.0;
  flags = newFlags;
  unitCode = newUnitCode;
  precision = PrecisionOfStep(step);
  displayFunc = std::move(newDisplayFunc);
  // Constrain reads the range, step and flags, so the default must come after they are set; it
  // then lies in range and on the step grid.
  defaultValue = Constrain(newDefault);
  value.store(defaultValue, std::memory_order_relaxed);
}

double IParam::Constrain(double nonNormalized) const noexcept {
  double v = nonNormalized;
  // The grid starts at minValue: min 0.5, step 1, input 2.2 gives 2.5; the clamp after it keeps a
  // range that is not a multiple of the step within max.
  if (IsStepped() && step > 0.0)
    v = minValue + std::round((v - minValue) / step) * step;
  return std::clamp(v, minValue, maxValue);
}

void IParam::Set(double newValue) noexcept {
  if (std::isnan(newValue))
    return;
  value.store(Constrain(newValue), std::memory_order_relaxed);
}

double IParam::ToNormalized(double nonNormalized) const noexcept {
  const double range = GetRange();
  // A zero-width range would divide by zero, so every value normalises to 0.
  if (!(range > 0.0) || std::isnan(nonNormalized))
    return 0.0;
  return std::clamp((nonNormalized - minValue) / range, 0.0, 1.0);
}

double IParam::FromNormalized(double normalized) const noexcept {
  if (std::isnan(normalized))
    return minValue;
  // The outer clamp keeps floating-point error from passing maxValue.
  return std::clamp(minValue + std::clamp(normalized, 0.0, 1.0) * GetRange(), minValue, maxValue);
}

std::string IParam::GetDisplayText(double shownValue, bool normalized, bool) const {
  const double v = normalized ? FromNormalized(shownValue) : shownValue;
  std::string text;
  if (displayFunc) {
    displayFunc(v, text);
    return text;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, v);
  text = buffer;
  // A value just below zero rounds to "-0.00": show it unsigned.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text;
}

std::optional<double> IParam::StringToValue(std::string_view text) const {
  text = TrimBlanks(text);
  // The label is cut only when something precedes it, so text that is just the label is not parsed
  // as an empty number.
  if (!label.empty() && text.size() > label.size() && text.ends_with(label))
    text = TrimBlanks(text.substr(0, text.size() - label.size()));
  // std::from_chars rejects a leading '+', so it is removed here; '-' it accepts itself.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Rejects partial parses such as "3x", out-of-range text, and "inf" or "nan", which from_chars
  // parses but isfinite filters.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(parsed))
    return std::nullopt;
  return Constrain(parsed);
}

} // namespace iplug
