/*
 * Reads whole audio files into planar per-channel vectors and writes them back through libsndfile,
 * with the output container chosen from the file extension. ReadAudioFile loads every frame in one
 * call and de-interleaves them. WriteAudioFile interleaves them again and keeps the source's
 * sample encoding when the container accepts it, falling back first to 24-bit PCM and then to
 * Vorbis. Each failure is thrown as HostError naming the path, and PeakDbfs gives the loudest
 * sample over all channels.
 */
#include "tools/host/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "tools/host/host_error.h"

namespace orvane::host {

namespace {

// Deleter for SndfilePtr, so the libsndfile handle is closed on every way out, including the
// throws that follow a successful open.
struct SndfileCloser {
  void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// The extension is lower-cased before lookup, so "Take.WAV" gives SF_FORMAT_WAV; an unlisted
// extension, or none at all (an empty string), throws.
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

} // namespace

AudioData ReadAudioFile(const std::filesystem::path& path) {
  std::error_code error;
  // Checked first so a missing file gets its own message; the error_code overload keeps a
  // filesystem error from throwing here, and such a path counts as missing.
  if (!std::filesystem::exists(path, error))
    throw HostError(path.string() + ": no such file or directory");
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  // With no handle to ask, sf_strerror(nullptr) gives the error of the failed open.
  if (!file)
    throw HostError(path.string() + ": cannot read audio: " + sf_strerror(nullptr));
  if (info.channels < 1 || info.samplerate < 1)
    throw HostError(path.string() + ": no audio channels");
  AudioData audio;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  // One interleaved buffer holds the whole file: frames times channels doubles, so 10 s of stereo
  // at 48 kHz is 960,000 values.
  std::vector<double> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_double(file.get(), interleaved.data(), info.frames);
  // Channels are sized to the frames actually read, which can be fewer than info.frames if the
  // file ends early.
  audio.channels.assign(static_cast<std::size_t>(info.channels), std::vector<double>(static_cast<std::size_t>(read)));
  for (sf_count_t frame = 0; frame < read; ++frame) {
    for (int channel = 0; channel < info.channels; ++channel) {
      audio.channels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(frame)] =
          interleaved[static_cast<std::size_t>(frame * info.channels + channel)];
    }
  }
  return audio;
}

void CheckAudioFileType(const std::filesystem::path& path) { ContainerFor(path); }

void WriteAudioFile(const std::filesystem::path& path, const AudioData& audio) {
  const int container = ContainerFor(path);
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = static_cast<int>(audio.channels.size());
  // The source's encoding bits are paired with the new container first; only if sf_format_check
  // rejects that does 24-bit PCM follow, then Vorbis.
  info.format = container | (audio.format & SF_FORMAT_SUBMASK);
  if (sf_format_check(&info) == 0)
    info.format = container | SF_FORMAT_PCM_24;
  if (sf_format_check(&info) == 0)
    info.format = container | SF_FORMAT_VORBIS;
  if (sf_format_check(&info) == 0)
    throw HostError(path.string() + ": cannot write this audio format");
  SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file)
    throw HostError(path.string() + ": cannot write audio: " + sf_strerror(nullptr));
  // Integer encodings clip samples beyond full scale instead of wrapping them round.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // The length comes from the first channel, and the loop reads that many frames from every
  // channel, so all channels must be at least that long.
  const auto frames = static_cast<std::size_t>(audio.Frames());
  std::vector<double> interleaved(frames * audio.channels.size());
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (std::size_t channel = 0; channel < audio.channels.size(); ++channel) {
      interleaved[frame * audio.channels.size() + channel] = audio.channels[channel][frame];
    }
  }
  // A short count means not every frame reached the file; now that a handle exists, its own error
  // text is used.
  if (sf_writef_double(file.get(), interleaved.data(), static_cast<sf_count_t>(frames)) !=
      static_cast<sf_count_t>(frames)) {
    throw HostError(path.string() + ": cannot write audio: " + sf_strerror(file.get()));
  }
}

double PeakDbfs(const AudioData& audio) noexcept {
  double peak = 0;
  for (const auto& channel : audio.channels) {
    for (const double sample : channel)
      peak = std::max(peak, std::abs(sample));
  }
  // 0.5 gives 20 * log10(0.5) ≈ -6.02 dBFS and 1.0 gives 0; silent or empty audio gives -inf
  // instead of taking log10(0).
  return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

} // namespace orvane::host
