#pragma once

#include <cassert>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace tes::dsp {

// One channel of a buffer: GetNumFrames() elements. Units use the first ProcessContext::frames of them.
template <typename T>
using ChannelSpan = std::span<T>;

// What units read and write audio through: an owning buffer and a view over host pointers look alike.
// No virtual destructor: buffers are owned and destroyed as their concrete types.
template <typename T>
struct IMultiChannelBuffer {
  // Caller passes channel < GetNumChannels(). No accessor allocates, copies samples or locks.
  virtual ChannelSpan<const T> GetChannel(std::size_t channel) const noexcept = 0;
  virtual ChannelSpan<T> GetChannel(std::size_t channel) noexcept = 0;
  virtual std::size_t GetNumChannels() const noexcept = 0;
  virtual std::size_t GetNumFrames() const noexcept = 0;

protected:
  IMultiChannelBuffer() = default;
  IMultiChannelBuffer(const IMultiChannelBuffer&) = default;
  IMultiChannelBuffer(IMultiChannelBuffer&&) noexcept = default;
  IMultiChannelBuffer& operator=(const IMultiChannelBuffer&) = default;
  IMultiChannelBuffer& operator=(IMultiChannelBuffer&&) noexcept = default;
  ~IMultiChannelBuffer() = default;
};

// Owning buffer of `channels` x `frames` samples, zeroed at construction. Its contents persist between
// blocks. Allocates only when built; owners replace it by move assignment when the block size changes.
template <typename T>
class MultiChannelBuffer final : public IMultiChannelBuffer<T> {
public:
  MultiChannelBuffer() = default;
  MultiChannelBuffer(std::size_t channelCount, std::size_t frameCount)
      : channels(channelCount, std::vector<T>(frameCount, T{})), frames(frameCount) {}

  MultiChannelBuffer(const MultiChannelBuffer&) = default;
  MultiChannelBuffer& operator=(const MultiChannelBuffer&) = default;

  // The source is left without channels and frames.
  MultiChannelBuffer(MultiChannelBuffer&& other) noexcept
      : IMultiChannelBuffer<T>(), channels(std::exchange(other.channels, {})), frames(std::exchange(other.frames, 0)) {}

  MultiChannelBuffer& operator=(MultiChannelBuffer&& other) noexcept {
    if (this != &other) {
      channels = std::exchange(other.channels, {});
      frames = std::exchange(other.frames, 0);
    }
    return *this;
  }

  ~MultiChannelBuffer() = default;

  ChannelSpan<const T> GetChannel(std::size_t channel) const noexcept override {
    assert(channel < channels.size());
    return {channels[channel].data(), frames};
  }

  ChannelSpan<T> GetChannel(std::size_t channel) noexcept override {
    assert(channel < channels.size());
    return {channels[channel].data(), frames};
  }

  std::size_t GetNumChannels() const noexcept override { return channels.size(); }
  std::size_t GetNumFrames() const noexcept override { return frames; }

private:
  std::vector<std::vector<T>> channels;
  std::size_t frames = 0;
};

// Non-owning view over channel pointers (the host's, for one block). The owner fills the fields in place.
template <typename T>
struct MultiBufferView final : IMultiChannelBuffer<T> {
  std::size_t channels = 0;
  T** channelPointers = nullptr;
  std::size_t frames = 0;

  ChannelSpan<const T> GetChannel(std::size_t channel) const noexcept override {
    assert(channel < channels);
    return {channelPointers[channel], frames};
  }

  ChannelSpan<T> GetChannel(std::size_t channel) noexcept override {
    assert(channel < channels);
    return {channelPointers[channel], frames};
  }

  std::size_t GetNumChannels() const noexcept override { return channels; }
  std::size_t GetNumFrames() const noexcept override { return frames; }
};

} // namespace tes::dsp
