/*
 * Loads a short mono or stereo file whole into memory and loops it through a plug-in on a thread
 * of its own. LoadLoopAudio reads the file in chunks, gives a mono file's samples to both
 * channels, and stops at kMaxLoopSeconds of the file's own rate. The constructor starts Run on the
 * thread. The destructor raises `stopping` and joins, so Run first finishes its current block and
 * sleep. A failure inside Run is stored in `failure` and then flagged through `failed`, and the
 * thread ends.
 */
#include "tools/host/cli/loop_player.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "tools/host/cli/audio_reader.h"
#include "tools/host/loader/host_error.h"

namespace orvane::host {

LoopAudio LoadLoopAudio(const std::filesystem::path& path) {
  AudioReader reader(path);
  if (reader.Channels() < 1 || reader.Channels() > 2)
    throw HostError(path.string() + ": has " + std::to_string(reader.Channels()) +
                    " channels; only mono and stereo files can be played (mix it down first)");
  // The limit is in frames per channel: 600 seconds at 48000 Hz allows 28,800,000.
  const long long limit = static_cast<long long>(reader.SampleRate()) * kMaxLoopSeconds;
  LoopAudio audio;
  audio.sampleRate = reader.SampleRate();
  constexpr long long kChunk = 65536;
  std::vector<double> left(kChunk), right(kChunk);
  double* const channels[2] = {left.data(), right.data()};
  for (;;) {
    const long long got = reader.Read(channels, kChunk);
    if (got <= 0)
      break;
    // Checked before appending, so an over-long file fails before the vectors pass the limit.
    if (static_cast<long long>(audio.left.size()) + got > limit)
      throw HostError(path.string() + ": longer than " + std::to_string(kMaxLoopSeconds) +
                      " seconds; --play takes shorter files");
    audio.left.insert(audio.left.end(), left.begin(), left.begin() + got);
    // For a mono file, the left chunk fills the right channel as well.
    const auto& second = reader.Channels() == 2 ? right : left;
    audio.right.insert(audio.right.end(), second.begin(), second.begin() + got);
  }
  if (audio.left.empty())
    throw HostError(path.string() + ": holds no audio to play");
  return audio;
}

LoopPlayer::LoopPlayer(PluginInstance& plugin, LoopAudio audio, int blockSize)
    : plugin(plugin), audio(std::move(audio)), blockSize(std::max(1, blockSize)) {
  thread = std::thread([this] { Run(); });
}

LoopPlayer::~LoopPlayer() {
  stopping.store(true);
  thread.join();
}

// The flag is read first. `failure` is read only once `failed` is true, and Run writes nothing
// after setting it.
std::string LoopPlayer::Failure() const { return failed.load() ? failure : std::string(); }

void LoopPlayer::Run() noexcept {
  using Clock = std::chrono::steady_clock;
  const auto size = static_cast<std::size_t>(blockSize);
  std::vector<double> inLeft(size), inRight(size), outLeft(size), outRight(size);
  const double* in[2] = {inLeft.data(), inRight.data()};
  double* out[2] = {outLeft.data(), outRight.data()};
  const std::size_t length = audio.left.size();
  const auto blockTime = std::chrono::duration<double>(static_cast<double>(blockSize) / audio.sampleRate);
  std::size_t position = 0;
  Clock::time_point due = Clock::now();
  try {
    while (!stopping.load()) {
      for (std::size_t i = 0; i < size; ++i) {
        inLeft[i] = audio.left[position];
        inRight[i] = audio.right[position];
        // Wraps to 0 at the end of the audio. LoadLoopAudio never returns empty audio.
        position = position + 1 == length ? 0 : position + 1;
      }
      plugin.Process(in, out, blockSize);
      blocks.fetch_add(1);
      // Real-time pace: the next block is due one block's time later; a late one does not bring a burst.
      due = std::max(due + std::chrono::duration_cast<Clock::duration>(blockTime),
                     Clock::now() - std::chrono::seconds(1));
      // The max above keeps `due` at most a second behind now, so after a stall at most about a
      // second of blocks runs without sleeping: about 94 blocks of 512 frames at 48000 Hz.
      std::this_thread::sleep_until(due);
    }
  } catch (const std::exception& error) {
    failure = error.what();
    failed.store(true);
  } catch (...) {
    failure = "the plug-in failed while playing";
    failed.store(true);
  }
}

} // namespace orvane::host
