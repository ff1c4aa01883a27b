#pragma once
// Moving state bytes through a host's IBStream. Hosts may hand a stream that is a window into a larger
// file and may move fewer bytes per call than asked, so both directions loop from the current position
// and never seek.

#include "framework/plug/byte_chunk.h"
#include "framework/vst3/abi/bstream.h"

namespace iplug::vst3 {

// host thread: appends everything from the stream's position to its end. False when a read fails or the
// stream holds more than `maxBytes`, which it finds out after reading at most one buffer beyond them.
bool ReadWholeStream(Steinberg::IBStream& stream, ByteChunk& bytes, int maxBytes);
// host thread: writes all of `bytes`. False when the stream refuses them or stops taking bytes.
bool WriteWholeChunk(Steinberg::IBStream& stream, const ByteChunk& bytes);

} // namespace iplug::vst3
