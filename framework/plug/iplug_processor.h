#pragma once

#include <atomic>

#include "framework/plug/latency_delay_line.h"
#include "framework/plug/plugin_config.h"

namespace iplug {

// Direction of a bus, for channel counts.
enum ERoute : int { kInput = 0, kOutput = 1 };

// The audio side of a plug-in: the host's sample rate and block size, channel counts, latency and the
// audio callbacks. A binding sets the values through the protected setters.
class IPlugProcessor {
public:
  // The most frames the DSP is built for; a binding clamps the host's maximum block size to it and longer
  // host blocks are processed in pieces.
  static constexpr int kMaxDspBlockSize = 8192;
  // The most channels a host block may bring; a block with more is answered with silence.
  static constexpr int kMaxProcessChannels = 64;
  // Far above any real interface (8 x 192 kHz); a host rate beyond it would size the DSP's delay lines in
  // gigabytes, so bindings refuse it.
  static constexpr double kMaxSampleRate = 1536000.0;

  // A host rate the DSP can be built for: finite, above 0 and at most kMaxSampleRate.
  static constexpr bool IsUsableSampleRate(double rate) noexcept { return rate > 0.0 && rate <= kMaxSampleRate; }

  // Throws std::invalid_argument when config.channelIO is not "<inputs>-<outputs>" with counts 0..64.
  explicit IPlugProcessor(const PluginConfig& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // any thread: 48000 until the host sets a rate.
  double SampleRate() const noexcept { return sampleRate.load(std::memory_order_relaxed); }
  // any thread: the most frames a ProcessBlock call gets; 0 until the host sets it.
  int BlockSize() const noexcept { return blockSize.load(std::memory_order_relaxed); }
  // any thread: the channels of the configured buses.
  int InputChannelCount() const noexcept { return inputChannels; }
  int OutputChannelCount() const noexcept { return outputChannels; }
  // audio thread (any thread for a glance): the channels the host connected for the current block.
  int ConnectedChannelCount(ERoute direction) const noexcept;
  // any thread: the latency last reported.
  int GetLatency() const noexcept { return latency.load(std::memory_order_relaxed); }

  // any thread but the audio thread: stores the latency (negative counts as 0), sets the host-bypass
  // latency delay line to it (cleared) and tells the host.
  void ReportLatency(int samples);

  // audio thread: one block. inputs and outputs hold ConnectedChannelCount pointers each; nFrames is at
  // most BlockSize().
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept = 0;
  // host thread, processing stopped: after the host set the rate and block size, and when processing stops.
  virtual void OnReset();

protected:
  // Host notification of a latency change; a binding overrides it. Thread of ReportLatency.
  virtual void InformHostOfLatencyChange(int samples);

  // For bindings. Rate and block size: host thread, processing stopped. Connections: audio thread.
  void SetSampleRate(double rate) noexcept { sampleRate.store(rate, std::memory_order_relaxed); }
  void SetBlockSize(int frames) noexcept { blockSize.store(frames, std::memory_order_relaxed); }
  void SetChannelConnections(int inputs, int outputs) noexcept;
  LatencyDelayLine& LatencyLine() noexcept { return latencyLine; }

  // audio thread: one host block, for a binding's process call. A null channel array or channel pointer,
  // more than kMaxProcessChannels channels or no block size yet: silence on every output channel that has
  // a pointer, ProcessBlock not called. While hostBypassed: the inputs through the latency delay line
  // (cleared when the bypass begins), ProcessBlock not called. Otherwise ProcessBlock with the
  // connected channel counts set, in pieces of at most BlockSize() frames. A block of 0 frames reaches
  // ProcessBlock (unless bypassed) whatever the buffers, with pointers it must not read; one without any
  // channels (a parameter flush) shows the configured buses as connected. Every output sample
  // ends finite and zero or normal (CleanSample). Allocates nothing.
  void ProcessHostBlock(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames,
                        bool hostBypassed) noexcept;

private:
  bool UpdateHostBypass(bool hostBypassed) noexcept;
  void ProcessEmptyBlock(int nInputs, int nOutputs, bool hostBypassed) noexcept;
  void ProcessInPieces(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames) noexcept;

  int inputChannels = 0;
  int outputChannels = 0;
  std::atomic<double> sampleRate{48000.0};
  std::atomic<int> blockSize{0};
  std::atomic<int> connectedInputs{0};
  std::atomic<int> connectedOutputs{0};
  std::atomic<int> latency{0};
  LatencyDelayLine latencyLine;
  bool lastHostBypassed = false; // audio thread only
};

} // namespace iplug
