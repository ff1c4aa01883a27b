#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "dsp/delay.h"
#include "dsp/gain.h"
#include "dsp/halcyon.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/vector_math.h"
#include "framework/plug/ig_editor_delegate.h"
#include "framework/plug/iplug_api_base.h"
#include "framework/plug/iplug_processor.h"
#include "plugin/editor_link.h"
#include "plugin/orvane_config.h"
#include "plugin/parameters.h"
#include "plugin/plugin_settings.h"
#include "plugin/scope_feed.h"

namespace tes {

// Seconds of oversampled samples the oscilloscope and gain-reduction feeds hold, and the meter feeds.
inline constexpr double kScopeFeedSeconds = 2.9;
inline constexpr double kMeterFeedSeconds = 0.25;
// Seconds of oversampled samples a scope or gain-reduction feed takes in while no display drains it; later ones
// are dropped. The displays drain every frame, so this covers many stalled frames; a meter feed takes in as much
// as it holds.
inline constexpr double kScopeFeedRoomSeconds = 0.5;

// Feed lengths at the oversampled rate of `sampleRate`: scopes round up, meters truncate.
std::size_t ScopeFeedLength(double sampleRate) noexcept;
std::size_t MeterFeedLength(double sampleRate) noexcept;
// Room of a scope or gain-reduction feed at the oversampled rate of `sampleRate`, rounded up.
std::size_t ScopeFeedRoom(double sampleRate) noexcept;

// A model's latency in host-rate samples, with the host rate the DSP was built for.
struct ModelLatency {
  std::size_t samples = 0;
  double sampleRate = 0.0;
};

// The plug-in: ties the limiter models, the drive gain and the bypass delay to the host through the framework,
// and hands the oversampled signal to the editor's displays through five feeds.
//
// Format-free and compiled once: a host binding joins it in a small adapter (OrvaneVst3, OrvaneVst2) that
// derives from this and from the binding, both sharing the framework's bases. The editor is a library above
// it, attached through AttachEditor and the framework's editor hooks.
//
// Life cycle: construction and OnReset allocate (DSP built for the framework's rate and largest block);
// ProcessBlock never allocates, locks or waits. Parameter changes reach the DSP only through the framework's
// route (OnParamChange at the start of a block), as the units' messages.
class Orvane : public virtual iplug::IPlugAPIBase, public virtual iplug::IPlugProcessor {
public:
  Orvane();
  Orvane(const Orvane&) = delete;
  Orvane& operator=(const Orvane&) = delete;
  ~Orvane() override;

  // audio thread
  void ProcessBlock(double** inputs, double** outputs, int frames) noexcept override;
  // host thread, processing stopped: rebuilds the DSP when the rate or the largest block changed, then
  // ApplySettings. Calls the host (the latency) holding no lock.
  void OnReset() override;
  // audio thread: turns the parameter's delivered value into the units' messages.
  void OnParamChange(int paramIdx, iplug::ParamSource source, int sampleOffset) override;
  // host or UI thread: fits the output oscilloscope's range to the output level.
  void OnParamChangeUI(int paramIdx, iplug::ParamSource source) override;
  // host thread: appends the settings document (MessagePack) to the chunk. Answers true.
  bool SerializeState(iplug::ByteChunk& chunk) const override;
  // host thread: restores the document that starts at startPos, then ApplySettings. Answers the position after
  // the document, or -1 with nothing changed when any of it is unusable.
  int UnserializeState(const iplug::ByteChunk& chunk, int startPos) override;

  // host thread (reset, state restore): latency, editor read-outs, then every parameter again.
  void ApplySettings();
  // host or UI thread: announces the latency of model `modelIndex` (a valid index of ModelLatencies()).
  void ApplyModeLatency(int modelIndex);
  // any thread: the output gain of gain mode `mode` reaches the DSP at the next block when it is the stored
  // mode then.
  void UpdateOutputGain(int mode) noexcept;
  // UI thread, before the editor first opens: the editor the plug-in calls from now on.
  void AttachEditor(std::unique_ptr<EditorLink> link) noexcept { editor = std::move(link); }
  // UI thread: the editor has opened and is laid out: its state from the plug-in, then every parameter value.
  void OnUIOpen() override;
  // host or UI thread: model `modelIndex`'s latency with the rate it was built for, read together; nothing for
  // an index without a model.
  std::optional<ModelLatency> LatencyOfModel(int modelIndex);

  // UI thread: the attached editor, null without one.
  EditorLink* Editor() noexcept { return editor.get(); }
  PluginSettings& Settings() noexcept { return settings; }
  const PluginSettings& Settings() const noexcept { return settings; }
  const std::vector<std::size_t>& ModelLatencies() const noexcept { return modelLatencies; }
  // The rate and largest block the DSP is built for; the block is kNotBuilt (-1) after a reset that failed.
  double DspSampleRate() const noexcept { return sampleRate; }
  std::int64_t DspBlockSize() const noexcept { return blockSize; }

  StereoScopeFeed& InputScopeFeed() noexcept { return inputScopeFeed; }
  StereoScopeFeed& OutputScopeFeed() noexcept { return outputScopeFeed; }
  StereoScopeFeed& InputMeterFeed() noexcept { return inputMeterFeed; }
  StereoScopeFeed& OutputMeterFeed() noexcept { return outputMeterFeed; }
  MonoScopeFeed& GainReductionFeed() noexcept { return gainReductionFeed; }

private:
  void RebuildDsp();
  void InitParameters();
  void UpdateLimiterTiming() noexcept;
  // audio thread: the output gain of gain mode `mode`, when it is the stored mode.
  void SendOutputGain(int mode) noexcept;
  // Reads the user's defaults file into the settings and the model's two parameters, dropping every error.
  void LoadDefaultSettings();
  // The model `active_limiter_model` selects; null for an index without a model.
  dsp::Halcyon* ActiveModel() noexcept;
  // The parameter's stored value, and (audio thread, in OnParamChange) the value delivered for this block.
  double ParamValue(ParamIndex index) const noexcept;
  double DeliveredValue(ParamIndex index) const noexcept;
  // Frames the buffers and units are built for: blockSize, at least 1 and at most kLargestPieceFrames.
  std::size_t BuiltFrames() const noexcept;
  void ResizeBuffers();
  dsp::Gain<double> MakeDriveGain() const;
  void ProcessSubBlock(double** inputs, double** outputs, std::size_t frames) noexcept;
  void PushToFeeds(std::size_t oversampledFrames) noexcept;

  // Editor read-outs. Off the UI thread they go through the framework's UI task queue; nothing happens while
  // the editor is closed.
  void PostToEditor(iplug::igraphics::IGEditorDelegate::UITask task);
  void ShowSampleRateInEditor();
  // The stored settings (theme, scale, bypass, gain mode, latency, the menus' items) as the opening shows them.
  void ShowSettingsInEditor();
  void ShowOutputScopeRange(double range);

  // blockSize after a rebuild that failed: matches no host block size.
  static constexpr std::int64_t kNotBuilt = -1;
  // Longer host blocks are processed in pieces of this many frames: the units' work buffers stay small, so a
  // new instance touches (and page-faults in) far less fresh memory, and the output does not change.
  static constexpr std::int64_t kLargestPieceFrames = 128;

  PluginSettings settings;
  std::unique_ptr<EditorLink> editor;
  std::int64_t blockSize;
  double sampleRate;
  StereoScopeFeed inputScopeFeed;
  StereoScopeFeed outputScopeFeed;
  StereoScopeFeed inputMeterFeed;
  StereoScopeFeed outputMeterFeed;
  MonoScopeFeed gainReductionFeed;
  dsp::MultiChannelBuffer<double> processBuffer;
  const dsp::VectorMath* vectorMath = &dsp::ActiveVectorMath(); // the input cleaning, for this processor
  std::vector<double> gainReduction;
  std::vector<StereoSample> preSamples;
  std::vector<StereoSample> postSamples;
  std::vector<dsp::Halcyon> models;
  std::vector<std::size_t> modelLatencies;
  dsp::Gain<double> driveGain;
  bool lastBypassed = false;
  std::optional<dsp::Delay<double>> bypassDelay;
  // Keeps the editor's model changes and latency reads (UI thread) out of a rebuild (host thread). Never held
  // across a call into the host or the editor; the audio thread never takes it.
  std::mutex dspMutex;
};

} // namespace tes
