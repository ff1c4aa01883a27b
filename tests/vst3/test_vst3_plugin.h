/*
 * A second test plug-in that logs each framework callback into PluginEventLog, so tests can check
 * which calls happened and in what order. Each record has a kind, a value and a source. For a
 * change, the value is the parameter index and the source is the ParamSource as an int. For a
 * block, the value is the frame count and the source is the number of connected inputs. For a
 * reset, the value is the block size. Two flags make state saving or loading throw.
 */
#pragma once

#include <atomic>
#include <stdexcept>

#include "framework/vst3/iplug_vst3.h"
#include "tests/support/plugin_event_log.h"

namespace tes::test {

// A small plug-in driven through IPlugVST3 by the tests: parameter 0 is a linear gain applied in
// ProcessBlock, parameter 1 is only stored. It records what the framework calls (PluginEventLog).
class TestVst3Plugin : public iplug::IPlugVST3, public PluginEventLog {
public:
  // Two parameters, one preset and a 2-in 2-out layout, which ProcessBlock checks before applying
  // gain.
  static iplug::PluginConfig MakeConfig() {
    iplug::PluginConfig config;
    config.paramCount = 2;
    config.presetCount = 1;
    config.channelIO = "2-2";
    config.pluginName = "Test";
    config.uniqueId = iplug::FourCharCode("Test");
    return config;
  }

  // The virtual bases IPlugAPIBase and IPlugProcessor must be built here from the same config as
  // IPlugVST3.
  explicit TestVst3Plugin(bool recordEvents = true)
      : iplug::IPlugAPIBase(MakeConfig()), iplug::IPlugProcessor(MakeConfig()), IPlugVST3(MakeConfig()),
        PluginEventLog(recordEvents) {
    // Gain runs from 0 to 2, so a normalized 0.5 gives 1.0. Other runs from -10 to 10, so a
    // normalized 0.25 gives -5.
    ParamAt(0)->Define("gain", 1.0, 0.0, 2.0, 0.01, "x");
    ParamAt(1)->Define("other", 0.0, -10.0, 10.0, 0.1, "dB");
  }

  void OnParamChange(int idx, iplug::ParamSource source, int) override {
    Record(Kind::kChange, idx, static_cast<int>(source));
  }
  void OnParamChangeUI(int idx, iplug::ParamSource source) override {
    Record(Kind::kChangeUI, idx, static_cast<int>(source));
  }
  void OnReset() override {
    resetCount.fetch_add(1, std::memory_order_relaxed);
    // Records BlockSize() at reset time, so tests can check that OnReset already sees the new
    // set-up.
    Record(Kind::kReset, BlockSize(), 0);
  }
  void ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept override {
    Record(Kind::kBlock, nFrames, ConnectedChannelCount(iplug::kInput));
    const int outs = ConnectedChannelCount(iplug::kOutput);
    // When the layout is not stereo, every connected output is filled with zeros instead of scaled
    // input.
    const bool stereo = ConnectedChannelCount(iplug::kInput) == 2 && outs == 2;
    const double gain = ParamAt(0)->Value();
    for (int c = 0; c < outs; ++c) {
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = stereo ? inputs[c][i] * gain : 0.0;
    }
  }
  bool SerializeState(iplug::ByteChunk& chunk) const override {
    if (failSerialize)
      throw std::runtime_error("serialize");
    return IPlugVST3::SerializeState(chunk);
  }
  int UnserializeState(const iplug::ByteChunk& chunk, int startPos) override {
    if (throwOnUnserialize)
      throw std::runtime_error("unserialize");
    return IPlugVST3::UnserializeState(chunk, startPos);
  }

  // Counted separately from the log, so the count stays available whatever PluginEventLog keeps.
  std::atomic<int> resetCount{0};
  bool failSerialize = false;
  bool throwOnUnserialize = false;
};

} // namespace tes::test
