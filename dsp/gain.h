#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "dsp/audio_unit.h"
#include "dsp/copyable_atomic.h"
#include "dsp/for_each_frame.h"
#include "dsp/param_smoother.h"
#include "dsp/protocol.h"

namespace tes::dsp {

// Multiplies a block by a gain that glides to each new target. Targets pushed from any thread go through
// one atomic; the audio thread hands the latest to the smoother at the start of each block.
template <typename T>
class Gain final : public IAudioProcessor<T, GainProtocol> {
  static_assert(std::is_same_v<T, double>, "buffers and gain messages carry double");
  static_assert(std::atomic<T>::is_always_lock_free, "pushing a target must never block");

public:
  using Message = typename IAudioProcessor<T, GainProtocol>::Message;

  // Allocates the per-frame gain buffer for blocks of up to maxFrames. The smoother is taken as it is:
  // it reaches initialGain at the first DrainMessages.
  Gain(std::unique_ptr<IParamSmoother<T>> gainSmoother, T initialGain, std::size_t maxFrames)
      : smoother(std::move(gainSmoother)), gainBuffer(maxFrames, T{}), target(initialGain) {}

  // Owners rebuild a gain when the rate or block size changes. Moving is not thread-safe: only while
  // nobody pushes or processes.
  Gain(Gain&& other) noexcept = default;
  Gain& operator=(Gain&& other) noexcept = default;

  Gain(const Gain&) = delete;
  Gain& operator=(const Gain&) = delete;
  ~Gain() override = default;

  // any thread. Takes effect at the next DrainMessages; of several pushes between blocks the last wins.
  bool PushMessage(const Message& message) noexcept override {
    if (const auto* setGain = std::get_if<SetGain<double>>(&message)) {
      target.exchange(setGain->value);
    }
    return true;
  }

  // audio thread: restarts the glide at once. An owner that hands every target over this way never drains.
  void HandleMessage(const Message& message) noexcept override {
    if (const auto* setGain = std::get_if<SetGain<double>>(&message)) {
      smoother->SetTarget(setGain->value);
    }
  }

  // audio thread
  void DrainMessages() noexcept override { smoother->SetTarget(target.load()); }

  // audio thread: the gain rests on exactly 1 (until the next target), so processing would hand the input on
  // unchanged.
  bool Transparent() const noexcept {
    T value{};
    return smoother->Resting(value) && value == T(1);
  }

  // audio thread. One smoother step per frame, shared by all channels; input and output may be the same
  // buffer. Blocks longer than maxFrames are worked through in pieces of maxFrames.
  void Process(const ProcessContext& context) noexcept override {
    const std::size_t channels = std::min(context.input->GetNumChannels(), context.output->GetNumChannels());
    const std::size_t frames =
        std::min({context.frames, context.input->GetNumFrames(), context.output->GetNumFrames()});
    const std::size_t piece = gainBuffer.size();
    if (piece == 0) {
      return;
    }
    for (std::size_t first = 0; first < frames; first += piece) {
      const std::size_t count = std::min(piece, frames - first);
      smoother->NextBlock(gainBuffer.data(), count);
      for (std::size_t c = 0; c < channels; ++c) {
        const T* in = context.input->GetChannel(c).data() + first;
        T* out = context.output->GetChannel(c).data() + first;
        if (in == out) {
          MultiplyInPlace(out, gainBuffer.data(), count);
        } else {
          Multiply(in, gainBuffer.data(), out, count);
        }
      }
    }
  }

private:
  // The gain buffer is never the audio; as functions of their own with __restrict pointers these run in
  // vectors.
  [[gnu::noinline]] static void MultiplyInPlace(T* __restrict x, const T* __restrict gain, std::size_t count) noexcept {
    ForEachFrame(count, [=](std::size_t j) { x[j] = x[j] * gain[j]; });
  }
  [[gnu::noinline]] static void Multiply(const T* __restrict in, const T* __restrict gain, T* __restrict out,
                                         std::size_t count) noexcept {
    ForEachFrame(count, [=](std::size_t j) { out[j] = in[j] * gain[j]; });
  }

  std::unique_ptr<IParamSmoother<T>> smoother; // audio thread
  std::vector<T> gainBuffer;                   // audio thread: one factor per frame of the current piece
  CopyableAtomic<T> target;                    // latest target pushed from any thread
};

} // namespace tes::dsp
