#pragma once
// The test editor in a plug-in of either format, for the test modules that orvane-host shows.

#include "framework/plug/plugin_config.h"
#include "tests/editor/window_test_layout.h"

namespace tes::test {

inline iplug::PluginConfig WindowTestPluginConfig() {
  iplug::PluginConfig config;
  config.paramCount = 2;
  config.presetCount = 1;
  config.pluginName = "Window test";
  config.productName = "Window test";
  config.makerName = "Tessaro";
  config.uniqueId = iplug::FourCharCode("Wtst");
  config.hasEditor = true;
  config.editorWidth = TestEditor::kWidth;
  config.editorHeight = TestEditor::kHeight;
  return config;
}

// Base: iplug::IPlugVST3 or iplug::IPlugVST2, made with the given arguments after the configuration.
template <class Base>
class WindowTestPlugin final : public Base, public TestEditor {
public:
  template <class... Arguments>
  explicit WindowTestPlugin(Arguments... arguments)
      : iplug::IPlugAPIBase(WindowTestPluginConfig()), iplug::IPlugProcessor(WindowTestPluginConfig()),
        Base(WindowTestPluginConfig(), arguments...) {
    this->ParamAt(0)->Define("gain", 0.0, -20.0, 20.0, 0.1, "dB");
    this->ParamAt(1)->Define("other", 0.0, 0.0, 1.0, 0.01, "");
    Install(*this);
  }
  void ProcessBlock(double** inputs, double** outputs, int frames) noexcept override {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i)
        outputs[c][i] = inputs[c][i];
  }
};

} // namespace tes::test
