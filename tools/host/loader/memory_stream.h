#pragma once
// A byte stream in memory, handed to a plug-in's get/set state.

#include <cstdint>
#include <vector>

#include "framework/vst3/abi/bstream.h"
#include "tools/host/loader/host_object.h"

namespace orvane::host {

class MemoryStream final : public HostObject<Steinberg::IBStream> {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  Steinberg::tresult read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
  Steinberg::tresult write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult seek(Steinberg::int64 position, Steinberg::int32 mode, Steinberg::int64* result) override;
  Steinberg::tresult tell(Steinberg::int64* position) override;

  const std::vector<std::uint8_t>& Bytes() const noexcept { return bytes_; }
  // At most this many bytes move per read or write call: tests set it to exercise short transfers.
  void LimitTransfer(Steinberg::int32 maxBytesPerCall) noexcept { maxBytesPerCall_ = maxBytesPerCall; }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  Steinberg::int32 maxBytesPerCall_ = 0x7FFFFFFF;
};

} // namespace orvane::host
