#include "tools/host/cli/audio_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tools/host/cli/system_error_text.h"
#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace {

// Frames per libsndfile call: large enough that calls cost nothing, small enough to be no memory at all.
constexpr long long kChunkFrames = 4096;

std::uint32_t LittleEndian32(const unsigned char* bytes) noexcept {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// The frames a WAV file's data chunk claims, read from the file itself (libsndfile trims the length to what
// the file holds); -1 when it is no plain RIFF WAV, cannot be read again (a pipe) or names no length.
long long WavDataChunkFrames(int descriptor) noexcept {
  unsigned char head[12];
  if (::pread(descriptor, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
      std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return -1;
  long long blockAlign = 0;
  off_t at = sizeof head;
  for (int chunk = 0; chunk < 64; ++chunk) {
    unsigned char header[8];
    if (::pread(descriptor, header, sizeof header, at) != static_cast<ssize_t>(sizeof header))
      return -1;
    const std::uint32_t size = LittleEndian32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char format[16]; // tag, channels, rate, bytes per second, then the bytes of one frame
      if (::pread(descriptor, format, sizeof format, at + 8) == static_cast<ssize_t>(sizeof format))
        blockAlign = format[12] | format[13] << 8;
    }
    if (std::memcmp(header, "data", 4) == 0) {
      // 0 and all ones are what streaming writers leave before they know the length.
      if (blockAlign <= 0 || size == 0 || size == 0xFFFFFFFFu)
        return -1;
      return static_cast<long long>(size) / blockAlign;
    }
    at += 8 + static_cast<off_t>(size) + (size & 1);
  }
  return -1;
}

} // namespace

// One descriptor for every check and for libsndfile: a pipe can be opened only once.
AudioReader::AudioReader(const std::filesystem::path& path) : path_(path) {
  const std::string name = path.string();
  // A pipe's open waits for its writer; Ctrl-C breaks the wait off.
  int opened = -1;
  do {
    opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0 && errno == EINTR)
      InterruptCatcher::ThrowIfInterrupted();
  } while (opened < 0 && errno == EINTR);
  descriptor_.Adopt(opened);
  if (!descriptor_.Valid()) {
    const int error = errno;
    throw HostError(name + (error == ENOENT ? ": no such file or directory (check the path)"
                                            : ": cannot read audio: " + DescribeSystemError(error)));
  }
  struct stat status {};
  if (::fstat(descriptor_.Get(), &status) == 0 && S_ISDIR(status.st_mode))
    throw HostError(name + ": is a folder, not an audio file (give the path of a file)");
  interruptible_.emplace(descriptor_.Get());
  file_.reset(sf_open_fd(descriptor_.Get(), SFM_READ, &info_, SF_FALSE));
  InterruptCatcher::ThrowIfInterrupted(); // the header's read may have ended at Ctrl-C
  if (!file_) {
    throw HostError(name + ": cannot read audio from it (not a WAV, FLAC, AIFF or other audio file this tool "
                           "knows, or damaged); check the file");
  }
  if (info_.channels < 1 || info_.samplerate < 1)
    throw HostError(name + ": holds no audio channels (check the file)");
  interleaved_.resize(static_cast<std::size_t>(kChunkFrames * info_.channels));
  claimedFrames_ = (info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? WavDataChunkFrames(descriptor_.Get()) : -1;
  if (claimedFrames_ < 0 && info_.frames >= 0 && info_.frames == AnnouncedFrames())
    claimedFrames_ = info_.frames;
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
      InterruptCatcher::ThrowIfInterrupted(); // the read may have ended at Ctrl-C
      if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
        throw HostError(path_.string() + ": reading the audio failed part-way (the file may be damaged; check it)");
      break;
    }
  }
  return done;
}

} // namespace orvane::host
