#pragma once
// One effect of a VST2 plug-in, driven through the calls real hosts make, in their order: the entry point
// with our host callback, effOpen; then rate, block size, mains on and start for processing. The host
// callback answers audioMasterVersion with 2400 and records every opcode the effect sends.
// Host thread only, except Process, which is what a host's audio thread does.

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "framework/vst2/vst2_abi.h"
#include "tools/host/loader/vst2_module.h"

namespace orvane::host {

struct Vst2Parameter {
  int index = 0;
  std::string name;
  std::string label;
  std::string display; // the current value's text
  float normalized = 0;
};

class Vst2Plugin {
public:
  // Throws HostError when the entry point answers no effect or an effect that is no VST2 record.
  explicit Vst2Plugin(const Vst2Module& module);
  ~Vst2Plugin();
  Vst2Plugin(const Vst2Plugin&) = delete;
  Vst2Plugin& operator=(const Vst2Plugin&) = delete;

  vst2::AEffect& Effect() const noexcept { return *effect_; }
  vst2::IntPtr Dispatch(vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0, void* ptr = nullptr,
                        float opt = 0.0f) const;
  // A string the effect writes into a host buffer (zero-filled, larger than any limit).
  std::string DispatchText(vst2::Int32 opcode, vst2::Int32 index = 0) const;

  std::vector<Vst2Parameter> Parameters() const;
  // The parameter whose name matches `name` (case-insensitive; names cut at the interface's 7 characters
  // match a longer name they begin), or whose index is the number `name`. Throws HostError when none does.
  Vst2Parameter FindParameter(const std::string& name) const;
  // Sets a parameter from the text of a value in its unit. Throws HostError when the effect refuses it.
  void SetParameterText(const Vst2Parameter& parameter, const std::string& text) const;

  // effSetSampleRate, effSetBlockSize, effMainsChanged(1), effStartProcess.
  void Start(double sampleRate, int maxBlockSize);
  // effStopProcess, effMainsChanged(0); nothing when not started.
  void Stop();
  bool Started() const noexcept { return started_; }
  // One stereo block of at most the started block size, through double replacing when the effect offers
  // it, else through replacing.
  void Process(const double* const* input, double* const* output, int frames);

  // The chunk (effGetChunk, bank) and its restore (effSetChunk). Throw HostError without the chunk flag,
  // and when the effect gives no chunk or refuses the one it is given.
  std::vector<std::uint8_t> SaveState() const;
  void LoadState(std::span<const std::uint8_t> bytes) const;

  // Every opcode the effect sent to the host callback so far, in order.
  std::vector<vst2::Int32> HostOpcodes() const;

  // The effect asks for an editor window of width x height pixels (audioMasterSizeWindow); true when the
  // host resized it. Host thread; without it the request is refused.
  std::function<bool(int width, int height)> sizeWindow;

private:
  static vst2::IntPtr HostCallback(vst2::AEffect* effect, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value,
                                   void* ptr, float opt);
  vst2::IntPtr Answer(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value);
  std::vector<std::uint8_t> SaveStateOrEmpty() const;

  vst2::AEffect* effect_ = nullptr;
  bool started_ = false;
  double sampleRate_ = 48000.0;
  int maxBlockSize_ = 0;
  std::vector<float> floatBuffers_;   // 2 inputs and 2 outputs of maxBlockSize_ frames
  std::vector<double> doubleBuffers_; // 2 inputs of maxBlockSize_ frames (the effect may write its inputs)
  mutable std::mutex opcodesMutex_;
  std::vector<vst2::Int32> opcodes_;
};

// "Orvn" for a unique ID made of four printable characters, else the number.
std::string FormatUniqueId(vst2::Int32 id);

} // namespace orvane::host
