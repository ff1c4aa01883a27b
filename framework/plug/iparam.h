#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace iplug {

// One host parameter: its metadata, fixed by Define, and its value, one atomic double that any thread may
// read or write. Hosts exchange values normalised to 0..1; the conversions here are linear.
class IParam {
public:
  // The only shape: normalised values map linearly onto min..max.
  struct ShapeLinear {};

  enum Flags : int {
    kFlagsNone = 0,
    kFlagCannotAutomate = 1 << 0,
    kFlagStepped = 1 << 1, // values are rounded to the step
  };

  // Writes the text shown for a (non-normalised) value in place of the number.
  using DisplayFunc = std::function<void(double value, std::string& display)>;

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;
  ~IParam() = default;

  // Construction time only (before any other thread sees the parameter). The value starts at the default.
  // A range with max < min is swapped; a step <= 0 or not finite becomes 0 (continuous, precision 6).
  void Define(const char* name, double defaultValue, double minValue, double maxValue, double step,
              const char* label = "", int flags = kFlagsNone, const char* group = "",
              const ShapeLinear& shape = ShapeLinear{}, int unitCode = 0, DisplayFunc displayFunc = nullptr);

  // any thread
  double Value() const noexcept { return value.load(std::memory_order_relaxed); }
  // any thread: rounded to the step when stepped, clamped to min..max; NaN leaves the value unchanged.
  // Nobody is told.
  void Set(double newValue) noexcept;
  void SetNormalized(double normalized) noexcept { Set(FromNormalized(normalized)); }
  void SetToDefault() noexcept { Set(defaultValue); }
  double GetNormalized() const noexcept { return ToNormalized(Value()); }

  // Linear conversions, clamped to 0..1 and min..max. A range of zero width normalises to 0.
  double ToNormalized(double nonNormalized) const noexcept;
  double FromNormalized(double normalized) const noexcept;
  // The value a control rounds to before it reaches the parameter.
  double Constrain(double nonNormalized) const noexcept;

  const char* Name() const noexcept { return name.c_str(); }
  const char* GetLabel() const noexcept { return label.c_str(); }
  const char* GetGroup() const noexcept { return group.c_str(); }
  int Flags() const noexcept { return flags; }
  int Unit() const noexcept { return unitCode; }
  double GetMin() const noexcept { return minValue; }
  double GetMax() const noexcept { return maxValue; }
  double GetRange() const noexcept { return maxValue - minValue; }
  double GetStep() const noexcept { return step; }
  double GetDefault(bool normalized = false) const noexcept {
    return normalized ? ToNormalized(defaultValue) : defaultValue;
  }
  bool CanAutomate() const noexcept { return (flags & kFlagCannotAutomate) == 0; }
  bool IsStepped() const noexcept { return (flags & kFlagStepped) != 0; }
  // Decimals shown: as many as the step has (0.01 -> 2, 0.1 -> 1, 1 -> 0), at most 6.
  int DisplayPrecision() const noexcept { return precision; }

  // Text for a value (normalised when `normalized`), without the unit label: the display function's text
  // when one was given, else the number with DisplayPrecision decimals ("-0.00" shows as "0.00").
  // Parameters here define no per-value display texts, so withDisplayTexts changes nothing.
  std::string GetDisplayText(double value, bool normalized = false, bool withDisplayTexts = true) const;
  bool HasDisplayTexts() const noexcept { return false; }

  // Text typed by the user to a non-normalised value, clamped and rounded like Set. Leading and trailing
  // blanks and a trailing unit label are accepted ("-3", " -3 dB"); anything else gives no value.
  std::optional<double> StringToValue(std::string_view text) const;

private:
  std::atomic<double> value{0.0};
  std::string name;
  std::string label;
  std::string group;
  double defaultValue = 0.0;
  double minValue = 0.0;
  double maxValue = 1.0;
  double step = 0.0;
  int flags = kFlagsNone;
  int unitCode = 0;
  int precision = 6;
  DisplayFunc displayFunc;
};

} // namespace iplug
