#include "tools/host/audio_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "tools/host/host_error.h"
#include "tools/host/system_error_text.h"

namespace orvane::host {

namespace {

// Frames per libsndfile call: large enough that calls cost nothing, small enough to be no memory at all.
constexpr long long kChunkFrames = 4096;

} // namespace

// One descriptor for every check and for libsndfile: a pipe can be opened only once.
AudioReader::AudioReader(const std::filesystem::path& path)
    : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  const std::string name = path.string();
  if (!descriptor_.Valid()) {
    const int error = errno;
    throw HostError(name + (error == ENOENT ? ": no such file or directory (check the path)"
                                            : ": cannot read audio: " + DescribeSystemError(error)));
  }
  struct stat status {};
  if (::fstat(descriptor_.Get(), &status) == 0 && S_ISDIR(status.st_mode))
    throw HostError(name + ": is a folder, not an audio file (give the path of a file)");
  file_.reset(sf_open_fd(descriptor_.Get(), SFM_READ, &info_, SF_FALSE));
  if (!file_) {
    throw HostError(name + ": cannot read audio from it (not a WAV, FLAC, AIFF or other audio file this tool "
                           "knows, or damaged); check the file");
  }
  if (info_.channels < 1 || info_.samplerate < 1)
    throw HostError(name + ": holds no audio channels (check the file)");
  interleaved_.resize(static_cast<std::size_t>(kChunkFrames * info_.channels));
}

long long AudioReader::AnnouncedFrames() const noexcept {
  // Far beyond any real file, and far from overflowing when a latency is added.
  constexpr long long kUnknown = std::numeric_limits<long long>::max() / 4;
  return info_.frames >= 0 && info_.frames < kUnknown ? info_.frames : kUnknown;
}

long long AudioReader::Read(double* const* channels, long long frames) {
  const auto channelCount = static_cast<std::size_t>(info_.channels);
  long long done = 0;
  while (done < frames) {
    const long long wanted = std::min(kChunkFrames, frames - done);
    const sf_count_t got = sf_readf_double(file_.get(), interleaved_.data(), wanted);
    for (sf_count_t frame = 0; frame < got; ++frame) {
      for (std::size_t channel = 0; channel < channelCount; ++channel)
        channels[channel][done + frame] = interleaved_[static_cast<std::size_t>(frame) * channelCount + channel];
    }
    done += got;
    if (got < wanted) {
      if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
        throw HostError(path_.string() + ": reading the audio failed part-way (the file may be damaged; check it)");
      break;
    }
  }
  return done;
}

} // namespace orvane::host
