/*
 * Checks Halcyon against HandBuiltModel, a chain of the same parts: an up-converting
 * SampleRateConverter, an optional linked-stereo saturation, a LookAheadLimiter made of a Detector
 * and an Amplifier, and a down converter. Both get the same random blocks and the same settings.
 * Every time setting is multiplied by the oversampling factor before it reaches the hand-built
 * limiter. After each block the test compares Halcyon's pre, post and reduction vectors and its
 * host-rate output with the hand chain's raw oversampled input, limiter output, combined reduction
 * and output. Cases vary the rate, whether settings are pushed or handled, the attack and the
 * saturation amount.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "dsp/amplifier.h"
#include "dsp/detector.h"
#include "dsp/halcyon.h"
#include "dsp/look_ahead_limiter.h"
#include "dsp/oversampling.h"
#include "dsp/sample_rate_converter.h"

// The model measured against its stages wired up by hand: the same converters, a limiter built from the
// look-ahead and attack arithmetic below, the saturation written out per sample and the curve delayed through
// the whole history. Same input and settings, so every output must agree.
namespace {

using namespace tes::dsp;

constexpr std::size_t kChannels = 2;
constexpr std::size_t kBlock = 256;
constexpr std::size_t kBlocks = 8;
// Used as the capped result when a scaled sample count would overflow.
constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

// Rounds a fractional sample count up, so a time falling between samples still gets a whole one.
std::size_t CeilSamples(double samples) { return static_cast<std::size_t>(std::ceil(samples)); }

struct HandBuiltModel {
  std::size_t factor;
  double rate;
  SampleRateConverter up;
  SampleRateConverter down;
  std::size_t lookahead;
  std::size_t latency;
  std::vector<double> limiterReduction;
  LookAheadLimiter<double, double> limiter;
  MultiChannelBuffer<double> oversampled;
  MultiChannelBuffer<double> limited;
  std::vector<double> curveHistory;   // every saturation curve value so far
  std::vector<double> totalReduction; // delayed curve x the limiter's reduction, this block
  double threshold = 1.0;
  double drive = 0.1;

  // Look-ahead in oversampled samples: 4 ms rounded up, plus one, plus half the factor, plus
  // padding that makes base + downLatency a multiple of the factor. With factor 1 the half and the
  // padding are 0, so 192000 Hz gives 768 + 1 = 769. With factor 4 and a down latency of 10 at
  // 192000 Hz, 778 % 4 = 2 pads by 2, giving 768 + 1 + 2 + 2 = 773.
  static std::size_t Lookahead(double rate, std::size_t factor, std::size_t downLatency) {
    const std::size_t base = CeilSamples(rate * 4 * 0.001);
    const std::size_t rem = (base + downLatency) % factor;
    return base + 1 + factor / 2 + (rem > 0 ? factor - rem : 0);
  }

  static LookAheadLimiter<double, double> MakeLimiter(double rate, std::size_t lookahead, std::size_t frames,
                                                      std::vector<double>* reduction) {
    // Shortest attack: 2 ms at the oversampled rate, rounded up (384 at 192000 Hz). The limiter's
    // per-frame reduction lands in `reduction`, which Process reads after each block.
    const std::size_t minAttack = CeilSamples((rate + rate) * 0.001);
    return LookAheadLimiter<double, double>(
        std::make_unique<Detector>(reduction, minAttack, std::pair{minAttack, lookahead}, 0, kChannels, frames),
        std::make_unique<Amplifier>(kChannels, frames, rate), kChannels, frames, lookahead);
  }

  // Initialisers run in member declaration order. `down` exists before `lookahead` reads its
  // latency, and `limiterReduction` is sized before `limiter` takes its address, so reordering the
  // members would break construction.
  explicit HandBuiltModel(double hostRate)
      : factor(OversamplingFactor(hostRate)), rate(OversampledRate(hostRate)),
        up(hostRate, rate, AntiAliasCutoff(hostRate), kChannels, static_cast<int>(kBlock)),
        down(rate, hostRate, AntiAliasCutoff(hostRate), kChannels, static_cast<int>(factor * kBlock)),
        lookahead(Lookahead(rate, factor, static_cast<std::size_t>(down.InputLatency()))),
        latency((static_cast<std::size_t>(down.InputLatency()) + lookahead) / factor +
                static_cast<std::size_t>(up.InputLatency())),
        limiterReduction(factor * kBlock, 1.0),
        limiter(MakeLimiter(rate, lookahead, factor * kBlock, &limiterReduction)),
        oversampled(kChannels, factor * kBlock), limited(kChannels, factor * kBlock) {}

  // The channels are linked: a frame's curve is the largest a/s over all channels, and every
  // channel is divided by it, so one loud channel lowers both.
  void Saturate(std::size_t frames, std::vector<double>& curve) {
    for (std::size_t c = 0; c < kChannels; ++c) {
      for (std::size_t j = 0; j < frames; ++j) {
        const double a = std::abs(oversampled.GetChannel(c)[j]);
        if (a >= threshold) {
          const double u = (a - threshold) * (drive / threshold);
          // With threshold 1 and drive 2.4, a = 2 gives u = 2.4 and s = 1 + 32.76/78.84 ≈ 1.4155,
          // a curve of 2/s ≈ 1.4129. Below the threshold the curve stays 1.
          const double s = u * (u * u + 27.0) / (9.0 * u * u + 27.0) * (1.0 / (drive / threshold)) + threshold;
          curve[j] = std::max(curve[j], a / s);
        }
      }
    }
    for (std::size_t c = 0; c < kChannels; ++c) {
      for (std::size_t j = 0; j < frames; ++j) {
        oversampled.GetChannel(c)[j] /= curve[j];
      }
    }
  }

  // Returns the oversampled input before the saturation.
  std::vector<double> Process(std::size_t n, MultiChannelBuffer<double>& input, MultiChannelBuffer<double>& output) {
    const std::size_t frames = n * factor;
    up.Process({n, &input, &oversampled, nullptr});
    // Copied before Saturate, so this is the raw oversampled channel 0 that Halcyon's pre vector
    // must match.
    std::vector<double> pre(oversampled.GetChannel(0).begin(), oversampled.GetChannel(0).begin() + frames);
    std::vector<double> curve(frames, 1.0);
    // Drive is amount·2.3 + 0.1, so amount 0 leaves exactly 0.1 and skips the saturation.
    if (drive > 0.1) {
      Saturate(frames, curve);
    }
    limiter.Process({frames, &oversampled, &limited, nullptr});
    down.Process({frames, &limited, &output, nullptr});
    totalReduction.assign(frames, 0.0);
    for (std::size_t j = 0; j < frames; ++j) {
      // The curve is delayed by the look-ahead to line up with the limiter's delayed audio, then
      // multiplied by the limiter's reduction for the same frame.
      curveHistory.push_back(curve[j]);
      const std::size_t at = curveHistory.size() - 1;
      const double delayedCurve = at >= lookahead ? curveHistory[at - lookahead] : 0.0; // the delay starts silent
      totalReduction[j] = delayedCurve * limiterReduction[j];
    }
    return pre;
  }
};

enum class Delivery { Pushed, Handled };

struct Case {
  double rate;
  Delivery delivery;
  std::size_t attack; // host-rate samples, as the plug-in sends them
  double saturationAmount;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.rate << " Hz, " << (c.delivery == Delivery::Pushed ? "pushed" : "handled") << ", attack " << c.attack
       << ", saturation " << c.saturationAmount;
}

// Multiplies without wrapping: any product past the largest size_t becomes kHuge, e.g. kHuge / 4 +
// 1 with a factor of 4 or more.
std::size_t Scaled(std::size_t samples, std::size_t factor) {
  return samples > kHuge / factor ? kHuge : samples * factor;
}

class HalcyonStages : public ::testing::TestWithParam<Case> {};

TEST_P(HalcyonStages, MatchesItsStagesBuiltByHand) {
  const Case& c = GetParam();
  // −6 dB, about 0.501, far inside the ±4 input range, so the limiter is working all the time.
  const double threshold = std::pow(10.0, -6.0 / 20.0);
  const std::size_t release = 300;
  const std::size_t hold = 20;
  const double outputGain = 0.9;

  std::vector<Halcyon::StereoSample> pre(OversamplingFactor(c.rate) * kBlock);
  std::vector<Halcyon::StereoSample> post(pre.size());
  std::vector<double> reduction(pre.size(), 1.0);
  Halcyon model(c.rate, kChannels, kBlock, &pre, &post, &reduction);
  HandBuiltModel hand(c.rate);
  ASSERT_EQ(model.Factor(), hand.factor);
  EXPECT_EQ(model.Latency(), hand.latency);

  // The leading std::monostate is an empty message; the hand-built limiter gets no counterpart to
  // it or to SaturationAmount.
  const std::vector<Halcyon::Message> messages{std::monostate{},
                                               SetAttackSamples{c.attack},
                                               SetReleaseSamples{release},
                                               SetHoldSamples{hold},
                                               SetThreshold<double>{threshold},
                                               SetOutputGain<double>{outputGain},
                                               SaturationAmount{c.saturationAmount}};
  // Attack, release and hold reach the hand-built limiter in oversampled samples; the attack goes
  // through Scaled, so the huge case is capped instead of wrapping.
  const std::vector<LimiterProtocol::Message> scaled{
      SetAttackSamples{Scaled(c.attack, hand.factor)}, SetReleaseSamples{release * hand.factor},
      SetHoldSamples{hold * hand.factor}, SetThreshold<double>{threshold}, SetOutputGain<double>{outputGain}};
  // Threshold and drive reach the saturation at once; pushed limiter settings wait for the next drain.
  hand.threshold = threshold;
  hand.drive = c.saturationAmount * 2.3 + 0.1;
  const auto handToLimiter = [&] {
    for (const auto& m : scaled) {
      hand.limiter.HandleMessage(m);
    }
  };
  for (const auto& m : messages) {
    // Pushed settings wait in Halcyon's queue, while handled ones apply now, so the hand limiter
    // is set at this point only in the handled case.
    c.delivery == Delivery::Pushed ? static_cast<void>(model.PushMessage(m)) : model.HandleMessage(m);
  }
  if (c.delivery == Delivery::Handled) {
    handToLimiter();
  }

  std::mt19937 random(7);
  std::uniform_real_distribution<double> sample(-4.0, 4.0);
  MultiChannelBuffer<double> input(kChannels, kBlock);
  MultiChannelBuffer<double> output(kChannels, kBlock);
  MultiChannelBuffer<double> handOutput(kChannels, kBlock);
  for (std::size_t block = 0; block < kBlocks; ++block) {
    for (std::size_t ch = 0; ch < kChannels; ++ch) {
      for (double& x : input.GetChannel(ch)) {
        x = sample(random);
      }
    }
    // Block 0 is never drained, so with pushed settings both limiters run it on their defaults;
    // the hand limiter catches up exactly when Halcyon's first drain applies the queue.
    if (block > 0) {
      model.DrainMessages();
      if (block == 1 && c.delivery == Delivery::Pushed) {
        handToLimiter();
      }
    }
    model.Process({kBlock, &input, &output, nullptr});
    const std::vector<double> handPre = hand.Process(kBlock, input, handOutput);

    const std::size_t frames = kBlock * hand.factor;
    for (std::size_t j = 0; j < frames; ++j) {
      // Exact equality: pre comes straight from the same up converter, ahead of any stage that
      // depends on a setting.
      ASSERT_EQ(pre[j][0], handPre[j]) << "block " << block << " frame " << j;
      // post is compared with the limiter's oversampled output, before down-conversion.
      ASSERT_NEAR(post[j][0], hand.limited.GetChannel(0)[j], 1e-12) << "block " << block << " frame " << j;
      ASSERT_NEAR(post[j][1], hand.limited.GetChannel(1)[j], 1e-12) << "block " << block << " frame " << j;
      // reduction must equal the delayed saturation curve times the limiter's reduction, frame by
      // frame at the oversampled rate.
      ASSERT_NEAR(reduction[j], hand.totalReduction[j], 1e-12) << "block " << block << " frame " << j;
    }
    for (std::size_t ch = 0; ch < kChannels; ++ch) {
      for (std::size_t i = 0; i < kBlock; ++i) {
        // Finally the host-rate output, after the down converter.
        ASSERT_NEAR(output.GetChannel(ch)[i], handOutput.GetChannel(ch)[i], 1e-12)
            << "block " << block << " channel " << ch << " frame " << i;
      }
    }
  }
}

// Spans 22050 to 192000 Hz, both deliveries, saturation off (0.0) through full (1.0), and an
// attack so large that scaling it would overflow.
INSTANTIATE_TEST_SUITE_P(
    RatesAndDeliveries, HalcyonStages,
    ::testing::Values(Case{22050, Delivery::Pushed, 100, 0.6},
                      Case{40000, Delivery::Pushed, 100, 0.6}, // edge above Nyquist
                      Case{44100, Delivery::Handled, 100, 1.0}, Case{48000, Delivery::Pushed, 100, 0.6},
                      Case{48000, Delivery::Handled, 120, 0.0}, Case{48000, Delivery::Handled, kHuge / 4 + 1, 0.3},
                      Case{96000, Delivery::Pushed, 150, 0.6}, Case{192000, Delivery::Handled, 100, 0.6}));

TEST(Halcyon, AboveOneHundredKilohertzTheModelLimitsAtTheHostRate) {
  // Factor 1, both converters pass the signal through: the latency is the look-ahead alone,
  // 4 ms at 192 kHz (768 samples) plus one.
  std::vector<Halcyon::StereoSample> pre(kBlock);
  std::vector<Halcyon::StereoSample> post(kBlock);
  std::vector<double> reduction(kBlock, 1.0);
  // With factor 1, owner vectors of kBlock entries are enough.
  const Halcyon model(192000, kChannels, kBlock, &pre, &post, &reduction);
  EXPECT_EQ(model.Factor(), 1u);
  EXPECT_EQ(model.Latency(), 769u);
}

} // namespace
