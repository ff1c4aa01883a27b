/*
 * A two-parameter stereo test plug-in on IPlugVST2 that also logs framework callbacks through
 * PluginEventLog. MakeConfig builds the configuration handed to each base. The constructor defines
 * both parameters, and each override records its call before doing its work. Public flags let a
 * test make OnReset, SerializeState or UnserializeState throw, or make OnReset push a host-side
 * parameter change. lastUnserializeStart keeps the offset the last restore was asked to read from.
 */
#pragma once

#include <atomic>
#include <stdexcept>

#include "framework/vst2/iplug_vst2.h"
#include "tests/support/plugin_event_log.h"

namespace tes::test {

// A small plug-in driven through IPlugVST2 by the tests: parameter 0 is a linear gain applied in
// ProcessBlock, parameter 1 is only stored. It records what the framework calls (PluginEventLog).
class TestVst2Plugin : public iplug::IPlugVST2, public PluginEventLog {
public:
  // Only the preset count and stateChunks vary. vendorVersion 0x00020304 is the value the chunk
  // tests find in bytes 4–7 of a chunk header.
  static iplug::PluginConfig MakeConfig(int presetCount = 1, bool stateChunks = true) {
    iplug::PluginConfig config;
    config.paramCount = 2;
    config.presetCount = presetCount;
    config.channelIO = "2-2";
    config.pluginName = "Test effect with a name longer than thirty-two characters";
    config.productName = "Test product";
    config.makerName = "Test maker";
    config.vendorVersion = 0x00020304;
    config.uniqueId = iplug::FourCharCode("Test");
    config.stateChunks = stateChunks;
    config.hasEditor = true;
    config.editorWidth = 200;
    config.editorHeight = 100;
    return config;
  }

  // IPlugAPIBase and IPlugProcessor are named in this class's own initializer list, so they are
  // virtual bases. The most-derived class must construct them itself, and each gets a config built
  // from the same arguments.
  explicit TestVst2Plugin(vst2::HostCallback host = nullptr, int presetCount = 1, bool recordEvents = true,
                          bool stateChunks = true)
      : iplug::IPlugAPIBase(MakeConfig(presetCount, stateChunks)), iplug::IPlugProcessor(
                                                                       MakeConfig(presetCount, stateChunks)),
        IPlugVST2(MakeConfig(presetCount, stateChunks), host), PluginEventLog(recordEvents) {
    // Gain defaults to 1.0 on 0..2, so normalized 0.5 and plain 1.0 are the same setting.
    ParamAt(0)->Define("gain", 1.0, 0.0, 2.0, 0.01, "x");
    ParamAt(1)->Define("a long parameter name, cut by no host", 0.0, -1000.0, 1000.0, 0.001, "decibels");
  }

  void OnParamChange(int idx, iplug::ParamSource source, int) override {
    Record(Kind::kChange, idx, static_cast<int>(source));
  }
  void OnParamChangeUI(int idx, iplug::ParamSource source) override {
    Record(Kind::kChangeUI, idx, static_cast<int>(source));
  }
  // The count is atomic so another thread may read it. OnReset logs the block size before it can
  // throw, so the log shows the reset even when it fails.
  void OnReset() override {
    resetCount.fetch_add(1, std::memory_order_relaxed);
    Record(Kind::kReset, BlockSize(), 0);
    if (throwOnReset)
      throw std::runtime_error("reset");
    if (changeDuringReset)
      SetParameterFromHost(0, 0.75);
  }
  // Gain is read once per block. The loop walks the connected output channels and reads inputs[c]
  // for each, so it needs an input buffer for every one of them.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept override {
    Record(Kind::kBlock, nFrames, ConnectedChannelCount(iplug::kInput));
    const double gain = ParamAt(0)->Value();
    for (int c = 0; c < ConnectedChannelCount(iplug::kOutput); ++c) {
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = inputs[c][i] * gain;
    }
  }
  bool SerializeState(iplug::ByteChunk& chunk) const override {
    if (throwOnSerialize)
      throw std::runtime_error("serialize");
    return IPlugVST2::SerializeState(chunk);
  }
  // The start offset is stored before any throw, so a test can see it even for a failed restore.
  int UnserializeState(const iplug::ByteChunk& chunk, int startPos) override {
    lastUnserializeStart = startPos;
    if (throwOnUnserialize)
      throw std::runtime_error("unserialize");
    return IPlugVST2::UnserializeState(chunk, startPos);
  }

  std::atomic<int> resetCount{0};
  bool throwOnReset = false;
  // Stands for a host thread whose change arrives while the reset runs.
  bool changeDuringReset = false;
  bool throwOnSerialize = false;
  bool throwOnUnserialize = false;
  // -1 means UnserializeState has not been called since construction.
  int lastUnserializeStart = -1;
};

} // namespace tes::test
