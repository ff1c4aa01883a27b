#include "dsp/detector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "dsp/delay_room.h"

namespace tes::dsp {
namespace {

constexpr std::size_t kStageCount = 3;

// Peak ratios are capped here (2000 dB over the threshold): an infinite sample would otherwise leave the
// release stage at NaN for good. The cap lies far above any float sample over the lowest threshold (and
// the up-sampler's overshoot), so finite input is limited by the gain alone: a peak the gain missed would
// be clipped by the amplifier, and the clipped edges ring above the ceiling once down-sampled. Windows of
// capped ratios still sum far below the double range, and the release from the cap takes 50 releases.
constexpr double kMaxPeakRatio = 1e100;

// Hold lengths are counted in int32; longer holds are cut to the largest count.
std::int32_t ToHoldLength(std::size_t attack, std::size_t hold) noexcept {
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  const std::size_t length = hold > kMax || attack > kMax ? kMax : std::min(hold + attack, kMax);
  return static_cast<std::int32_t>(length);
}

double ReleaseCoefficientFor(std::size_t samples) noexcept {
  // Falls to 1 % of the distance after `samples` frames.
  return std::pow(0.01, 1.0 / static_cast<double>(std::max<std::size_t>(samples, 1)));
}

// A running mean's sums in locals, one frame at a time: n samples since the last refresh, s running sum,
// f fresh sum, w window.
struct RunningSum {
  RunningSum() noexcept = default;
  explicit RunningSum(const RunningMean& mean) noexcept
      : n(mean.count), s(mean.sum), f(mean.freshSum), w(mean.window) {}
  void Store(RunningMean& mean) const noexcept {
    mean.count = n;
    mean.sum = s;
    mean.freshSum = f;
  }
  [[gnu::always_inline]] double Step(double input, double leaving) noexcept {
    if (++n >= w) {
      s = f;
      f = 0.0;
      n = 0;
    }
    f = input + f;
    s = input - leaving + s;
    return s;
  }
  std::size_t n = 0;
  double s = 0.0;
  double f = 0.0;
  std::size_t w = 1;
};

// The smoothing cascade over a block. Each stage's sums are a chain from frame to frame, so one stage alone
// waits on its adder; the stages a chunk apart (stage k on chunk c - k) run their chains side by side in
// one loop, also while the cascade fills and drains. Every stage computes exactly what it would alone.
constexpr std::size_t kSmoothingChunk = 64;

// One chunk of `count` stages side by side, each reading its inputs (and, a window earlier, the inputs
// leaving it) at in[i] and writing its running sums to out[i].
template <std::size_t count>
void SumSideBySide(RunningMean* const* stages, const double* const* in, double* const* out,
                   std::size_t frames) noexcept {
  RunningSum sums[count];
  const double* at[count];
  const double* leaving[count];
  double* to[count];
  [&]<std::size_t... i>(std::index_sequence<i...>) __attribute__((always_inline)) {
    ((sums[i] = RunningSum(*stages[i]), at[i] = in[i], leaving[i] = in[i] - stages[i]->window, to[i] = out[i]), ...);
    std::size_t j = 0;
    while (j < frames) {
      // Runs of frames in which no stage refreshes its sum go without the count and its test: a stage at
      // count n refreshes on its (w - 1 - n)th frame from now.
      std::size_t run = frames - j;
      ((run = std::min(run, sums[i].n + 1 < sums[i].w ? sums[i].w - 1 - sums[i].n : 0)), ...);
      for (std::size_t k = j; k < j + run; ++k) {
        ((sums[i].f = at[i][k] + sums[i].f, sums[i].s = at[i][k] - leaving[i][k] + sums[i].s, to[i][k] = sums[i].s),
         ...);
      }
      ((sums[i].n += run), ...);
      j += run;
      if (j < frames) {
        ((to[i][j] = sums[i].Step(at[i][j], leaving[i][j])), ...);
        ++j;
      }
    }
    (sums[i].Store(*stages[i]), ...);
  }
  (std::make_index_sequence<count>{});
}

// The stages' inputs: the first's are at stages[0].Inputs(), each later one's are the means before it; the
// last stage's means go to out.
void Smooth(std::vector<RunningMean>& stages, double* out, std::size_t frames, const VectorMath& math) noexcept {
  const std::size_t chunks = (frames + kSmoothingChunk - 1) / kSmoothingChunk;
  for (std::size_t step = 0; step + 1 < chunks + kStageCount; ++step) {
    RunningMean* active[kStageCount];
    const double* in[kStageCount];
    double* sums[kStageCount];
    std::size_t lengths[kStageCount];
    std::size_t count = 0;
    bool even = true;
    for (std::size_t k = 0; k < kStageCount; ++k) {
      if (step < k || step - k >= chunks) {
        continue;
      }
      const std::size_t begin = (step - k) * kSmoothingChunk;
      active[count] = &stages[k];
      in[count] = stages[k].Inputs() + begin;
      sums[count] = (k + 1 < kStageCount ? stages[k + 1].Inputs() : out) + begin;
      lengths[count] = std::min(kSmoothingChunk, frames - begin);
      even = even && lengths[count] == lengths[0];
      ++count;
    }
    if (even && count == 3) {
      SumSideBySide<3>(active, in, sums, lengths[0]);
    } else if (even && count == 2) {
      SumSideBySide<2>(active, in, sums, lengths[0]);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        SumSideBySide<1>(active + i, in + i, sums + i, lengths[i]);
      }
    }
    // The sums are chains; the divisions are not, and go in vectors.
    for (std::size_t i = 0; i < count; ++i) {
      math.divideBy(sums[i], static_cast<double>(active[i]->window), lengths[i]);
    }
  }
  for (RunningMean& stage : stages) {
    stage.EndBlock(frames);
  }
}

std::size_t WindowFor(std::size_t attack) noexcept { return std::max<std::size_t>(attack / 3, 1); }

std::vector<double>* CheckedReduction(std::vector<double>* gainReduction, std::size_t channels, std::size_t maxFrames) {
  if (channels == 0) {
    throw std::invalid_argument("Detector: needs at least one channel");
  }
  if (gainReduction == nullptr) {
    throw std::invalid_argument("Detector: the gain-reduction vector is missing");
  }
  if (gainReduction->size() < maxFrames) {
    throw std::invalid_argument("Detector: the gain-reduction vector holds " + std::to_string(gainReduction->size()) +
                                " values, fewer than the " + std::to_string(maxFrames) + " frames of a block");
  }
  return gainReduction;
}

const std::pair<std::size_t, std::size_t>& CheckedRange(std::size_t minAttack,
                                                        const std::pair<std::size_t, std::size_t>& range) {
  if (range.first > range.second || minAttack < range.first || minAttack > range.second) {
    throw std::invalid_argument("Detector: attack " + std::to_string(minAttack) + " outside the attack range " +
                                std::to_string(range.first) + " to " + std::to_string(range.second));
  }
  return range;
}

} // namespace

RunningMean::RunningMean(std::size_t window, std::size_t longestWindow, std::size_t maxFrames)
    : window(std::clamp<std::size_t>(window, 1, std::max<std::size_t>(longestWindow, 1))), count(0), sum(0.0),
      freshSum(0.0), longest(std::max<std::size_t>(longestWindow, 1)), inputs(longest + maxFrames, 0.0) {}

void RunningMean::EndBlock(std::size_t frames) noexcept {
  // Source and target may overlap (a block shorter than the longest window); the target lies before.
  std::copy_n(inputs.begin() + static_cast<std::ptrdiff_t>(frames), longest, inputs.begin());
}

void RunningMean::SetWindow(std::size_t newWindow, double lastInput) noexcept {
  const std::size_t w = std::clamp<std::size_t>(newWindow, 1, longest);
  if (w == window) {
    return;
  }
  sum = sum * static_cast<double>(w) / static_cast<double>(window);
  window = w;
  // As right after a refresh: the fresh sum holds the latest input, the others follow.
  freshSum = lastInput;
  count = 0;
}

Detector::Detector(std::vector<double>* gainReduction, std::size_t minAttack,
                   const std::pair<std::size_t, std::size_t>& attackRange, std::size_t hold, std::size_t channels,
                   std::size_t maxFrames)
    : gainReduction(CheckedReduction(gainReduction, channels, maxFrames)), channels(channels),
      magnitudes(maxFrames, 0.0), alignDelay(DelayRoomFor(attackRange.second - attackRange.first, maxFrames),
                                             CheckedRange(minAttack, attackRange).second - minAttack),
      peakHoldLength(ToHoldLength(minAttack, hold)), envelope{-1, 0.0, 0.0, 0.0},
      stages(kStageCount, RunningMean(WindowFor(minAttack), attackRange.second / 3, maxFrames)),
      releaseCoefficient(ReleaseCoefficientFor(minAttack)), threshold(1.0), attackRange(attackRange), attack(minAttack),
      hold(hold), vectorMath(&ActiveVectorMath()), envelopeStep(EnvelopeStepFor(orvane::simd::ActiveLevel())) {}

bool Detector::PushMessage(const Message&) noexcept { return false; }

void Detector::HandleMessage(const Message& message) noexcept {
  if (const auto* m = std::get_if<SetAttackSamples>(&message)) {
    SetAttack(m->samples);
  } else if (const auto* m = std::get_if<SetReleaseSamples>(&message)) {
    releaseCoefficient = ReleaseCoefficientFor(m->samples);
  } else if (const auto* m = std::get_if<SetHoldSamples>(&message)) {
    SetHold(m->samples);
  } else if (const auto* m = std::get_if<SetThreshold<double>>(&message)) {
    if (std::isfinite(m->value) && m->value > 0.0) {
      threshold = m->value;
    }
  }
}

void Detector::SetAttack(std::size_t samples) noexcept {
  attack = std::clamp(samples, attackRange.first, attackRange.second);
  alignDelay.SetDelay(attackRange.second - attack);
  ResizeHold();
  // Each stage's latest input is the release output or the previous stage's mean, taken before any
  // stage changes.
  double lastInputs[kStageCount];
  lastInputs[0] = envelope.released;
  for (std::size_t k = 1; k < kStageCount; ++k) {
    lastInputs[k] = stages[k - 1].sum / static_cast<double>(stages[k - 1].window);
  }
  for (std::size_t k = 0; k < kStageCount; ++k) {
    stages[k].SetWindow(WindowFor(attack), lastInputs[k]);
  }
}

void Detector::SetHold(std::size_t samples) noexcept {
  hold = samples;
  ResizeHold();
}

void Detector::ResizeHold() noexcept {
  const std::int32_t length = ToHoldLength(attack, hold);
  const std::int64_t moved =
      static_cast<std::int64_t>(envelope.counter) + static_cast<std::int64_t>(length) - peakHoldLength;
  envelope.counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, 0, length));
  peakHoldLength = length;
}

void Detector::Process(const ProcessContext& context) noexcept {
  std::vector<double>& reduction = *gainReduction;
  const std::size_t frames = std::min({context.frames, magnitudes.size(), reduction.size()});

  // Linked over channels: the loudest magnitude per frame (a NaN sample counts as silence), delayed, then at
  // least the threshold and its ratio to the threshold. Division by the threshold keeps order, so this equals
  // the largest of the channels' ratios, exactly 1.0 at or below the threshold. Only the one linked channel
  // goes through the delay; the threshold applies as it leaves, as it would to delayed audio.
  const std::size_t linked = std::min(channels, context.input->GetNumChannels());
  const std::size_t available = std::min(frames, context.input->GetNumFrames());
  double* magnitude = magnitudes.data();
  std::fill(magnitudes.begin() + static_cast<std::ptrdiff_t>(linked > 0 ? available : 0),
            magnitudes.begin() + static_cast<std::ptrdiff_t>(frames), 0.0);
  if (linked > 0) {
    vectorMath->magnitudesAbove(context.input->GetChannel(0).data(), magnitude, available, 0.0);
  }
  for (std::size_t c = 1; c < linked; ++c) {
    vectorMath->raiseToMagnitudes(context.input->GetChannel(c).data(), magnitude, available);
  }
  const double limit = threshold;
  double* ratio = reduction.data();
  std::fill(reduction.begin() + static_cast<std::ptrdiff_t>(frames), reduction.end(), 1.0);
  alignDelay.Process(std::span<const double>(magnitude, frames), std::span<double>(ratio, frames), frames);
  vectorMath->peakRatios(ratio, limit, kMaxPeakRatio, frames);

  // Each stage depends only on the ones before it: the release over the whole block, then the smoothing.
  envelopeStep(envelope, reduction.data(), stages[0].Inputs(), frames, peakHoldLength, releaseCoefficient);
  Smooth(stages, reduction.data(), frames, *vectorMath);

  const std::size_t outputs = context.output->GetNumChannels();
  if (outputs == 0) {
    return;
  }
  double* gain = context.output->GetChannel(0).data();
  vectorMath->reciprocals(reduction.data(), gain, frames);
  for (std::size_t c = 1; c < outputs; ++c) {
    double* const channel = context.output->GetChannel(c).data();
    if (channel != gain) { // an output may give every channel the one vector
      std::copy_n(gain, frames, channel);
    }
  }
}

} // namespace tes::dsp
