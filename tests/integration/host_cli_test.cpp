// orvane-host as people and scripts use it: every failure is one line on stderr and exit status 1; the
// processed output lines up with the input.

#include <gtest/gtest.h>

#include "shell_text.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvane_bundle.h"
#include "tools/host/cli/audio_file.h"
#include "tools/host/cli/test_signal.h"

namespace {

namespace fs = std::filesystem;
using orvane::host::AudioData;

// Status stays −1 when the shell did not exit normally, for example when a signal ended it.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

using orvane::test::Quote;
using orvane::test::ReadText;

struct FailureCase {
  std::vector<std::string> arguments;
  // A piece of text that the single error line must contain.
  const char* mentions;
};

class HostCli : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs and different tests out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("orvane_cli_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    input = dir / "in.wav";
    // Each test starts from a freshly written input WAV.
    orvane::host::WriteAudioFile(input, orvane::host::MakeTestSignal(0.25, 48000));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Each run must exit with status 1 and print one line naming the failure.
  void ExpectOneLineFailures(const std::vector<FailureCase>& cases) const;

  RunResult Run(const std::vector<std::string>& arguments) const {
    // Every argument is quoted for the shell, so spaces or a 255-byte name still pass as one
    // argument.
    std::string command = Quote(ORVANE_HOST_EXECUTABLE);
    for (const auto& argument : arguments)
      command += " " + Quote(argument);
    // stdout and stderr go to files in `dir`, overwritten on each call, so a RunResult holds only
    // its own run's output.
    command += " >" + Quote((dir / "stdout").string()) + " 2>" + Quote((dir / "stderr").string());
    const int raw = std::system(command.c_str());
    // The std::system result is a wait status; WEXITSTATUS means something only when WIFEXITED is
    // true.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir / "stdout"), ReadText(dir / "stderr")};
  }

  fs::path dir;
  fs::path input;
  const std::string bundle = orvane::test::OrvaneBundlePath().string();
};

void HostCli::ExpectOneLineFailures(const std::vector<FailureCase>& cases) const {
  for (const FailureCase& c : cases) {
    std::string joined;
    for (const auto& argument : c.arguments)
      joined += argument + " ";
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 1) << joined;
    // Exactly one newline means one line on stderr.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << joined << "\n" << result.err;
    // rfind with position 0 returning 0 checks that the message starts with this prefix.
    EXPECT_EQ(result.err.rfind("orvane-host: error: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << joined << "\n" << result.err;
  }
}

TEST_F(HostCli, BadPathsAndCommandsFailInOneLine) {
  // A folder named like a bundle but empty inside.
  fs::create_directories(dir / "Empty.vst3");
  ExpectOneLineFailures({
      {{"info", (dir / "missing.vst3").string()}, "no such file"},
      {{"info", dir.string()}, "not a VST3 bundle"},
      {{"info", input.string()}, "not a VST3 bundle"},
      {{"info", (dir / "Empty.vst3").string()}, "not a VST3 bundle"},
      {{"info", ORVANE_NO_FACTORY_BUNDLE}, "no GetPluginFactory"},
      {{"process", bundle, input.string()}, "usage"},
      {{"mangle", bundle}, "unknown command"},
      {{}, "no command"},
  });
}

TEST_F(HostCli, BadAudioParametersAndStatesFailInOneLine) {
  // A text file with a .wav name, used as bad audio and also as a bad state.
  std::ofstream(dir / "junk.wav") << "this is not audio";
  const std::string out = (dir / "out.wav").string();
  ExpectOneLineFailures({
      {{"process", bundle, (dir / "missing.wav").string(), out}, "no such file"},
      {{"process", bundle, (dir / "junk.wav").string(), out}, "cannot read audio"},
      {{"process", bundle, input.string(), out, "--set", "loudness=3"}, "unknown parameter"},
      {{"process", bundle, input.string(), out, "--set", "threshold=-40"}, "outside"},
      {{"process", bundle, input.string(), out, "--set", "threshold=loud"}, "not understood"},
      {{"process", bundle, input.string(), (dir / "out.xyz").string()}, "unknown audio file type"},
      {{"process", bundle, input.string(), out, "--state", (dir / "missing.state").string()}, "state file"},
      {{"process", bundle, input.string(), out, "--state", (dir / "junk.wav").string()}, "refused the state"},
  });
}

TEST_F(HostCli, InfoListsClassParametersAndLatency) {
  const RunResult result = Run({"info", bundle});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* expected : {"\"Orvane\"", "Audio Module Class", "Tessaro", "\"threshold\"", "\"Hal:saturate\"",
                               "bypass", "2 channels", "latency: "}) {
    EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
  }
}

TEST_F(HostCli, ProcessLinesUpWithTheInputAndStateRoundTrips) {
  const fs::path bypassed = dir / "bypassed.wav";
  const fs::path state = dir / "bypass.state";
  // "Bypass" is the host bypass named by its title; --block 100 gives a block size that is not a
  // power of two.
  RunResult result = Run({"process", bundle, input.string(), bypassed.string(), "--set", "Bypass=1", "--block", "100",
                          "--save-state", state.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("output peak"), std::string::npos);
  const AudioData in = orvane::host::ReadAudioFile(input);
  const AudioData out = orvane::host::ReadAudioFile(bypassed);
  ASSERT_EQ(out.Frames(), in.Frames());
  ASSERT_EQ(out.channels.size(), 2u);
  // Host bypass passes the input delayed by the latency, which the host compensates: identical audio.
  for (std::size_t i = 0; i < static_cast<std::size_t>(in.Frames()); ++i) {
    ASSERT_NEAR(out.channels[0][i], in.channels[0][i], 1e-6) << i;
  }

  // The saved state carries the bypass: restoring it alone bypasses again.
  const fs::path restored = dir / "restored.wav";
  result = Run({"process", bundle, input.string(), restored.string(), "--state", state.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  const AudioData again = orvane::host::ReadAudioFile(restored);
  ASSERT_EQ(again.Frames(), in.Frames());
  // No --set this time: only the loaded state can switch bypass on, so one sample matching the
  // input shows it did.
  EXPECT_NEAR(again.channels[1][1000], in.channels[1][1000], 1e-6);

  // Limited: the peaks come down to the threshold.
  const fs::path limited = dir / "limited.flac";
  result = Run({"process", bundle, input.string(), limited.string(), "--set", "threshold=-6"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The threshold is −6 dB; a peak below −5 dBFS leaves 1 dB of tolerance.
  EXPECT_LT(orvane::host::PeakDbfs(orvane::host::ReadAudioFile(limited)), -5.0);
}

// However many settings the command line gives, and however often one parameter: the last of each wins.
TEST_F(HostCli, AnyNumberOfSettingsWorkAndTheLastOfEachWins) {
  std::vector<std::string> arguments{"process", bundle, input.string(), (dir / "out.wav").string()};
  for (int i = 0; i < 40; ++i) {
    // Forty repeats put 160 setting arguments before the final one.
    arguments.insert(arguments.end(), {"--set", "threshold=-1", "--set", "drive=0"});
  }
  arguments.insert(arguments.end(), {"--set", "threshold=-6"});
  const RunResult result = Run(arguments);
  ASSERT_EQ(result.status, 0) << result.err;
  const double peak = orvane::host::PeakDbfs(orvane::host::ReadAudioFile(dir / "out.wav"));
  // A peak between −7 and −5 dBFS can only come from the final −6 winning over the forty settings
  // of −1.
  EXPECT_LT(peak, -5.0);
  EXPECT_GT(peak, -7.0);
}

// A name as long as the file system takes: the hidden temporary beside it is cut short, never the output.
TEST_F(HostCli, AnOutputNameAsLongAsTheFileSystemTakesWorks) {
  // 251 + 4 = 255 bytes, a common limit for a file name.
  const std::string name = std::string(251, 'o') + ".wav"; // 255 bytes
  const RunResult result = Run({"process", bundle, input.string(), (dir / name).string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(orvane::host::ReadAudioFile(dir / name).Frames(), orvane::host::ReadAudioFile(input).Frames());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Leftover temporaries carry ".orvane-" in their names; none may remain after a successful
    // run.
    if (entry.path().filename().string().find(".orvane-") != std::string::npos)
      left.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

// A WAV file cut short (header only, or data cut off) is processed for what it holds, with one line on stderr
// that names it and says how many frames were read; exit status 0, as the output was made.
TEST_F(HostCli, ACutShortInputIsProcessedWithOneWarningLine) {
  const std::string whole = ReadText(input);
  // "data" marks the start of the sample data chunk; the samples begin 8 bytes later, after the
  // chunk id and its 4-byte size.
  const std::size_t data = whole.find("data");
  ASSERT_NE(data, std::string::npos);
  const long long frames = orvane::host::ReadAudioFile(input).Frames();
  // Bytes per frame are the bytes after that header divided by the frame count, which assumes the
  // data runs to the end of the file.
  const std::size_t frameBytes = (whole.size() - data - 8) / static_cast<std::size_t>(frames);
  // 0 keeps the header alone; 5000 keeps the header and the first 5000 frames.
  for (const long long kept : {0LL, 5000LL}) {
    SCOPED_TRACE(kept);
    const fs::path cut = dir / ("cut" + std::to_string(kept) + ".wav");
    // The header still declares the full length while the file ends early.
    std::ofstream(cut, std::ios::binary) << whole.substr(0, data + 8 + static_cast<std::size_t>(kept) * frameBytes);
    const fs::path out = dir / "out.wav";
    const RunResult result = Run({"process", bundle, cut.string(), out.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    for (const std::string& expected : {cut.string(), std::string("ended early"),
                                        std::to_string(kept) + " of " + std::to_string(frames) + " frames"}) {
      EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
    }
    // The output holds exactly the frames that could be read.
    EXPECT_EQ(orvane::host::ReadAudioFile(out).Frames(), kept);
  }
  // A whole file gets no word.
  const RunResult wholeRun = Run({"process", bundle, input.string(), (dir / "out.wav").string()});
  // A complete input must produce nothing at all on stderr.
  EXPECT_EQ(wholeRun.err, "");
}

} // namespace
