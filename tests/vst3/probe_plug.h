/*
 * Lets tests read, after processing, how often the adapter called each hook and what it passed.
 * Gain scales the stereo input in place, and any other channel layout gives silence. The value of
 * latencyOnReset is what OnReset reports, so a test can set it before any reset. failSerialize
 * makes state saving throw, so a test can check what the adapter does when that fails.
 */
#pragma once
// A small plug-in for the adapter's tests: output = input x "Gain" (plain 0..2), plus a stepped "Mode";
// on every reset it reports `latencyOnReset` samples. It counts what the adapter calls.

#include <atomic>
#include <stdexcept>

#include "framework/vst3/iplug_vst3.h"

namespace orvane::test {

class ProbePlug final : public iplug::IPlugVST3 {
public:
  enum Params { kGain = 0, kMode, kNumParams };

  static iplug::PluginConfig Config() {
    iplug::PluginConfig config;
    config.paramCount = kNumParams;
    config.channelIO = "2-2";
    config.pluginName = "Probe";
    return config;
  }

  // IPlugAPIBase and IPlugProcessor appear in this initializer list, so they are virtual bases,
  // and the most derived class must construct them; each one gets the same config.
  ProbePlug() : iplug::IPlugAPIBase(Config()), iplug::IPlugProcessor(Config()), IPlugVST3(Config()) {
    ParamAt(kGain)->Define("Gain", 1.0, 0.0, 2.0, 0.0, "x");
    ParamAt(kMode)->Define("Mode", 0.0, 0.0, 3.0, 1.0, "", iplug::IParam::kFlagStepped);
  }

  void ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept override {
    ++blocks;
    // Keeps the largest nFrames seen so far.
    largestBlock = std::max(largestBlock.load(), nFrames);
    // Any layout other than two inputs and two outputs zeroes every connected output and skips the
    // gain.
    if (ConnectedChannelCount(iplug::kInput) != 2 || ConnectedChannelCount(iplug::kOutput) != 2) {
      for (int c = 0; c < ConnectedChannelCount(iplug::kOutput); ++c)
        std::fill(outputs[c], outputs[c] + nFrames, 0.0);
      return;
    }
    const double gain = ParamAt(kGain)->Value();
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = inputs[c][i] * gain;
    }
  }

  void OnReset() override { ReportLatency(latencyOnReset.load()); }

  void OnParamChange(int paramIdx, iplug::ParamSource source, int) override {
    // Only changes whose source is the host are counted; UI and other sources are ignored.
    if (source == iplug::ParamSource::kHost) {
      ++hostChanges;
      lastHostParam = paramIdx;
    }
  }

  bool SerializeState(iplug::ByteChunk& chunk) const override {
    if (failSerialize)
      throw std::runtime_error("cannot serialise");
    return IPlugVST3::SerializeState(chunk);
  }

  // These counters are atomic so that reading them from a thread other than the one that processes
  // is defined.
  std::atomic<int> latencyOnReset{0};
  std::atomic<int> blocks{0};
  std::atomic<int> largestBlock{0};
  std::atomic<int> hostChanges{0};
  std::atomic<int> lastHostParam{-1};
  bool failSerialize = false;
};

} // namespace orvane::test
