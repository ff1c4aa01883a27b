#pragma once
// The host's byte stream, through which state is saved and restored.

#include "framework/vst3/abi/funknown.h"

namespace Steinberg {

class IBStream : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  // A short read means the end of the data. The count pointers may be null.
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;     // slot 3
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0; // slot 4
  virtual tresult seek(int64 position, int32 mode, int64* result) = 0;             // slot 5
  virtual tresult tell(int64* position) = 0;                                       // slot 6

protected:
  ~IBStream() = default;
};

} // namespace Steinberg

static_assert(Steinberg::IBStream::kIid == Steinberg::InterfaceId{0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B,
                                                                  0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B});
