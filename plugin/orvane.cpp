#include "plugin/orvane.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "dsp/oversampling.h"

namespace tes {

static_assert(kModelNames.size() == static_cast<std::size_t>(kNumLimiterModels));

namespace {

std::size_t FeedLength(double sampleRate, double seconds, bool roundUp) noexcept {
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0) {
    return 0;
  }
  const double elements = dsp::OversampledRate(sampleRate) * seconds;
  return static_cast<std::size_t>(roundUp ? std::ceil(elements) : elements);
}

// Bringing in the feeds' pages (about 15 MB at 48 kHz) would take most of the time a host waits for an instance.
// A shared worker does it once a reset has set the rates; the displays stay empty for those few milliseconds, and a
// host that only opens and closes instances to list them never pays for it.
constexpr Residency kFeedResidency = Residency::kOnRequest;

} // namespace

std::size_t ScopeFeedLength(double sampleRate) noexcept { return FeedLength(sampleRate, kScopeFeedSeconds, true); }

std::size_t MeterFeedLength(double sampleRate) noexcept { return FeedLength(sampleRate, kMeterFeedSeconds, false); }

std::size_t ScopeFeedRoom(double sampleRate) noexcept { return FeedLength(sampleRate, kScopeFeedRoomSeconds, true); }

// Runs under the creation lock. Sends no message and reports no latency: the framework's initialisation
// sends every parameter, and the first reset reports the latency.
Orvane::Orvane()
    : IPlugAPIBase(MakePluginConfig()), IPlugProcessor(MakePluginConfig()), blockSize(BlockSize()),
      sampleRate(SampleRate()),
      inputScopeFeed(ScopeFeedLength(sampleRate), ScopeFeedRoom(sampleRate), {0.0, 0.0}, kFeedResidency),
      outputScopeFeed(ScopeFeedLength(sampleRate), ScopeFeedRoom(sampleRate), {0.0, 0.0}, kFeedResidency),
      inputMeterFeed(MeterFeedLength(sampleRate), MeterFeedLength(sampleRate), {0.0, 0.0}, kFeedResidency),
      outputMeterFeed(MeterFeedLength(sampleRate), MeterFeedLength(sampleRate), {0.0, 0.0}, kFeedResidency),
      gainReductionFeed(ScopeFeedLength(sampleRate), ScopeFeedRoom(sampleRate), 1.0, kFeedResidency),
      driveGain(MakeDriveGain()) {
  ResizeBuffers();
  RebuildDsp();
  InitParameters();
  LoadDefaultSettings();
}

Orvane::~Orvane() = default;

std::size_t Orvane::BuiltFrames() const noexcept {
  // Before the host sets a block size (0) the DSP is built for one frame: the resamplers need room for at
  // least one, and no block reaches the plug-in before the host's set-up anyway.
  return static_cast<std::size_t>(std::clamp<std::int64_t>(blockSize, 1, kLargestPieceFrames));
}

void Orvane::ResizeBuffers() {
  const std::size_t frames = BuiltFrames();
  const std::size_t oversampledFrames = dsp::OversamplingFactor(sampleRate) * frames;
  processBuffer = dsp::MultiChannelBuffer<double>(static_cast<std::size_t>(InputChannelCount()), frames);
  vectorMath = &dsp::ActiveVectorMath();
  gainReduction = std::vector<double>(oversampledFrames, 1.0);
  preSamples = std::vector<StereoSample>(oversampledFrames, StereoSample{0.0, 0.0});
  postSamples = std::vector<StereoSample>(oversampledFrames, StereoSample{0.0, 0.0});
}

dsp::Gain<double> Orvane::MakeDriveGain() const {
  // The smoother glides over about 73 ms at any rate.
  auto smoother = std::make_unique<dsp::FilteredSmoother<double>>(sampleRate);
  return dsp::Gain<double>(std::move(smoother), 1.0, BuiltFrames());
}

void Orvane::RebuildDsp() {
  dsp::Halcyon model(sampleRate, static_cast<std::size_t>(InputChannelCount()), BuiltFrames(), &preSamples,
                     &postSamples, &gainReduction);
  modelLatencies.clear();
  modelLatencies.push_back(model.Latency());

  const std::size_t largest = *std::max_element(modelLatencies.begin(), modelLatencies.end());
  const std::size_t active = modelLatencies.at(static_cast<std::size_t>(settings.active_limiter_model.load()));
  if (bypassDelay) {
    *bypassDelay = dsp::Delay<double>(2, active, largest);
  } else {
    bypassDelay.emplace(2, active, largest);
  }

  models.clear();
  models.push_back(std::move(model));
}

void Orvane::OnReset() {
  const std::int64_t newBlockSize = BlockSize();
  const double newSampleRate = SampleRate();
  // A host switching processing off and on keeps the DSP's state. Hosts may do that on their audio thread,
  // so this answer takes no lock: only a reset writes the two values, and resets never overlap.
  if (newBlockSize == blockSize && newSampleRate == sampleRate) {
    return;
  }
  std::unique_lock lock(dspMutex);
  blockSize = newBlockSize;
  sampleRate = newSampleRate;
  try {
    const std::size_t scopeLength = ScopeFeedLength(sampleRate);
    const std::size_t scopeRoom = ScopeFeedRoom(sampleRate);
    const std::size_t meterLength = MeterFeedLength(sampleRate);
    inputScopeFeed.Resize(scopeLength, scopeRoom);
    outputScopeFeed.Resize(scopeLength, scopeRoom);
    gainReductionFeed.Resize(scopeLength, scopeRoom);
    inputMeterFeed.Resize(meterLength);
    outputMeterFeed.Resize(meterLength);

    ResizeBuffers();
    RebuildDsp();
    driveGain = MakeDriveGain();
  } catch (...) {
    // Half rebuilt, the units no longer match the buffers: blocks stay silent until a reset succeeds, and the
    // next reset rebuilds whatever values it brings, the same ones included.
    blockSize = kNotBuilt;
    throw;
  }
  lock.unlock(); // what follows reports to the host and the editor
  // After the rebuild, so that the worker does not compete with it for the address space's lock.
  for (StereoScopeFeed* feed : {&inputScopeFeed, &outputScopeFeed, &inputMeterFeed, &outputMeterFeed}) {
    feed->RequestResidency();
  }
  gainReductionFeed.RequestResidency();
  ShowSampleRateInEditor();
  ApplySettings();
}

void Orvane::ApplySettings() {
  ApplyModeLatency(settings.active_limiter_model.load());
  ShowSettingsInEditor();
  ParamChanges().RecordAll(iplug::ParamSource::kReset);
  for (int k = 0; k < NParams(); ++k) {
    OnParamChangeUI(k, iplug::ParamSource::kReset);
  }
}

// The host may answer the latency report by calling straight back, or wait on a thread that is about to take
// the lock: the report goes out after the lock is released.
void Orvane::ApplyModeLatency(int modelIndex) {
  std::size_t latency = 0;
  {
    const std::scoped_lock lock(dspMutex);
    if (modelIndex < 0 || static_cast<std::size_t>(modelIndex) >= modelLatencies.size()) {
      return; // no such model: keep the latency announced last
    }
    latency = modelLatencies[static_cast<std::size_t>(modelIndex)];
    bypassDelay->PushMessage(dsp::SetDelaySamples{latency});
  }
  ReportLatency(static_cast<int>(latency));
}

std::optional<ModelLatency> Orvane::LatencyOfModel(int modelIndex) {
  const std::scoped_lock lock(dspMutex);
  if (modelIndex < 0 || static_cast<std::size_t>(modelIndex) >= modelLatencies.size()) {
    return std::nullopt;
  }
  return ModelLatency{modelLatencies[static_cast<std::size_t>(modelIndex)], sampleRate};
}

dsp::Halcyon* Orvane::ActiveModel() noexcept {
  const int index = settings.active_limiter_model.load();
  if (index < 0 || static_cast<std::size_t>(index) >= models.size()) {
    return nullptr;
  }
  return &models[static_cast<std::size_t>(index)];
}

} // namespace tes
