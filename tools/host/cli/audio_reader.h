#pragma once
// An audio file read in blocks through libsndfile (WAV, FLAC, AIFF and the rest it knows), so that memory
// stays the same whatever the file's length. Pipes work too.

#include <filesystem>
#include <optional>
#include <vector>

#include "tools/host/cli/file_handles.h"
#include "tools/host/cli/interrupt.h"

namespace orvane::host {

class AudioReader {
public:
  // Throws HostError naming the file when it is missing, a folder, or no audio libsndfile reads.
  explicit AudioReader(const std::filesystem::path& path);

  const std::filesystem::path& Path() const noexcept { return path_; }
  int SampleRate() const noexcept { return info_.samplerate; }
  int Channels() const noexcept { return info_.channels; }
  // The file's libsndfile format (container and encoding).
  int Format() const noexcept { return info_.format; }
  // The length the header announces, or a very large number when it is unknown (a pipe); the audio may
  // end sooner, which Read shows.
  long long AnnouncedFrames() const noexcept;
  // The length the file's header claims, where it says one: a WAV's data chunk, else the length libsndfile
  // found; -1 when unknown. A cut-short file holds fewer frames.
  long long ClaimedFrames() const noexcept { return claimedFrames_; }

  // Reads up to `frames` frames into `channels` (one array per channel of the file). Returns the frames
  // read: fewer than asked at the end of the audio. Throws HostError when reading fails.
  long long Read(double* const* channels, long long frames);

private:
  std::filesystem::path path_;
  SF_INFO info_{};
  Descriptor descriptor_;                           // before file_: libsndfile lets go of it first
  std::optional<InterruptibleInput> interruptible_; // gone before the descriptor closes
  SndfileHandle file_;
  std::vector<double> interleaved_; // one chunk of frames as libsndfile delivers them
  long long claimedFrames_ = -1;
};

} // namespace orvane::host
