#pragma once
// What the hostile-host suite shares: a scanner every rendered output goes through (no NaN, no infinity, no
// subnormal value may reach a host), the caller's floating-point control word, test signals, and a private
// defaults folder for the plug-ins it makes.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace orvane::test {

// Counts the samples a host must never receive.
class OutputScan {
public:
  template <class Sample>
  void Add(std::span<const Sample> samples) {
    for (const Sample x : samples) {
      nonFinite += std::isfinite(x) ? 0 : 1;
      subnormal += std::fpclassify(x) == FP_SUBNORMAL ? 1 : 0;
    }
    scanned += samples.size();
  }
  template <class Sample>
  void Add(const std::vector<Sample>& samples) {
    Add(std::span<const Sample>(samples));
  }

  std::size_t Scanned() const noexcept { return scanned; }
  std::size_t NonFinite() const noexcept { return nonFinite; }
  std::size_t Subnormal() const noexcept { return subnormal; }

private:
  std::size_t scanned = 0;
  std::size_t nonFinite = 0;
  std::size_t subnormal = 0;
};

inline void ExpectClean(const OutputScan& scan) {
  EXPECT_EQ(scan.NonFinite(), 0u) << "non-finite output samples";
  EXPECT_EQ(scan.Subnormal(), 0u) << "subnormal output samples";
}

// The calling thread's SSE control and status word (rounding, flush modes, exception masks and flags).
inline unsigned ControlWord() noexcept { return _mm_getcsr(); }
inline void SetControlWord(unsigned word) noexcept { _mm_setcsr(word); }

// Control words a host's audio thread may hold when it calls in: the default, flush modes already on, and a
// sticky inexact flag from the host's own arithmetic. Each must be exactly as it was after every call.
inline constexpr unsigned kCallerControlWords[] = {0x1F80u, 0x1F80u | 0x8040u, 0x1F80u | 0x0020u};

// The control word right after `call` ran with `word` set just before it. `call` must do no floating-point
// arithmetic of its own: it would raise status flags of its own.
template <class Call>
unsigned ControlWordAfter(unsigned word, Call&& call) {
  SetControlWord(word);
  call();
  return ControlWord();
}

// Restores the thread's control word when a test ends, whatever it set.
class ControlWordKeeper {
public:
  ControlWordKeeper() noexcept : saved(ControlWord()) {}
  ~ControlWordKeeper() { SetControlWord(saved); }
  ControlWordKeeper(const ControlWordKeeper&) = delete;
  ControlWordKeeper& operator=(const ControlWordKeeper&) = delete;

private:
  unsigned saved;
};

template <class Sample>
struct StereoSamples {
  std::vector<Sample> left;
  std::vector<Sample> right;
};

// Runs `input` through `process` (the module's audio entry: inputs, outputs, frames) in blocks of `block`
// frames, in buffers of the host's own, and scans every output sample.
template <class Sample, class Process>
StereoSamples<Sample> RenderBlocks(const StereoSamples<Sample>& input, int block, OutputScan& scan, Process&& process) {
  const std::size_t total = input.left.size();
  const auto size = static_cast<std::size_t>(block);
  StereoSamples<Sample> output{std::vector<Sample>(total), std::vector<Sample>(total)};
  std::vector<Sample> inLeft(size), inRight(size), outLeft(size), outRight(size);
  Sample* in[2] = {inLeft.data(), inRight.data()};
  Sample* out[2] = {outLeft.data(), outRight.data()};
  for (std::size_t done = 0; done < total; done += size) {
    const std::size_t frames = std::min(size, total - done);
    std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(done), frames, inLeft.begin());
    std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(done), frames, inRight.begin());
    process(in, out, static_cast<int>(frames));
    scan.Add(std::span<const Sample>(outLeft.data(), frames));
    scan.Add(std::span<const Sample>(outRight.data(), frames));
    std::copy_n(outLeft.begin(), frames, output.left.begin() + static_cast<std::ptrdiff_t>(done));
    std::copy_n(outRight.begin(), frames, output.right.begin() + static_cast<std::ptrdiff_t>(done));
  }
  return output;
}

// What hostile input a host may send, in the host's sample format: the signal, with `frames` samples from
// `at` on replaced by `value` (alternating in sign).
template <class Sample>
StereoSamples<Sample> Spoiled(const std::vector<double>& signal, std::size_t at, std::size_t frames, Sample value) {
  StereoSamples<Sample> samples{std::vector<Sample>(signal.size()), std::vector<Sample>(signal.size())};
  for (std::size_t i = 0; i < signal.size(); ++i) {
    samples.left[i] = static_cast<Sample>(signal[i]);
    samples.right[i] = static_cast<Sample>(-0.5 * signal[i]);
  }
  for (std::size_t i = at; i < std::min(signal.size(), at + frames); ++i) {
    samples.left[i] = i % 2 == 0 ? value : -value;
    samples.right[i] = value;
  }
  return samples;
}

// The hostile values of one sample format: whether they count as silence, and whether the signal after them
// comes through at once. The largest finite values are samples like any other, far over the threshold: the
// limiter holds the gain down after them and releases it over seconds, as after any loud peak.
template <class Sample>
struct HostileValue {
  const char* what;
  Sample value;
  bool actsAsSilence;
  bool signalAfterComesThrough;
};

template <class Sample>
std::vector<HostileValue<Sample>> HostileValues() {
  using Limits = std::numeric_limits<Sample>;
  return {
      {"NaN", Limits::quiet_NaN(), true, true},
      {"infinity", Limits::infinity(), true, true},
      {"subnormal", Limits::denorm_min() * 1000, false, true},
      {"smallest subnormal", Limits::denorm_min(), false, true},
      {"largest finite", Limits::max(), false, false},
  };
}

inline std::vector<double> Sine(std::size_t frames, double amplitude, double frequency, double rate) {
  std::vector<double> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  }
  return samples;
}

inline double PeakDb(std::span<const double> samples) {
  double peak = 0.0;
  for (const double x : samples) {
    peak = std::max(peak, std::abs(x));
  }
  return 20.0 * std::log10(peak);
}

// A folder of its own as XDG_CONFIG_HOME while alive, removed afterwards: plug-ins made meanwhile read their
// defaults file from there.
class PrivateConfigHome {
public:
  explicit PrivateConfigHome(const std::string& name)
      : folder(std::filesystem::temp_directory_path() / ("orvane_hostile_" + std::to_string(::getpid()) + "_" + name)) {
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
      previousHome = previous;
    }
    std::filesystem::create_directories(DefaultsFile().parent_path());
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~PrivateConfigHome() {
    ::setenv("XDG_CONFIG_HOME", previousHome.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  PrivateConfigHome(const PrivateConfigHome&) = delete;
  PrivateConfigHome& operator=(const PrivateConfigHome&) = delete;

  std::filesystem::path DefaultsFile() const { return folder / "Tessaro" / "Orvane" / "Default.json"; }

private:
  std::filesystem::path folder;
  std::string previousHome;
};

} // namespace orvane::test
