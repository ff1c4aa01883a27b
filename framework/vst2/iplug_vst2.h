#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/plug/byte_chunk.h"
#include "framework/plug/iplug_api_base.h"
#include "framework/plug/iplug_processor.h"
#include "framework/vst2/vst2_abi.h"

namespace iplug {

class Vst2Editor;

// The VST2 plug-in as plain C++: the effect record the host holds, and a method per host call. The
// record's entry points (vst2_effect_entries.cpp) check the host's arguments, catch everything and call
// these. The plug-in object owns its effect record; effClose deletes the object and with it the record.
//
// Set-up: the host's sample rate and block size are stored and applied (OnReset) while the effect is
// switched off (mains off); values that arrive while it is on wait for the next switch.
class IPlugVST2 : public virtual IPlugAPIBase, public virtual IPlugProcessor {
public:
  // The framework's chunk header: this marker, then the plug-in's version, as two 32-bit integers in the
  // machine's byte order, before the plug-in's own state.
  static constexpr std::int32_t kChunkMarker = FourCharCode("Chnk");
  static constexpr int kChunkHeaderSize = 8;
  // A chunk from the host larger than this is refused rather than copied.
  static constexpr std::intptr_t kMaxChunkSize = std::intptr_t{64} * 1024 * 1024;

  // host thread. hostCallback may be null (then the host is never called).
  explicit IPlugVST2(const PluginConfig& config, vst2::HostCallback hostCallback = nullptr);
  IPlugVST2(const IPlugVST2&) = delete;
  IPlugVST2& operator=(const IPlugVST2&) = delete;
  ~IPlugVST2() override;

  // host thread, before the record reaches the host: for plug-ins whose constructor takes no callback.
  void SetHostCallback(vst2::HostCallback callback) noexcept { hostCallback = callback; }

  // The record to hand to the host; valid until effClose.
  vst2::AEffect* Effect() noexcept { return &effect; }
  // The plug-in behind a record, or null when `effect` is null or no record of ours.
  static IPlugVST2* FromEffect(vst2::AEffect* effect) noexcept;

  // Calls the host back; 0 without a callback or when the callback throws. any thread
  std::intptr_t CallHost(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                         float opt = 0.0f) noexcept;

  // host thread: effOpen. The first call tells the plug-in every parameter (OnParamChange and
  // OnParamChangeUI with kReset); later calls do nothing.
  void Open();
  bool IsOpen() const noexcept { return opened; }

  // host thread: effSetSampleRate. Refuses (false) a rate that is not finite and above 0.
  bool SetHostSampleRate(double rate);
  // host thread: effSetBlockSize. Refuses (false) 0 and below; stores at most kMaxDspBlockSize.
  bool SetHostBlockSize(std::intptr_t frames);
  // host thread: effMainsChanged. Switching on applies a waiting set-up first; switching off applies it
  // after (OnReset in both cases; the plug-in decides whether anything needs rebuilding).
  void SetMainsOn(bool on);
  bool MainsOn() const noexcept { return mainsOn.load(std::memory_order_relaxed); }

  // any thread, the audio thread included: setParameter. SetParameterValueFromHost with the normalised value
  // clamped to 0..1; a NaN or a bad index is ignored. The plug-in hears of it at the start of the next process
  // call, at the value getParameter then reports.
  void SetParameterFromHost(int index, double normalized) noexcept;
  // any thread: getParameter. 0 for a bad index.
  float GetParameterForHost(int index) const noexcept;

  // host thread: programs. The count is at least 1.
  int ProgramCount() const noexcept { return effect.numPrograms; }
  int CurrentProgram() const noexcept { return currentProgram; }
  // Selects a program; selecting another one than the current restores its state. False for a bad index.
  bool SetProgram(int index);
  // The name of program `index` (empty for a bad index).
  const char* ProgramName(int index) const noexcept;
  void SetCurrentProgramName(const char* name);

  // host thread: effGetChunk. The header, then SerializeState. The bytes stay valid until the next call,
  // SetChunk or effClose. Empty (size 0) when SerializeState fails or throws.
  const ByteChunk& GetChunk();
  // host thread: effSetChunk. A chunk that starts with the header is restored from after it, any other from
  // its start. True when restored; false when refused: no bytes, too many, or UnserializeState failing or
  // throwing.
  bool SetChunk(const void* data, std::intptr_t size);

  // audio thread: processReplacing / processDoubleReplacing for the record's 2-in/2-out layout. First every
  // parameter change recorded since the last call (DeliverParamChanges). A null channel array or channel pointer, or no
  // set-up yet: silence on every output that has a pointer. Blocks longer than BlockSize() are processed in
  // pieces. Allocates nothing.
  void ProcessFloat(float** inputs, float** outputs, int nFrames) noexcept;
  void ProcessDouble(double** inputs, double** outputs, int nFrames) noexcept;

  // host's editor thread: the effEdit* calls.
  Vst2Editor& Editor() noexcept { return *editor; }

  // The version as VST2 hosts show it: major x 10000 + minor x 100 + patch.
  static std::int32_t HostVersion(std::int32_t packedVersion) noexcept;

protected:
  // The editor's changes reach the host as a begin / automate / end gesture. UI thread.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  // initialDelay := samples, then audioMasterIOChanged. Thread of ReportLatency.
  void InformHostOfLatencyChange(int samples) override;

private:
  void ApplySetup();
  double* ConversionChannel(int channel) noexcept;

  vst2::AEffect effect{};
  vst2::HostCallback hostCallback = nullptr;
  bool opened = false;
  std::atomic<bool> mainsOn{false};
  int currentProgram = 0;
  // The host's latest set-up; applied while mains are off.
  double hostSampleRate;
  int hostBlockSize;
  // Float blocks converted to double: 2 channels in, 2 out, BlockSize() frames each, sized by ApplySetup.
  std::vector<double> conversionBuffer;
  int conversionFrames = 0;
  ByteChunk chunkForHost;
  std::unique_ptr<Vst2Editor> editor;
};

} // namespace iplug
