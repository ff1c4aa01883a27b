#include "dsp/detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dsp/protocol.h"
#include "tests/dsp/limiter_test_support.h"
#include "tests/support/allocation_counter.h"

namespace tes::dsp {
namespace {

using test::Signal;
using Message = LimiterProtocol::Message;

// A message due before the block that contains `frame`.
struct Event {
  std::size_t frame;
  Message message;
};

// A detector with its own gain-reduction vector, run over whole signals.
class DetectorRig {
public:
  DetectorRig(std::size_t minAttack, std::size_t lookahead, std::size_t hold = 0, std::size_t channels = 2,
              std::size_t maxFrames = 256)
      : maxFrames(maxFrames), channels(channels), reductionVector(maxFrames, 1.0),
        detector(&reductionVector, minAttack, {minAttack, lookahead}, hold, channels, maxFrames) {}

  struct Result {
    std::vector<double> reduction;      // reduction factor per frame
    Signal gain;                        // gain per output channel and frame
    std::vector<std::size_t> appliedAt; // frame at which each event took effect (its block's start)
  };

  Result Run(const Signal& input, std::size_t blockFrames, const std::vector<Event>& events = {}) {
    Result result;
    result.reduction.assign(input[0].size(), 0.0);
    result.appliedAt.assign(events.size(), 0);
    std::size_t next = 0;
    const auto before = [&](std::size_t first, std::size_t count) {
      for (; next < events.size() && events[next].frame < first + count; ++next) {
        detector.HandleMessage(events[next].message);
        result.appliedAt[next] = first;
      }
    };
    const auto after = [&](std::size_t first, std::size_t count) {
      std::copy_n(reductionVector.begin(), count, result.reduction.begin() + static_cast<std::ptrdiff_t>(first));
      // Beyond the block the vector holds 1.0.
      for (std::size_t j = count; j < maxFrames; ++j) {
        ASSERT_EQ(reductionVector[j], 1.0) << "frame " << j << " of the vector after a block of " << count;
      }
    };
    result.gain = test::RunInBlocks(detector, input, blockFrames, channels, before, after);
    return result;
  }

  std::size_t maxFrames;
  std::size_t channels;
  std::vector<double> reductionVector;
  Detector detector;
};

// The aligned input's peak ratio per frame: the input lookahead - attack frames earlier, linked over channels,
// 1.0 where nothing exceeds the threshold. Threshold messages take effect at their frames.
std::vector<double> PeakRatios(const Signal& input, std::size_t align,
                               const std::vector<std::pair<std::size_t, Message>>& messages) {
  std::vector<double> ratios(input[0].size(), 1.0);
  double threshold = 1.0;
  std::size_t m = 0;
  for (std::size_t j = 0; j < ratios.size(); ++j) {
    for (; m < messages.size() && messages[m].first <= j; ++m) {
      if (const auto* t = std::get_if<SetThreshold<double>>(&messages[m].second)) {
        threshold = t->value;
      }
    }
    for (const auto& channel : input) {
      if (j >= align) {
        const double a = std::abs(channel[j - align]);
        ratios[j] = std::max(ratios[j], a > threshold ? a / threshold : 1.0);
      }
    }
  }
  return ratios;
}

// Brute force: the largest of the last `width` values (fewer at the start).
std::vector<double> WindowMaximum(const std::vector<double>& values, std::size_t width) {
  std::vector<double> maxima(values.size());
  for (std::size_t j = 0; j < values.size(); ++j) {
    const std::size_t first = j + 1 - std::min(width, j + 1);
    maxima[j] = *std::max_element(values.begin() + static_cast<std::ptrdiff_t>(first),
                                  values.begin() + static_cast<std::ptrdiff_t>(j) + 1);
  }
  return maxima;
}

// The release (instant rise, fall by the release coefficient per frame, release messages at their frames)
// and three smoothing stages, each the plain mean of its last `window` inputs (zeros before the start), over
// a given held level per frame.
std::vector<double> ReleaseAndSmooth(const std::vector<double>& level, std::size_t minAttack, std::size_t window,
                                     const std::vector<std::pair<std::size_t, Message>>& messages) {
  const std::size_t frames = level.size();
  double coefficient = std::pow(0.01, 1.0 / static_cast<double>(std::max<std::size_t>(minAttack, 1)));
  double envelope = 0.0;
  std::vector<double> stage(frames);
  std::size_t m = 0;
  for (std::size_t j = 0; j < frames; ++j) {
    for (; m < messages.size() && messages[m].first <= j; ++m) {
      if (const auto* r = std::get_if<SetReleaseSamples>(&messages[m].second)) {
        coefficient = std::pow(0.01, 1.0 / static_cast<double>(std::max<std::size_t>(r->samples, 1)));
      }
    }
    envelope = std::max(level[j], (envelope - level[j]) * coefficient + level[j]);
    stage[j] = envelope;
  }
  for (int k = 0; k < 3; ++k) {
    std::vector<double> mean(frames);
    for (std::size_t j = 0; j < frames; ++j) {
      double sum = 0.0;
      for (std::size_t i = j + 1 - std::min(window, j + 1); i <= j; ++i) {
        sum += stage[i];
      }
      mean[j] = sum / static_cast<double>(window);
    }
    stage = std::move(mean);
  }
  return stage;
}

// Whether the ratios above 1 stand more than `gap` frames apart.
bool PeaksApart(const std::vector<double>& ratios, std::size_t gap) {
  std::optional<std::size_t> last;
  for (std::size_t j = 0; j < ratios.size(); ++j) {
    if (ratios[j] > 1.0) {
      if (last && j - *last <= gap) {
        return false;
      }
      last = j;
    }
  }
  return true;
}

// Brute-force bounds for a fixed attack and hold. The hold keeps every peak ratio for at least the hold
// length L = attack + hold further frames, and none longer than 2 L - 1: the held level lies between the
// largest ratio of the last L + 1 frames and that of the last 2 L frames. Peaks more than 2 L apart are held
// for exactly L further frames, so there both bounds are the first. Release and smoothing only ever grow with
// the level, so the reduction lies between the two levels' reductions.
struct ReductionBounds {
  std::vector<double> lower;
  std::vector<double> upper;
};

ReductionBounds ReferenceReduction(const Signal& input, std::size_t minAttack, std::size_t lookahead,
                                   std::size_t attack, std::size_t hold,
                                   const std::vector<std::pair<std::size_t, Message>>& messages) {
  const std::vector<double> ratios = PeakRatios(input, lookahead - attack, messages);
  const std::size_t holdLength = attack + hold;
  const std::size_t longest = PeaksApart(ratios, 2 * holdLength) ? holdLength + 1 : 2 * holdLength;
  const std::size_t window = std::max<std::size_t>(attack / 3, 1);
  return {ReleaseAndSmooth(WindowMaximum(ratios, holdLength + 1), minAttack, window, messages),
          ReleaseAndSmooth(WindowMaximum(ratios, std::max(longest, holdLength + 1)), minAttack, window, messages)};
}

struct ModelCase {
  const char* name;
  std::size_t minAttack;
  std::size_t lookahead;
  std::optional<std::size_t> attack; // sent before the first block
  std::size_t hold;
  std::size_t channels;
  std::size_t blockFrames;
  Signal input;
  std::vector<Event> events; // threshold and release changes
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c) { return out << c.name; }

class DetectorModel : public ::testing::TestWithParam<ModelCase> {};

// The detector's reduction factors stay within the brute-force bounds (one value for peaks far apart, like
// the impulses) and its gains are their reciprocals, whatever the block size.
TEST_P(DetectorModel, FollowsTheBruteForceModel) {
  const ModelCase& c = GetParam();
  DetectorRig rig(c.minAttack, c.lookahead, c.hold, c.channels);
  std::vector<Event> events = c.events;
  if (c.attack) {
    events.insert(events.begin(), Event{0, SetAttackSamples{*c.attack}});
  }
  const auto result = rig.Run(c.input, c.blockFrames, events);

  std::vector<std::pair<std::size_t, Message>> applied;
  for (std::size_t i = 0; i < events.size(); ++i) {
    applied.emplace_back(result.appliedAt[i], events[i].message);
  }
  const auto expected =
      ReferenceReduction(c.input, c.minAttack, c.lookahead, c.attack.value_or(c.minAttack), c.hold, applied);
  for (std::size_t j = 0; j < result.reduction.size(); ++j) {
    // The running means differ from plain means by rounding only.
    ASSERT_GE(result.reduction[j], expected.lower[j] * (1.0 - 1e-9)) << "frame " << j;
    ASSERT_LE(result.reduction[j], expected.upper[j] * (1.0 + 1e-9)) << "frame " << j;
    for (std::size_t ch = 0; ch < c.channels; ++ch) {
      ASSERT_EQ(result.gain[ch][j], 1.0 / result.reduction[j]) << "frame " << j << " channel " << ch;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectorModel,
    ::testing::Values(
        ModelCase{"noise_mono", 30, 60, std::nullopt, 0, 1, 64, test::RandomSignal(1, 1, 3000, 2.0), {}},
        ModelCase{"noise_stereo_blocks_of_1", 30, 60, 45, 10, 2, 1, test::RandomSignal(2, 2, 1500, 3.0), {}},
        ModelCase{"noise_stereo_odd_blocks", 31, 95, 70, 7, 2, 37, test::RandomSignal(3, 2, 4000, 4.0), {}},
        ModelCase{"attack_equals_lookahead", 30, 90, 90, 0, 2, 256, test::RandomSignal(4, 2, 4000, 2.0), {}},
        ModelCase{"attack_below_3", 1, 12, 2, 3, 2, 50, test::RandomSignal(5, 2, 2000, 2.0), {}},
        ModelCase{"impulses_with_hold", 60, 120, std::nullopt, 40, 2, 100, test::Impulses(2, 5000, 300, 411, 3.0), {}},
        ModelCase{"threshold_and_release_changes",
                  30,
                  75,
                  50,
                  5,
                  2,
                  64,
                  test::RandomSignal(6, 2, 6000, 1.5),
                  {{1000, SetThreshold<double>{0.5}},
                   {2000, SetReleaseSamples{2000}},
                   {3500, SetThreshold<double>{1.2}},
                   {4200, SetReleaseSamples{0}}}},
        ModelCase{"bursts_long_release",
                  40,
                  100,
                  std::nullopt,
                  0,
                  2,
                  128,
                  test::Bursts(2, 8000, 700, 900, 50.0, 3.0),
                  {{0, SetReleaseSamples{3000}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Below the threshold every reduction factor and gain is exactly 1.0 once the smoothing windows are full,
// also across attack changes (each new window keeps its mean exactly).
TEST(Detector, BelowThresholdGivesExactlyUnity) {
  struct Case {
    std::size_t blockFrames;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {64, {}},
      {17, {{700, SetAttackSamples{90}}, {1500, SetAttackSamples{31}}, {2300, SetAttackSamples{64}}}},
      {1, {{500, SetAttackSamples{120}}, {501, SetAttackSamples{40}}, {1200, SetHoldSamples{9}}}},
  };
  for (const Case& c : cases) {
    DetectorRig rig(30, 120);
    const auto result = rig.Run(test::RandomSignal(9, 2, 3000, 1.0), c.blockFrames, c.events);
    for (std::size_t j = std::size_t{3} * 40; j < result.reduction.size(); ++j) {
      ASSERT_EQ(result.reduction[j], 1.0) << "frame " << j << ", blocks of " << c.blockFrames;
      ASSERT_EQ(result.gain[0][j], 1.0) << "frame " << j;
      ASSERT_EQ(result.gain[1][j], 1.0) << "frame " << j;
    }
  }
}

// Steady limiting stays exactly on its ratio while the attack changes window lengths.
TEST(Detector, SteadyLimitingStaysExactAcrossAttackChanges) {
  DetectorRig rig(30, 120);
  Signal input = test::Silence(2, 3000);
  std::fill(input[1].begin(), input[1].end(), -2.0);
  const auto result = rig.Run(input, 50,
                              {{400, SetAttackSamples{120}},
                               {1000, SetAttackSamples{33}},
                               {1300, SetAttackSamples{77}},
                               {2100, SetAttackSamples{30}}});
  for (std::size_t j = 400; j < result.reduction.size(); ++j) {
    ASSERT_EQ(result.reduction[j], 2.0) << "frame " << j;
  }
}

// A single sample of twice the threshold in silence: the reduction reaches 2.0 three windows less three
// frames after the peak enters the smoothing (lookahead - attack frames after it arrives), stays
// there while the hold lasts, then falls back towards 1.0 without rising again.
TEST(Detector, SinglePeakIsHeldAndSmoothedOnTime) {
  struct Case {
    std::size_t minAttack;
    std::size_t lookahead;
    std::size_t attack;
    std::size_t hold;
    std::size_t blockFrames;
    double threshold;
  };
  const Case cases[] = {
      {384, 771, 384, 0, 2048, 1.0}, // the model's settings at 192 kHz
      {30, 90, 45, 0, 64, 0.5},      {30, 90, 90, 25, 7, 1.0}, {30, 90, 30, 200, 1, 0.25},
      {4, 9, 5, 2, 3, 1.0},          {1, 3, 2, 0, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attack " << c.attack << " of " << c.minAttack << ".." << c.lookahead
                                      << ", hold " << c.hold << ", blocks of " << c.blockFrames);
    const std::size_t peak = 3 * c.lookahead + 5;
    Signal input = test::Silence(2, peak + 12 * c.lookahead + c.hold + 500);
    input[1][peak] = -2.0 * c.threshold;
    DetectorRig rig(c.minAttack, c.lookahead, 0, 2, 2048);
    const auto result =
        rig.Run(input, c.blockFrames,
                {{0, SetAttackSamples{c.attack}}, {0, SetHoldSamples{c.hold}}, {0, SetThreshold<double>{c.threshold}}});
    const auto& r = result.reduction;
    const std::size_t window = std::max<std::size_t>(c.attack / 3, 1);
    const std::size_t seen = peak + c.lookahead - c.attack;
    const std::size_t full = seen + 3 * (window - 1);
    const std::size_t lastHeld = seen + c.attack + c.hold;

    for (std::size_t j = 3 * window; j < seen; ++j) {
      ASSERT_EQ(r[j], 1.0) << "frame " << j;
    }
    // Windows that are not a power of two leave rounding in the running sums until their next refresh.
    constexpr double kRounding = 1e-13;
    if (full > seen) {
      EXPECT_LT(r[full - 1], 2.0 - 1e-9);
    }
    for (std::size_t j = full; j <= lastHeld; ++j) {
      ASSERT_NEAR(r[j], 2.0, kRounding) << "frame " << j;
      ASSERT_NEAR(result.gain[0][j], 0.5, kRounding) << "frame " << j;
    }
    EXPECT_LT(r[lastHeld + 1], 2.0 - 1e-9);
    for (std::size_t j = lastHeld + 1; j < r.size(); ++j) {
      ASSERT_LE(r[j], r[j - 1] + 1e-12) << "frame " << j;
      ASSERT_GE(r[j], 1.0) << "frame " << j;
    }
    EXPECT_NEAR(r.back(), 1.0, 1e-6);
  }
}

// Later peaks that differ from the held one in their last bits only (as the resampler's kernels leave
// repeating peaks) hold exactly like equal ones, both while the hold lasts and on the frame it ends. A peak
// clearly above it starts a new hold.
TEST(Detector, PeaksEqualButForRoundingHoldAlike) {
  constexpr std::size_t kPeak = 300;
  constexpr std::size_t kHoldEnd = kPeak + 51; // attack 30 + hold 20 frames after the peak's
  const auto run = [](double during, double atEnd) {
    Signal input = test::Silence(1, 1500);
    input[0][kPeak] = 2.0;
    input[0][kPeak + 10] = 2.0 * during;
    input[0][kHoldEnd] = 2.0 * atEnd;
    DetectorRig rig(30, 90, 20, 1, 256);
    return rig.Run(input, 64, {}).reduction;
  };
  const auto largest = [](const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t j = 0; j < a.size(); ++j) {
      d = std::max(d, std::abs(a[j] - b[j]));
    }
    return d;
  };
  const std::vector<double> exact = run(1.0, 1.0);
  const double above = std::nextafter(std::nextafter(1.0, 2.0), 2.0);
  const double below = std::nextafter(std::nextafter(1.0, 0.0), 0.0);
  const std::pair<double, double> rounded[] = {{above, 1.0}, {below, 1.0}, {1.0, above}, {1.0, below}};
  for (const auto& [during, atEnd] : rounded) {
    EXPECT_LE(largest(run(during, atEnd), exact), 1e-12) << during - 1.0 << " during, " << atEnd - 1.0 << " at the end";
  }
  EXPECT_GT(largest(run(1.0 + 1e-6, 1.0), exact), 0.1);
}

// An attack outside the attack range acts as the nearest end of the range.
TEST(Detector, AttackIsClampedToItsRange) {
  struct Case {
    std::size_t requested;
    std::size_t effective;
  };
  const Case cases[] = {{500, 90}, {91, 90}, {0, 30}, {29, 30}, {60, 60}};
  const Signal input = test::RandomSignal(11, 2, 2000, 3.0);
  for (const Case& c : cases) {
    DetectorRig requested(30, 90);
    DetectorRig effective(30, 90);
    const auto a = requested.Run(input, 64, {{0, SetAttackSamples{c.requested}}});
    const auto b = effective.Run(input, 64, {{0, SetAttackSamples{c.effective}}});
    EXPECT_EQ(a.reduction, b.reduction) << "attack " << c.requested;
  }
}

// A release of 0 samples behaves as 1: after the hold, the distance to 1.0 shrinks by 99 % per frame.
TEST(Detector, ReleaseOfZeroFallsByNinetyNinePercentPerFrame) {
  Signal input = test::Silence(1, 200);
  input[0][50] = 3.0;
  std::vector<double> reductions[2];
  const std::size_t releases[] = {0, 1};
  for (int i = 0; i < 2; ++i) {
    DetectorRig rig(2, 2, 0, 1); // attack 2: windows of 1, no alignment delay
    reductions[i] = rig.Run(input, 16, {{0, SetReleaseSamples{releases[i]}}}).reduction;
  }
  EXPECT_EQ(reductions[0], reductions[1]);
  const auto& r = reductions[0];
  EXPECT_EQ(r[52], 3.0); // peak frame and two frames of hold
  EXPECT_LT(r[53], 3.0);
  for (std::size_t j = 53; j < 60; ++j) {
    EXPECT_NEAR(r[j] - 1.0, 0.01 * (r[j - 1] - 1.0), 1e-15) << "frame " << j;
  }
}

// A hold change while a peak is held moves the end of the hold by the change, never before the change.
TEST(Detector, HoldChangeMovesTheEndOfAHoldInProgress) {
  struct Case {
    std::size_t hold;    // before the change
    std::size_t newHold; // sent before frame peak + framesIn
    std::size_t framesIn;
  };
  const Case cases[] = {{100, 50, 30}, {100, 150, 30}, {100, 0, 30}, {100, 20, 60}, {10, 10, 5}, {0, 40, 1}};
  constexpr std::size_t kAttack = 2;
  constexpr std::size_t kPeak = 40;
  for (const Case& c : cases) {
    Signal input = test::Silence(1, 400);
    input[0][kPeak] = 2.0;
    DetectorRig rig(kAttack, kAttack, c.hold, 1); // windows of 1, no alignment delay
    const auto r = rig.Run(input, 1, {{kPeak + c.framesIn, SetHoldSamples{c.newHold}}}).reduction;
    // The hold now ends as if the new length had applied from the peak, or at once when that is past.
    const std::size_t expectedLast = kPeak + std::max(kAttack + c.newHold, c.framesIn - 1);
    std::size_t last = kPeak;
    while (r[last + 1] == 2.0) {
      ++last;
    }
    EXPECT_EQ(last, expectedLast) << "hold " << c.hold << " to " << c.newHold << " after " << c.framesIn;
  }
}

// The reduction does not depend on how the stream is cut into blocks: the same values, bit for bit, for
// blocks of one frame, of a few, and of several smoothing chunks with a partial one at the end.
TEST(Detector, BlockSizeLeavesTheReductionUnchanged) {
  const Signal input = test::RandomSignal(13, 2, 6000, 4.0);
  constexpr std::size_t kLongest = 1000;
  DetectorRig single(30, 90, 7, 2, kLongest);
  const std::vector<double> expected = single.Run(input, 1).reduction;
  for (const std::size_t blockFrames : {std::size_t{37}, std::size_t{64}, std::size_t{200}, kLongest}) {
    DetectorRig rig(30, 90, 7, 2, kLongest);
    EXPECT_EQ(rig.Run(input, blockFrames).reduction, expected) << "blocks of " << blockFrames;
  }
}

// Two channels are linked: the gain follows the louder one frame by frame, the same on every output.
TEST(Detector, ChannelsAreLinkedByTheLouderOne) {
  const Signal stereo = test::RandomSignal(12, 2, 3000, 4.0);
  Signal louder = test::Silence(1, 3000);
  for (std::size_t j = 0; j < 3000; ++j) {
    louder[0][j] = std::max(std::abs(stereo[0][j]), std::abs(stereo[1][j]));
  }
  DetectorRig linked(30, 60, 5, 2);
  DetectorRig mono(30, 60, 5, 1);
  const auto a = linked.Run(stereo, 100);
  const auto b = mono.Run(louder, 100);
  EXPECT_EQ(a.reduction, b.reduction);
  EXPECT_EQ(a.gain[0], b.gain[0]);
  EXPECT_EQ(a.gain[1], b.gain[0]);
}

// Which message kinds change the detector: 1 to 4 do, 0 and 5 do not, nor a threshold that is not
// finite and above 0. PushMessage never reaches it (its limiter hands messages over).
TEST(Detector, ActsOnAttackReleaseHoldAndThresholdOnly) {
  struct Case {
    const char* name;
    Message message;
    bool changes;
  };
  const Case cases[] = {
      {"empty", std::monostate{}, false},
      {"attack", SetAttackSamples{80}, true},
      {"release", SetReleaseSamples{5000}, true},
      {"hold", SetHoldSamples{100}, true},
      {"threshold", SetThreshold<double>{0.7}, true},
      {"output gain", SetOutputGain<double>{0.25}, false},
      {"zero threshold", SetThreshold<double>{0.0}, false},
      {"negative threshold", SetThreshold<double>{-0.5}, false},
      {"NaN threshold", SetThreshold<double>{std::numeric_limits<double>::quiet_NaN()}, false},
      {"infinite threshold", SetThreshold<double>{std::numeric_limits<double>::infinity()}, false},
  };
  const Signal input = test::RandomSignal(13, 2, 2500, 2.5);
  DetectorRig plain(30, 90);
  const auto unchanged = plain.Run(input, 128).reduction;
  for (const Case& c : cases) {
    DetectorRig handled(30, 90);
    const auto result = handled.Run(input, 128, {{500, c.message}}).reduction;
    EXPECT_EQ(result != unchanged, c.changes) << c.name;

    DetectorRig pushed(30, 90);
    EXPECT_FALSE(pushed.detector.PushMessage(c.message));
    EXPECT_EQ(pushed.Run(input, 128).reduction, unchanged) << c.name;
  }
}

// An infinite sample is limited as a very large one; the detector recovers instead of sticking at NaN.
TEST(Detector, RecoversFromAnInfiniteSample) {
  Signal input = test::RandomSignal(14, 2, 20000, 0.9);
  input[0][1000] = std::numeric_limits<double>::infinity();
  DetectorRig rig(30, 60);
  const auto result = rig.Run(input, 256, {{0, SetReleaseSamples{200}}});
  for (std::size_t j = std::size_t{3} * 10; j < result.reduction.size(); ++j) { // after the startup windows
    ASSERT_TRUE(std::isfinite(result.reduction[j]) && result.reduction[j] >= 1.0) << "frame " << j;
  }
  EXPECT_GT(result.reduction[1100], 1e6);
  // The release approaches 1.0 to within rounding (it settles a few ulps above).
  EXPECT_NEAR(result.reduction.back(), 1.0, 1e-12);
}

TEST(Detector, RefusesInconsistentConstruction) {
  std::vector<double> enough(64, 1.0);
  std::vector<double> tooShort(63, 1.0);
  struct Case {
    const char* name;
    std::vector<double>* reduction;
    std::size_t minAttack;
    std::pair<std::size_t, std::size_t> range;
    std::size_t channels;
    bool valid;
  };
  const Case cases[] = {
      {"valid", &enough, 10, {10, 20}, 2, true},
      {"attack equals lookahead", &enough, 20, {20, 20}, 1, true},
      {"no gain-reduction vector", nullptr, 10, {10, 20}, 2, false},
      {"vector shorter than a block", &tooShort, 10, {10, 20}, 2, false},
      {"range upside down", &enough, 10, {20, 10}, 2, false},
      {"attack below its range", &enough, 5, {10, 20}, 2, false},
      {"attack above its range", &enough, 25, {10, 20}, 2, false},
      {"no channels", &enough, 10, {10, 20}, 0, false},
  };
  for (const Case& c : cases) {
    const auto build = [&] { Detector(c.reduction, c.minAttack, c.range, 0, c.channels, 64); };
    if (c.valid) {
      EXPECT_NO_THROW(build()) << c.name;
    } else {
      EXPECT_THROW(build(), std::invalid_argument) << c.name;
    }
  }
}

// An output whose channels are one vector (as the limiter passes its gain) holds the gain that separate
// channels get.
TEST(Detector, OutputChannelsSharingOneVectorGetTheSameGain) {
  const Signal input = test::RandomSignal(16, 2, 128, 3.0);
  MultiChannelBuffer<double> in(2, 128);
  test::LoadFrames(input, 0, 128, in);
  DetectorRig separateRig(30, 90, 0, 2, 128);
  DetectorRig sharedRig(30, 90, 0, 2, 128);
  MultiChannelBuffer<double> separate(2, 128);
  std::vector<double> one(128, -1.0);
  double* pointers[] = {one.data(), one.data()};
  MultiBufferView<double> shared;
  shared.channels = 2;
  shared.channelPointers = pointers;
  shared.frames = 128;
  for (int block = 0; block < 3; ++block) {
    separateRig.detector.Process({128, &in, &separate, nullptr});
    sharedRig.detector.Process({128, &in, &shared, nullptr});
    for (std::size_t j = 0; j < 128; ++j) {
      ASSERT_EQ(one[j], separate.GetChannel(1)[j]) << "block " << block << " frame " << j;
    }
  }
  EXPECT_LT(*std::min_element(one.begin(), one.end()), 1.0); // it limited
}

TEST(Detector, HandlingAndProcessingAllocateNothing) {
  DetectorRig rig(30, 90, 0, 2, 128);
  const Signal input = test::RandomSignal(15, 2, 128, 3.0);
  MultiChannelBuffer<double> in(2, 128);
  MultiChannelBuffer<double> out(2, 128);
  test::LoadFrames(input, 0, 128, in);
  test::AllocationGuard guard;
  for (const Message& m : {Message{SetAttackSamples{60}}, Message{SetReleaseSamples{900}}, Message{SetHoldSamples{20}},
                           Message{SetThreshold<double>{0.5}}}) {
    rig.detector.HandleMessage(m);
    rig.detector.Process({128, &in, &out, nullptr});
  }
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
} // namespace tes::dsp
