/*
 * Holds the audio-side state a binding feeds in: channel counts parsed once from the configured
 * "<inputs>-<outputs>" text, plus the rate, block size, connections and latency as relaxed atomics
 * readable from any thread. It also holds the host-bypass delay line, sized to the output channel
 * count and the configured latency (negative counts as 0). ReportLatency keeps the stored latency,
 * that line and the host notice in step.
 */
#include "framework/plug/iplug_processor.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace iplug {
namespace {

constexpr int kMaxBusChannels = 64;

struct ChannelIO {
  int inputs = 0;
  int outputs = 0;
};

// Accepts only the whole of text as a decimal count in 0..kMaxBusChannels; from_chars takes no '+'
// or spaces, so "+2" or "2 " throw, and an empty part has no digits.
int ParseCount(std::string_view text, const std::string& whole) {
  int count = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc{} || end != text.data() + text.size() || count < 0 || count > kMaxBusChannels)
    throw std::invalid_argument("bad channel I/O \"" + whole + "\"");
  return count;
}

// Splits at the first dash: "2-2" gives {2, 2}, "-2" leaves an empty input part, and "2-3-4"
// leaves "3-4", whose trailing text ParseCount rejects.
ChannelIO ParseChannelIO(const std::string& text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos)
    throw std::invalid_argument("bad channel I/O \"" + text + "\"");
  const std::string_view all(text);
  return {ParseCount(all.substr(0, dash), text), ParseCount(all.substr(dash + 1), text)};
}

} // namespace

IPlugProcessor::IPlugProcessor(const PluginConfig& config)
    : inputChannels(ParseChannelIO(config.channelIO).inputs), outputChannels(ParseChannelIO(config.channelIO).outputs),
      latency(std::max(config.latency, 0)), latencyLine(outputChannels, std::max(config.latency, 0)) {}

IPlugProcessor::~IPlugProcessor() = default;

int IPlugProcessor::ConnectedChannelCount(ERoute direction) const noexcept {
  return (direction == kInput ? connectedInputs : connectedOutputs).load(std::memory_order_relaxed);
}

void IPlugProcessor::SetChannelConnections(int inputs, int outputs) noexcept {
  connectedInputs.store(std::max(inputs, 0), std::memory_order_relaxed);
  connectedOutputs.store(std::max(outputs, 0), std::memory_order_relaxed);
}

// Reset may throw on allocation, and the host is then not told.
void IPlugProcessor::ReportLatency(int samples) {
  const int newLatency = std::max(samples, 0);
  latency.store(newLatency, std::memory_order_relaxed);
  latencyLine.Reset(newLatency);
  InformHostOfLatencyChange(newLatency);
}

void IPlugProcessor::OnReset() {}
void IPlugProcessor::InformHostOfLatencyChange(int) {}

} // namespace iplug
