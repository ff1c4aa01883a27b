#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace tes::dsp {

// Which output a state-variable filter returns.
enum FilterType : std::int32_t { kLowPass = 1, kHighPass = 2, kBandPass = 3 };

// A filter over Channels channels, one sample of one channel at a time. No virtual destructor: filters are
// owned by value and destroyed as their concrete types. Not for the audio thread (sized at construction,
// but nothing here is tuned for it).
template <typename T, std::size_t Channels>
class Filter {
public:
  // Sets the cut-off and recomputes the coefficients; the state stays.
  virtual void SetCutoff(double hz) noexcept = 0;
  // channel < Channels.
  virtual T ProcessSample(const T& x, unsigned channel) noexcept = 0;
  // Recomputes the coefficients for the new rate and clears the state.
  virtual void SetSampleRate(double hz) noexcept = 0;

  double GetSampleRate() const noexcept { return sampleRate; }
  double GetCutoff() const noexcept { return cutoff; }

protected:
  Filter(std::int32_t filterType, double rate, double cutoffHz) noexcept
      : type(filterType), sampleRate(rate), cutoff(cutoffHz) {}
  Filter(const Filter&) = default;
  Filter(Filter&&) noexcept = default;
  Filter& operator=(const Filter&) = default;
  Filter& operator=(Filter&&) noexcept = default;
  ~Filter() = default;

  std::int32_t type; // a FilterType, or any other value (a state-variable filter then returns 0)
  double sampleRate; // Hz
  double cutoff;     // Hz
};

// Topology-preserving state-variable filter with Butterworth damping; returns the low-, high- or
// band-pass output by `type`.
template <typename T, std::size_t Channels>
class StateVariableFilter final : public Filter<T, Channels> {
public:
  StateVariableFilter(std::int32_t filterType, double rate, double cutoffHz)
      : Filter<T, Channels>(filterType, rate, cutoffHz), state(Channels, {T{}, T{}}) {
    StateVariableFilter::SetCutoff(cutoffHz);
  }

  void SetCutoff(double hz) noexcept override {
    this->cutoff = hz;
    g = std::tan(hz * std::numbers::pi / this->sampleRate);
    k = 2.0 * damping + g;
    h = 1.0 / (2.0 * damping * g + 1.0 + g * g);
  }

  T ProcessSample(const T& x, unsigned channel) noexcept override {
    auto& [s1, s2] = state[channel]; // integrator states
    const T hp = (x - s1 * k - s2) * h;
    const T bp = s1 + g * hp;
    s1 = bp + g * hp;
    const T lp = s2 + g * bp;
    s2 = lp + g * bp;
    switch (this->type) {
    case kLowPass:
      return lp;
    case kHighPass:
      return hp;
    case kBandPass:
      return bp;
    default:
      return T{};
    }
  }

  void SetSampleRate(double hz) noexcept override {
    this->sampleRate = hz;
    SetCutoff(this->cutoff);
    Reset();
  }

  // Zeroes the integrator states.
  void Reset() noexcept {
    for (auto& channelState : state) {
      channelState = {T{}, T{}};
    }
  }

private:
  std::vector<std::pair<T, T>> state; // (s1, s2) per channel
  double g = 0.0;                     // tan(pi x cutoff / sampleRate)
  double k = 0.0;                     // 2 x damping + g
  double h = 0.0;                     // 1 / (2 x damping x g + 1 + g^2)
  double damping = 1.0 / std::sqrt(2.0);
};

// One-pole DC blocker: y = pole x y[-1] + x - x[-1].
template <typename T, std::size_t Channels>
class DCBlocker final : public Filter<T, Channels> {
public:
  DCBlocker(std::int32_t filterType, double rate, double cutoffHz)
      : Filter<T, Channels>(filterType, rate, cutoffHz), lastInput(Channels, T{}), lastOutput(Channels, T{}) {
    DCBlocker::SetCutoff(cutoffHz);
  }

  void SetCutoff(double hz) noexcept override {
    this->cutoff = hz;
    pole = 1.0 - hz * 2.0 * std::numbers::pi / this->sampleRate;
  }

  T ProcessSample(const T& x, unsigned channel) noexcept override {
    const T y = pole * lastOutput[channel] + (x - lastInput[channel]);
    lastInput[channel] = x;
    lastOutput[channel] = y;
    return y;
  }

  void SetSampleRate(double hz) noexcept override {
    this->sampleRate = hz;
    SetCutoff(this->cutoff);
    Reset();
  }

  // Zeroes the previous input and output.
  void Reset() noexcept {
    std::fill(lastInput.begin(), lastInput.end(), T{});
    std::fill(lastOutput.begin(), lastOutput.end(), T{});
  }

private:
  std::vector<T> lastInput;  // per channel
  std::vector<T> lastOutput; // per channel
  double pole = 0.0;         // 1 - cutoff x 2 pi / sampleRate
};

} // namespace tes::dsp
