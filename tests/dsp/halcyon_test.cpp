/*
 * Tests Halcyon from the outside through ModelRig, which owns the three vectors the model writes
 * into and feeds a signal through it block by block, draining queued messages before each Process.
 * The checks cover where an impulse comes out compared with the reported latency, and output that
 * does not depend on how the signal is split into blocks. They also cover peaks held near the
 * threshold, rejected construction arguments, allocation-free drain and process, and which
 * owner-vector entries a block writes. The rest pin the saturation knee, show that amount 0 turns
 * saturation off, and show that moves keep state and settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/halcyon.h"
#include "dsp/oversampling.h"
#include "dsp/saturation.h"
#include "tests/support/allocation_counter.h"

namespace {

using tes::dsp::Halcyon;
using tes::dsp::MultiChannelBuffer;

// A model with its owner's three vectors, run over a whole stereo signal in blocks.
struct ModelRig {
  std::vector<Halcyon::StereoSample> pre;
  std::vector<Halcyon::StereoSample> post;
  std::vector<double> reduction;
  // Declared after the three vectors, so they exist when the model's constructor takes their
  // addresses.
  Halcyon model;
  MultiChannelBuffer<double> input;
  MultiChannelBuffer<double> output;
  std::size_t maxFrames;

  ModelRig(double rate, std::size_t maxBlock)
      : pre(tes::dsp::OversamplingFactor(rate) * maxBlock), post(pre.size()), reduction(pre.size(), 1.0),
        model(rate, 2, maxBlock, &pre, &post, &reduction), input(2, maxBlock), output(2, maxBlock),
        maxFrames(maxBlock) {}

  // Both channels get `signal`; returns channel 0 of the output. Blocks cycle through `blocks`.
  std::vector<double> Run(const std::vector<double>& signal, const std::vector<std::size_t>& blocks) {
    std::vector<double> out;
    std::size_t pos = 0;
    for (std::size_t b = 0; pos < signal.size(); ++b) {
      // Block sizes repeat cyclically and the last block is cut to what remains, so any pattern
      // covers the whole signal.
      const std::size_t n = std::min(blocks[b % blocks.size()], signal.size() - pos);
      for (std::size_t c = 0; c < 2; ++c) {
        std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(pos), n, input.GetChannel(c).begin());
      }
      // Draining before every block means messages pushed before Run apply from the first block.
      model.DrainMessages();
      model.Process({n, &input, &output, nullptr});
      // Only the first n output frames belong to this block.
      const auto produced = output.GetChannel(0).first(n);
      out.insert(out.end(), produced.begin(), produced.end());
      pos += n;
    }
    return out;
  }
};

constexpr double kRates[] = {22050, 32000, 40000, 44100, 48000, 88200, 96000, 192000};

TEST(Halcyon, ReportedLatencyIsWhereAnImpulseComesOut) {
  for (const double rate : kRates) {
    for (const std::size_t block : {1u, 64u, 512u, 4096u}) {
      ModelRig rig(rate, block);
      const std::size_t latency = rig.model.Latency();
      const std::size_t at = 100;
      // Leaves 200 samples after the expected peak, so the peak has a right-hand neighbour.
      std::vector<double> signal(at + latency + 200, 0.0);
      signal[at] = 0.25; // below the threshold: nothing limits
      const std::vector<double> out = rig.Run(signal, {block});
      const auto peak = static_cast<std::size_t>(
          std::max_element(out.begin(), out.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }) -
          out.begin());
      ASSERT_GT(peak, 0u);
      ASSERT_LT(peak + 1, out.size());
      const double y0 = out[peak - 1];
      const double y1 = out[peak];
      const double y2 = out[peak + 1];
      // The vertex of the parabola through the peak and its two neighbours gives a sub-sample
      // position: samples 0.1, 0.3, 0.2 put it at peak + 0.5·(−0.1)/(−0.3) ≈ peak + 0.167.
      const double where = static_cast<double>(peak) + 0.5 * (y0 - y2) / (y0 - 2.0 * y1 + y2);
      // The impulse must come out within a hundredth of a sample of the reported latency at every
      // rate and block size, single-frame blocks included.
      EXPECT_NEAR(where - static_cast<double>(at), static_cast<double>(latency), 0.01)
          << "rate " << rate << " block " << block;
    }
  }
}

std::vector<double> DrivenNoise(std::size_t length, double drive) {
  // Fixed seed, so every rig and every run gets the same noise.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  std::vector<double> v(length);
  for (double& x : v) {
    x = drive * sample(random);
  }
  return v;
}

// +12 dB, about 3.98, so the input peaks far above the threshold; the −6 dB threshold below is
// about 0.501.
const double kDrive = std::pow(10.0, 12.0 / 20.0);
const double kThreshold = std::pow(10.0, -6.0 / 20.0);

TEST(Halcyon, AnySplitIntoBlocksGivesTheOutputOfOneLongBlock) {
  const std::vector<double> signal = DrivenNoise(20000, kDrive);
  const auto run = [&](const std::vector<std::size_t>& blocks) {
    ModelRig rig(48000, 4096);
    rig.model.PushMessage(tes::dsp::SetThreshold<double>{kThreshold});
    rig.model.PushMessage(tes::dsp::SaturationAmount{0.5});
    return rig.Run(signal, blocks);
  };
  // The single-block run is the reference; every split must match it to 1e-12, including a mix
  // where a 4096 block exceeds what remains.
  const std::vector<double> reference = run({4096});
  for (const auto& blocks : std::vector<std::vector<std::size_t>>{{1}, {64}, {512}, {1, 4096, 7, 333, 2048}}) {
    const std::vector<double> out = run(blocks);
    ASSERT_EQ(out.size(), reference.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], reference[i], 1e-12) << "first block " << blocks[0] << " sample " << i;
    }
  }
}

TEST(Halcyon, NothingPassesTheThresholdBeyondTheDownSamplersOvershoot) {
  // The limiter holds every oversampled sample at the threshold; the down-sampling filter can only ring a
  // little past it. Measured worst case across these signals and rates: see the printout.
  constexpr double kAllowedOvershootDb = 0.5;
  const std::size_t length = 24000;
  std::vector<double> sine(length);
  std::vector<double> impulses(length, 0.0);
  for (std::size_t i = 0; i < length; ++i) {
    // The phase step uses 48000 whatever the rig's rate, so the same samples reach every rate.
    sine[i] = kDrive * std::sin(2.0 * std::numbers::pi * 997.0 * static_cast<double>(i) / 48000.0);
    if (i % 1500 == 0) {
      // One impulse every 1500 samples, alternating in sign.
      impulses[i] = (i / 1500) % 2 == 0 ? kDrive : -kDrive;
    }
  }
  std::vector<double> noise = DrivenNoise(length, kDrive);
  for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
    for (const std::vector<double>* signal : {&sine, &noise, &impulses}) {
      ModelRig rig(rate, 512);
      rig.model.PushMessage(tes::dsp::SetThreshold<double>{kThreshold});
      const std::vector<double> out = rig.Run(*signal, {512});
      double peak = 0.0;
      for (const double x : out) {
        peak = std::max(peak, std::abs(x));
      }
      // Peak in dB above the threshold; a peak of 0.53 against 0.501 comes to about 0.49 dB.
      const double overshootDb = 20.0 * std::log10(peak / kThreshold);
      std::printf("rate %.0f signal %d: peak %.3f dB over the threshold\n", rate,
                  signal == &sine    ? 0
                  : signal == &noise ? 1
                                     : 2,
                  overshootDb);
      EXPECT_LE(overshootDb, kAllowedOvershootDb) << "rate " << rate;
      // A model that kept under the ceiling by muting would fail here: the peak must stay above
      // half the threshold.
      EXPECT_GT(peak, kThreshold * 0.5) << "the model should limit, not mute";
    }
  }
}

TEST(Halcyon, RefusesWhatItCannotWorkWith) {
  struct Case {
    double rate;
    std::size_t maxBlock;
    std::size_t channels = 2;
    long reductionShortBy = 0; // -1: no gain-reduction vector at all
  };
  const Case cases[] = {
      {48000, 0},
      {48000, std::size_t{1} << 40},
      {0.0, 64},
      {-48000, 64},
      {std::numeric_limits<double>::quiet_NaN(), 64},
      {std::numeric_limits<double>::infinity(), 64},
      {1e30, 64}, // the audio band is nothing next to the rate: no filter to design
      {48000, 64, 0},
      {48000, 64, 2, 1},
      {48000, 64, 2, -1},
  };
  for (const Case& c : cases) {
    // Owner vectors as large as a valid model would need, unless the case shortens the gain-reduction one.
    const std::size_t oversampled = tes::dsp::OversamplingFactor(c.rate) * std::min<std::size_t>(c.maxBlock, 64);
    std::vector<Halcyon::StereoSample> pre(oversampled), post(oversampled);
    // The max with 0 turns the −1 marker into no shortening; that case passes a null pointer
    // instead.
    std::vector<double> reduction(oversampled - static_cast<std::size_t>(std::max(c.reductionShortBy, 0L)), 1.0);
    std::vector<double>* bound = c.reductionShortBy < 0 ? nullptr : &reduction;
    // Each case breaks one requirement: a zero or huge block, a rate that is not a usable positive
    // finite number, no channels, or a short or missing reduction vector. Each must make the
    // constructor throw std::invalid_argument.
    EXPECT_THROW(Halcyon(c.rate, c.channels, c.maxBlock, &pre, &post, bound), std::invalid_argument)
        << c.rate << " Hz, " << c.maxBlock << " frames, " << c.channels << " channels";
  }
}

TEST(Halcyon, DrainAndProcessAllocateNothing) {
  ModelRig rig(48000, 256);
  rig.model.PushMessage(tes::dsp::SetThreshold<double>{kThreshold});
  rig.model.PushMessage(tes::dsp::SetAttackSamples{100});
  rig.model.PushMessage(tes::dsp::SaturationAmount{1.0});
  const std::vector<double> noise = DrivenNoise(256, kDrive);
  std::copy(noise.begin(), noise.end(), rig.input.GetChannel(0).begin());
  std::copy(noise.begin(), noise.end(), rig.input.GetChannel(1).begin());
  // Settings are pushed before the guard exists, so only draining them and processing are counted.
  tes::test::AllocationGuard guard;
  for (int i = 0; i < 4; ++i) {
    rig.model.DrainMessages();
    rig.model.Process({256, &rig.input, &rig.output, nullptr});
  }
  EXPECT_EQ(guard.Count(), 0u);
}

TEST(Halcyon, FillsTheOwnersVectorsForTheOversampledBlock) {
  ModelRig rig(48000, 512);
  // A value the model never writes marks untouched entries.
  const Halcyon::StereoSample untouched{-7.0, -7.0};
  std::fill(rig.pre.begin(), rig.pre.end(), untouched);
  std::fill(rig.post.begin(), rig.post.end(), untouched);
  std::fill(rig.reduction.begin(), rig.reduction.end(), -7.0);
  // 64 host frames at 48000 Hz become 256 oversampled frames, so entries 0 to 255 are written and
  // those from 256 on keep the marker.
  rig.Run(DrivenNoise(64, 0.5), {64});
  for (std::size_t i = 0; i < rig.pre.size(); ++i) {
    EXPECT_EQ(rig.pre[i] == untouched, i >= 256) << i;
  }
  EXPECT_NE(rig.post[255], untouched);
  EXPECT_EQ(rig.post[256], untouched);
  EXPECT_NE(rig.reduction[255], -7.0);
}

TEST(Saturation, KneeStartsAtTheThresholdAndGrowsSoftly) {
  using tes::dsp::SaturatedLevel;
  EXPECT_EQ(SaturatedLevel(1.0, 1.0, 2.4), 1.0);  // u = 0: a curve value of exactly 1
  const double s = SaturatedLevel(2.0, 1.0, 2.4); // amount 1, u = 2.4
  EXPECT_NEAR(s, 1.0 + 32.76 / 78.84, 1e-12);
  EXPECT_NEAR(2.0 / s, 1.4129, 1e-4);
  double previousCurve = 1.0;
  // Over the whole range, with threshold 0.5 and drive 1.25, the curve a/s never falls and the
  // saturated level never exceeds the input.
  for (double a = 0.5; a < 20.0; a += 0.25) {
    const double curve = a / SaturatedLevel(a, 0.5, 1.25);
    EXPECT_GE(curve, previousCurve) << a;
    EXPECT_LE(SaturatedLevel(a, 0.5, 1.25), a) << a;
    previousCurve = curve;
  }
}

TEST(Halcyon, SaturationChangesTheSoundOnlyWhenSwitchedOn) {
  // Amount 0 is a drive of exactly 0.1: off, the same output as a model never told. Any amount above 0 bends it.
  const std::vector<double> signal = DrivenNoise(4096, kDrive);
  const auto run = [&](const double* amount) {
    ModelRig rig(48000, 512);
    rig.model.PushMessage(tes::dsp::SetThreshold<double>{kThreshold});
    if (amount != nullptr) {
      rig.model.PushMessage(tes::dsp::SaturationAmount{*amount});
    }
    return rig.Run(signal, {512});
  };
  const double zero = 0.0;
  // 0.01 gives a drive of 0.123, just over 0.1, so saturation switches on.
  const double some = 0.01;
  const std::vector<double> untold = run(nullptr);
  // Exact equality: amount 0 must leave the output bit for bit as if it were never sent.
  EXPECT_EQ(run(&zero), untold);
  EXPECT_NE(run(&some), untold);
}

TEST(Halcyon, MovedModelKeepsItsStateAndSettings) {
  ModelRig rig(48000, 256);
  rig.model.PushMessage(tes::dsp::SetThreshold<double>{kThreshold});
  rig.model.PushMessage(tes::dsp::SaturationAmount{0.5});
  const std::vector<double> signal = DrivenNoise(2048, kDrive);
  ModelRig twin(48000, 256);
  twin.model.PushMessage(tes::dsp::SetThreshold<double>{kThreshold});
  twin.model.PushMessage(tes::dsp::SaturationAmount{0.5});
  const std::vector<double> expected = twin.Run(signal, {256});
  // Moved out into `moved` and moved back, so the rig's model has been through both a move
  // construction and a move assignment before it runs.
  Halcyon moved(std::move(rig.model));
  rig.model = std::move(moved);
  const std::vector<double> out = rig.Run(signal, {256});
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The twice-moved model must match the never-moved twin exactly, its queued settings included.
    ASSERT_EQ(out[i], expected[i]) << i;
  }
}

} // namespace
