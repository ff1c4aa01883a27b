#pragma once

#include "controls/displays/display_rate.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tes::control {

// A peak meter's movement, one sample at a time: per channel a level that climbs toward the input's peak at
// the rise rate (never past it), holds 40 ms after its last rise and then falls at the fall rate, and a held peak
// that follows the level up at once, stays for the peak-hold time and then falls at the same rate. Levels are
// linear amplitudes; times and rates are in real seconds at the feed's sample rate.
//
// Setters refuse values that would divide by zero or overflow the sample counts, keeping what they had.
template <std::size_t Channels>
class MeterBallistics {
public:
  using Sample = std::array<double, Channels>;

  static constexpr double kStartLevel = 0.0001; // -80 dB
  static constexpr double kLevelHoldMs = 40.0;

  // A rate that is not finite and above 0 starts at kStandInDisplayRate.
  explicit MeterBallistics(double sampleRate) noexcept {
    SetSampleRate(IsUsableRate(sampleRate) ? sampleRate : kStandInDisplayRate);
  }

  // New per-sample coefficients and hold lengths; levels, holds and counters stay. Refused unless finite and
  // above 0.
  void SetSampleRate(double fs) noexcept {
    if (!IsUsableRate(fs)) {
      return;
    }
    sampleRate = fs;
    riseCoeff = std::pow(10.0, riseDbPerSecond / fs * 0.05);
    fallCoeff = std::pow(10.0, -fallDbPerSecond / fs * 0.05);
    peakHoldSamples = TruncatedCount(fs * peakHoldMs * 0.001);
    levelHoldSamples = TruncatedCount(fs * kLevelHoldMs * 0.001);
  }

  // The scale, in dB; levels and holds stay. Refused unless both are finite and floorDb is below topDb.
  void SetLevelRange(double newFloorDb, double newTopDb) noexcept {
    if (!std::isfinite(newFloorDb) || !std::isfinite(newTopDb) || !(newFloorDb < newTopDb)) {
      return;
    }
    floorDb = newFloorDb;
    topDb = newTopDb;
    floorLevel = std::pow(10.0, newFloorDb / 20.0);
  }

  // Refused unless finite and above 0: a rate of 0 or less would never let the level rise.
  void SetRiseRate(double dbPerSecond) noexcept {
    if (!(dbPerSecond > 0.0) || !std::isfinite(dbPerSecond)) {
      return;
    }
    riseDbPerSecond = dbPerSecond;
    riseCoeff = std::pow(10.0, dbPerSecond / sampleRate * 0.05);
  }

  // Refused unless finite and 0 or more.
  void SetPeakHold(double ms) noexcept {
    if (!(ms >= 0.0) || !std::isfinite(ms)) {
      return;
    }
    peakHoldMs = ms;
    peakHoldSamples = TruncatedCount(sampleRate * ms * 0.001);
  }

  void ProcessSample(const Sample& sample) noexcept {
    for (std::size_t c = 0; c < Channels; ++c) {
      const double a = std::abs(sample[c]);
      if (a > inputPeak[c]) {
        inputPeak[c] = a;
      }
      if (inputPeak[c] > level[c]) {
        level[c] = std::min(level[c] * riseCoeff, inputPeak[c]);
        levelHoldCount[c] = 0;
      } else if (++levelHoldCount[c] > levelHoldSamples && level[c] > floorLevel) {
        level[c] *= fallCoeff;
        inputPeak[c] = 0.0; // so that while falling, the next sample above the level makes it rise again
      }
      if (level[c] >= peakHold[c]) {
        peakHold[c] = level[c];
        peakHoldCount[c] = 0;
      } else if (++peakHoldCount[c] > peakHoldSamples) {
        peakHold[c] *= fallCoeff;
      }
    }
  }

  // A linear amplitude in dB on this meter's scale: the floor for anything below the floor level.
  double ToDb(double amplitude) const noexcept {
    return amplitude < floorLevel ? floorDb : 20.0 * std::log10(amplitude);
  }
  // How far up the scale a level in dB lies: 0 at the floor, 1 at the top, never above 1.
  double ScaleFraction(double db) const noexcept { return std::min(1.0, (floorDb - db) / (floorDb - topDb)); }

  double Level(std::size_t c) const noexcept { return level[c]; }
  double PeakHold(std::size_t c) const noexcept { return peakHold[c]; }
  double InputPeak(std::size_t c) const noexcept { return inputPeak[c]; }
  double SampleRate() const noexcept { return sampleRate; }
  double FloorDb() const noexcept { return floorDb; }
  double TopDb() const noexcept { return topDb; }
  double FloorLevel() const noexcept { return floorLevel; }
  double RiseDbPerSecond() const noexcept { return riseDbPerSecond; }
  double FallDbPerSecond() const noexcept { return fallDbPerSecond; }
  double PeakHoldMs() const noexcept { return peakHoldMs; }
  double RiseCoeff() const noexcept { return riseCoeff; }
  double FallCoeff() const noexcept { return fallCoeff; }
  std::uint64_t LevelHoldSamples() const noexcept { return levelHoldSamples; }
  std::uint64_t PeakHoldSamples() const noexcept { return peakHoldSamples; }

private:
  std::array<double, Channels> level = Filled(kStartLevel);    // displayed level, linear
  std::array<double, Channels> peakHold = Filled(kStartLevel); // held peak, linear
  std::array<double, Channels> inputPeak = Filled(0.0);        // largest |sample| since the last fall step
  std::array<std::uint64_t, Channels> levelHoldCount{};        // samples since the level last rose
  std::array<std::uint64_t, Channels> peakHoldCount{};         // samples since the hold was last met
  double sampleRate = kStandInDisplayRate;                     // Hz
  double fallDbPerSecond = 50.0;                               // level and hold; no setter
  double riseDbPerSecond = 50.0;
  double peakHoldMs = 500.0;
  double riseCoeff = 1.0; // per-sample factor of a rise
  double fallCoeff = 1.0; // per-sample factor of a fall
  double floorDb = -80.0;
  double topDb = 0.0;
  double floorLevel = kStartLevel;    // the floor as an amplitude
  std::uint64_t levelHoldSamples = 0; // 40 ms
  std::uint64_t peakHoldSamples = 0;  // peakHoldMs

  static constexpr std::array<double, Channels> Filled(double value) noexcept {
    std::array<double, Channels> values{};
    values.fill(value);
    return values;
  }
};

} // namespace tes::control
