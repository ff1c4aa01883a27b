#pragma once
// An audio file written in blocks through libsndfile into a ReplacingFile: the file at the path changes
// only when Commit renames the complete, flushed and closed result over it.

#include <filesystem>
#include <vector>

#include "tools/host/cli/file_handles.h"
#include "tools/host/cli/replacing_file.h"

namespace orvane::host {

class AudioWriter {
public:
  // Checks the container the extension names (.wav, .flac, .aiff ...), the folder and the encoding, and
  // opens the temporary. The encoding of `sourceFormat` is kept when the container allows it, else 24-bit
  // PCM, else Vorbis. Throws HostError naming the file.
  AudioWriter(const std::filesystem::path& path, int sampleRate, int channels, int sourceFormat);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  // Appends `frames` frames from `channels` (one array per channel); in 32-bit float files, samples a float
  // holds only as a subnormal are written as 0. Throws HostError when writing fails.
  void Write(const double* const* channels, long long frames);
  // Writes what is buffered and the header, flushes and closes. Throws HostError.
  void Finish();
  // Puts the finished file in place. Throws HostError.
  void Commit();

private:
  void WriteBuffered();

  SF_INFO info_;
  bool writesFloats_; // 32-bit float encoding
  ReplacingFile file_;
  SndfileHandle sndfile_;
  std::vector<double> interleaved_; // frames waiting for the next libsndfile call
  std::size_t bufferedFrames_ = 0;
};

// Throws HostError when AudioWriter would not know the container for this file name.
void CheckAudioFileType(const std::filesystem::path& path);

} // namespace orvane::host
