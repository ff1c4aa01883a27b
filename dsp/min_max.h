#pragma once

#include <cmath>
#include <limits>
#include <utility>

namespace tes::dsp {

// Takes a run of values one at a time and reports a result. No virtual destructor: users hold the concrete
// object by value and pass it by reference to this interface.
template <typename Input, typename Result, typename Value>
struct NumericFunctionObject {
  virtual void operator()(Input x) noexcept = 0;
  virtual Result GetResult() const noexcept = 0;

protected:
  NumericFunctionObject() = default;
  NumericFunctionObject(const NumericFunctionObject&) = default;
  NumericFunctionObject(NumericFunctionObject&&) noexcept = default;
  NumericFunctionObject& operator=(const NumericFunctionObject&) = default;
  NumericFunctionObject& operator=(NumericFunctionObject&&) noexcept = default;
  ~NumericFunctionObject() = default;
};

// Smallest and largest value of a run. Fed nothing it reports (largest finite, minus largest finite);
// a NaN changes nothing.
template <typename T>
struct MinMax final : NumericFunctionObject<T, std::pair<T, T>, T> {
  T min = std::numeric_limits<T>::max();
  T max = -std::numeric_limits<T>::max();

  void operator()(T x) noexcept override {
    if (min > x) {
      min = x;
    }
    if (x > max) {
      max = x;
    }
  }

  std::pair<T, T> GetResult() const noexcept override { return {min, max}; }
};

// Smallest and largest magnitude of a run. Fed nothing it reports (largest finite, 0); a NaN changes
// nothing.
template <typename T>
struct AbsMinMax final : NumericFunctionObject<T, std::pair<T, T>, T> {
  T min = std::numeric_limits<T>::max();
  T max = T{};

  void operator()(T x) noexcept override {
    const T a = std::abs(x);
    if (min > a) {
      min = a;
    }
    if (a > max) {
      max = a;
    }
  }

  std::pair<T, T> GetResult() const noexcept override { return {min, max}; }
};

} // namespace tes::dsp
