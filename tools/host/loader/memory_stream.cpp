/*
 * Backs a plug-in's state with a byte vector and a cursor. read copies out from the cursor, write
 * overwrites or extends from it, and seek may place the cursor anywhere from zero on, including
 * past the end. Each read or write moves at most maxBytesPerCall_ bytes and reports the count it
 * moved.
 */
#include "tools/host/loader/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace orvane::host {

using namespace Steinberg;

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytesRead != nullptr)
    *numBytesRead = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
    return kInvalidArgument;
  // A cursor at or past the end makes the read return kResultOk with 0 bytes.
  const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  // With 10 bytes, the cursor at 4, a request for 100 bytes and a limit of 3, the count is 3.
  const std::size_t count =
      std::min({available, static_cast<std::size_t>(numBytes), static_cast<std::size_t>(maxBytesPerCall_)});
  if (count > 0)
    std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  if (numBytesRead != nullptr)
    *numBytesRead = static_cast<int32>(count);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten != nullptr)
    *numBytesWritten = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
    return kInvalidArgument;
  const std::size_t count = std::min(static_cast<std::size_t>(numBytes), static_cast<std::size_t>(maxBytesPerCall_));
  // A write past the end grows the vector and zero-fills the gap. With 4 bytes and the cursor at
  // 10, writing 2 bytes leaves 12 bytes, and bytes 4 to 9 are zero.
  if (position_ + count > bytes_.size())
    bytes_.resize(position_ + count);
  if (count > 0)
    std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
  if (numBytesWritten != nullptr)
    *numBytesWritten = static_cast<int32>(count);
  return kResultOk;
}

tresult MemoryStream::seek(int64 position, int32 mode, int64* result) {
  int64 base = 0;
  switch (mode) {
  case IBStream::kIBSeekSet:
    base = 0;
    break;
  case IBStream::kIBSeekCur:
    base = static_cast<int64>(position_);
    break;
  case IBStream::kIBSeekEnd:
    base = static_cast<int64>(bytes_.size());
    break;
  default:
    return kInvalidArgument;
  }
  const int64 target = base + position;
  // A negative target leaves the cursor where it was.
  if (target < 0)
    return kInvalidArgument;
  position_ = static_cast<std::size_t>(target);
  if (result != nullptr)
    *result = target;
  return kResultOk;
}

tresult MemoryStream::tell(int64* position) {
  if (position == nullptr)
    return kInvalidArgument;
  *position = static_cast<int64>(position_);
  return kResultOk;
}

} // namespace orvane::host
