#pragma once

#include <memory>

#include "framework/vst2/vst2_effect_entries.h"
#include "tests/vst2/recording_host.h"
#include "tests/vst2/test_vst2_plugin.h"

namespace tes::test {

// A test plug-in made as a module makes it, driven through its effect record only, and closed with effClose.
class EffectHandle {
public:
  // Threading tests turn the plug-in's event record off: it is not made for several threads.
  explicit EffectHandle(int presetCount = 1, bool recordEvents = true)
      : plugin(new TestVst2Plugin(&RecordingHost::Callback, presetCount, recordEvents)), effect(plugin->Effect()) {}
  ~EffectHandle() {
    if (effect != nullptr)
      Dispatch(vst2::effClose);
  }
  EffectHandle(const EffectHandle&) = delete;
  EffectHandle& operator=(const EffectHandle&) = delete;

  vst2::IntPtr Dispatch(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* ptr = nullptr,
                        float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // Rate, block size and mains on, as hosts prepare an effect.
  void Prepare(float rate, vst2::IntPtr blockSize) {
    Dispatch(vst2::effOpen);
    Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(vst2::effSetBlockSize, 0, blockSize);
    Dispatch(vst2::effMainsChanged, 0, 1);
  }

  TestVst2Plugin* plugin; // owned by the record until effClose
  vst2::AEffect* effect;
};

} // namespace tes::test
