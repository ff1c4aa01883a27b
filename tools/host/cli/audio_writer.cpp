/*
 * Streams planar audio into a libsndfile encoder whose bytes reach a ReplacingFile through virtual
 * I/O callbacks, so every failed seek or write is recorded on that file. The constructor fixes the
 * format from the extension and the source encoding. Write interleaves frames into a 4096-frame
 * buffer, zeroing float-subnormal samples when the output is float, and flushes each full buffer.
 * Finish flushes the rest, closes the encoder and finishes the file; Commit runs Finish and then
 * the file's own Commit.
 */
#include "tools/host/cli/audio_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <string>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace {

// Frames buffered before each sf_writef_double call; the buffer holds this many frames times the
// channel count in doubles.
constexpr std::size_t kChunkFrames = 4096;

int ContainerFor(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Entry {
    const char* extension;
    int container;
  };
  static constexpr Entry kContainers[] = {
      {".wav", SF_FORMAT_WAV}, {".flac", SF_FORMAT_FLAC}, {".aiff", SF_FORMAT_AIFF}, {".aif", SF_FORMAT_AIFF},
      {".ogg", SF_FORMAT_OGG}, {".caf", SF_FORMAT_CAF},   {".w64", SF_FORMAT_W64},   {".au", SF_FORMAT_AU},
  };
  for (const Entry& entry : kContainers) {
    if (extension == entry.extension)
      return entry.container;
  }
  throw HostError(path.string() + ": unknown audio file type \"" + extension + "\" (use .wav, .flac or .aiff)");
}

SF_INFO OutputInfo(const std::filesystem::path& path, int sampleRate, int channels, int sourceFormat) {
  const int container = ContainerFor(path);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  // The first encoding sf_format_check accepts wins: a source in PCM_16 written to .wav keeps
  // PCM_16, while one the container cannot hold moves on to PCM_24, then Vorbis.
  for (const int encoding : {sourceFormat & SF_FORMAT_SUBMASK, int{SF_FORMAT_PCM_24}, int{SF_FORMAT_VORBIS}}) {
    info.format = container | encoding;
    if (sf_format_check(&info) != 0)
      return info;
  }
  // Reached only when none of the three encodings fits this container with this channel count and
  // rate.
  throw HostError(path.string() + ": cannot hold " + std::to_string(channels) + " channels at " +
                  std::to_string(sampleRate) + " Hz (choose another file type)");
}

// libsndfile reaches the temporary only through these, so that every failed write is seen and kept.
ReplacingFile& FileOf(void* user) { return *static_cast<ReplacingFile*>(user); }

// libsndfile learns the length from fstat on the file's descriptor; -1 when fstat fails.
sf_count_t FileLengthOf(void* user) {
  struct stat status {};
  return ::fstat(FileOf(user).FileDescriptor(), &status) == 0 ? status.st_size : -1;
}

sf_count_t SeekIn(sf_count_t offset, int whence, void* user) {
  const off_t position = ::lseek(FileOf(user).FileDescriptor(), offset, whence);
  // A failed seek is recorded on the file so that Finish can report it.
  if (position < 0)
    FileOf(user).NoteFailure(errno);
  return position;
}

sf_count_t ReadFrom(void* bytes, sf_count_t count, void* user) {
  const ssize_t got = ::read(FileOf(user).FileDescriptor(), bytes, static_cast<std::size_t>(count));
  // A read error returns 0 bytes instead of a negative count.
  return got < 0 ? 0 : got;
}

sf_count_t WriteTo(const void* bytes, sf_count_t count, void* user) {
  // Returns the whole count when WriteAll succeeds and 0 when it fails, so libsndfile sees the
  // failure.
  return FileOf(user).WriteAll(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

sf_count_t PositionIn(void* user) { return ::lseek(FileOf(user).FileDescriptor(), 0, SEEK_CUR); }

// Values processed in double precision can be too small for a float's normal range; written as subnormals
// they slow down every program that reads the file.
bool IsSubnormalAsFloat(double sample) noexcept { return std::fpclassify(static_cast<float>(sample)) == FP_SUBNORMAL; }

} // namespace

void CheckAudioFileType(const std::filesystem::path& path) { ContainerFor(path); }

AudioWriter::AudioWriter(const std::filesystem::path& path, int sampleRate, int channels, int sourceFormat)
    : info_(OutputInfo(path, sampleRate, channels, sourceFormat)),
      writesFloats_((info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT), file_(path) {
  // file_ is the user data, so every encoder byte passes through the callbacks above;
  // sf_open_virtual gets a copy, so info_ keeps the values OutputInfo checked.
  SF_VIRTUAL_IO io{FileLengthOf, SeekIn, ReadFrom, WriteTo, PositionIn};
  SF_INFO info = info_;
  sndfile_.reset(sf_open_virtual(&io, SFM_WRITE, &info, &file_));
  if (!sndfile_) {
    file_.Finish(); // reports a failed write first
    throw HostError(file_.FailureMessage("cannot start the audio file (choose another file type or folder)"));
  }
  // Integer encodings clip samples beyond full scale instead of wrapping them round.
  sf_command(sndfile_.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // Sized from the channel count: 4096 frames of stereo is 8192 doubles.
  interleaved_.resize(kChunkFrames * static_cast<std::size_t>(channels));
}

AudioWriter::~AudioWriter() = default;

void AudioWriter::Write(const double* const* channels, long long frames) {
  const auto channelCount = static_cast<std::size_t>(info_.channels);
  for (long long frame = 0; frame < frames; ++frame) {
    for (std::size_t channel = 0; channel < channelCount; ++channel) {
      const double sample = channels[channel][frame];
      // Buffered frame b of channel c goes to b * channels + c; for float output, a value such as
      // 1e-40, which is subnormal as a float, is written as 0.
      interleaved_[bufferedFrames_ * channelCount + channel] =
          writesFloats_ && IsSubnormalAsFloat(sample) ? 0.0 : sample;
    }
    // Writing 10,000 frames flushes twice and leaves 1,808 frames buffered for the next Write or
    // for Finish.
    if (++bufferedFrames_ == kChunkFrames)
      WriteBuffered();
  }
}

void AudioWriter::WriteBuffered() {
  const auto frames = static_cast<sf_count_t>(bufferedFrames_);
  // The count is cleared before writing, so a failed write drops those frames rather than trying
  // them again.
  bufferedFrames_ = 0;
  if (frames > 0 && sf_writef_double(sndfile_.get(), interleaved_.data(), frames) != frames) {
    // A failed encoder write is recorded without an errno, and the file is finished at once.
    file_.NoteFailure(0);
    file_.Finish();
  }
}

void AudioWriter::Finish() {
  // sndfile_ is empty after the first Finish, so calling Finish again does nothing.
  if (!sndfile_)
    return;
  WriteBuffered();
  // Closing writes the encoder's last frames and the header.
  const int closed = sf_close(sndfile_.release());
  if (closed != SF_ERR_NO_ERROR)
    file_.NoteFailure(0);
  // Finished only after sf_close, so the encoder's last frames and header are already in the file.
  file_.Finish();
}

void AudioWriter::Commit() {
  Finish();
  // The file's Commit runs only after Finish has closed the encoder and finished the file.
  file_.Commit();
}

} // namespace orvane::host
