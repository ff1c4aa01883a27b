#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace tes::dsp {

// Turns a stream of target values into a glide, one value per sample. audio thread.
template <typename T>
class IParamSmoother {
public:
  virtual ~IParamSmoother() = default;
  virtual void SetTarget(const T& value) noexcept = 0;
  // The value for the next sample; called once per sample.
  virtual T Next() noexcept = 0;
  // The values for the next `count` samples, as `count` calls of Next() would give them.
  virtual void NextBlock(T* values, std::size_t count) noexcept {
    for (std::size_t j = 0; j < count; ++j) {
      values[j] = Next();
    }
  }
  // True when every coming value is the same until the next SetTarget; `value` then receives it. A smoother
  // that cannot tell says false.
  virtual bool Resting(T& value) const noexcept {
    (void)value;
    return false;
  }

protected:
  IParamSmoother() = default;
  IParamSmoother(const IParamSmoother&) = default;
  IParamSmoother(IParamSmoother&&) noexcept = default;
  IParamSmoother& operator=(const IParamSmoother&) = default;
  IParamSmoother& operator=(IParamSmoother&&) noexcept = default;
};

// Glides from the value last handed out to the target along an exponential progress curve that aims at
// 1.0001, so it crosses 1 after a finite number of samples and ends exactly on the target: about 73 ms at
// any rate (3514 samples at 48 kHz). Starts at rest on 1.0.
template <typename T>
class FilteredSmoother final : public IParamSmoother<T> {
public:
  // sampleRate: the rate at which Next() is called. A rate that is not finite and above 0 gives glides that
  // end on their first step instead of running away or never moving.
  explicit FilteredSmoother(double sampleRate) noexcept : coefficient(CoefficientFor(sampleRate)) {}

  // Same target: a running glide goes on undisturbed. Another one (also NaN): a fresh glide from the
  // value last handed out.
  void SetTarget(const T& value) noexcept override {
    if (value == target) {
      return;
    }
    start = current;
    target = value;
    active = true;
    progress = 0;
  }

  T Next() noexcept override { return Step(); }

  bool Resting(T& value) const noexcept override {
    if (active) {
      return false;
    }
    value = target;
    return true;
  }

  // At rest, the target over the whole block; gliding, the glide steps one by one, without a call each.
  void NextBlock(T* values, std::size_t count) noexcept override {
    std::size_t j = 0;
    for (; j < count && active; ++j) {
      values[j] = Step();
    }
    std::fill(values + j, values + count, target);
  }

private:
  T Step() noexcept {
    if (!active) {
      return target;
    }
    progress = (kProgressEnd - progress) * coefficient + progress;
    if (progress < 1.0) {
      current = (target - start) * progress + start;
      return current;
    }
    active = false;
    current = target;
    return target;
  }

  static constexpr T kProgressEnd = T(1.0001);
  // A one-pole at 20 Hz (2 x 10 Hz), per second: progress reaches 1 after ln(10001) / (40 pi) s, the 73 ms
  // glide, at any rate.
  static constexpr double kGlideHz = 2.0 * (2.0 * std::numbers::pi * 10.0);

  static T CoefficientFor(double sampleRate) noexcept {
    return std::isfinite(sampleRate) && sampleRate > 0.0 ? T(kGlideHz / sampleRate) : T(1);
  }

  bool active = false; // a glide is under way
  T start = T(1);      // value at which the current glide began
  T target = T(1);     // value the glide goes to
  T current = T(1);    // last value handed out during a glide
  T coefficient;       // speed of the glide, per sample
  T progress = T(0);   // position of the glide, 0 towards 1.0001
};

} // namespace tes::dsp
