/*
 * Both loops advance by the count each stream call reports, not by the amount asked, and stop on a
 * count outside the room that remains.
 */
#include "framework/vst3/vst3_stream_io.h"

#include <array>
#include <cstdint>

namespace iplug::vst3 {

using namespace Steinberg;

bool ReadWholeStream(IBStream& stream, ByteChunk& bytes, int maxBytes) {
  std::array<std::uint8_t, 4096> buffer{};
  while (true) {
    int32 read = 0;
    const tresult result = stream.read(buffer.data(), static_cast<int32>(buffer.size()), &read);
    // A failing read that still delivered bytes keeps them, and the next call decides the outcome.
    if (result != kResultOk && read <= 0)
      return result == kResultFalse; // kResultFalse: nothing more to read
    if (read <= 0)
      return true;
    // With maxBytes 10000, two full buffers make 8192, and a third of 4096 makes 12288, so the
    // read fails.
    if (read > static_cast<int32>(buffer.size()) || bytes.Size() + read > maxBytes)
      return false;
    bytes.PutBytes(buffer.data(), read);
  }
}

bool WriteWholeChunk(IBStream& stream, const ByteChunk& bytes) {
  int written = 0;
  while (written < bytes.Size()) {
    int32 count = 0;
    const tresult result =
        stream.write(const_cast<std::uint8_t*>(bytes.GetData()) + written, bytes.Size() - written, &count);
    if (result != kResultOk || count <= 0 || count > bytes.Size() - written)
      return false;
    written += count;
  }
  return true;
}

} // namespace iplug::vst3
