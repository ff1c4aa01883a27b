// orvane-host never destroys a file: a run that is refused, fails, fills the disk or is stopped with Ctrl-C
// leaves every file that existed before byte for byte as it was, and no partial file behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "file_snapshot.h"
#include "host_process.h"
#include "orvane_bundle.h"
#include "scratch_folder.h"
#include "shell_text.h"
#include "tools/host/cli/audio_file.h"
#include "tools/host/cli/state_file.h"
#include "tools/host/cli/test_signal.h"

namespace {

namespace fs = std::filesystem;
using orvane::test::HostProcess;
using orvane::test::HostRun;
using orvane::test::RunHost;
using orvane::test::SnapshotChanges;
using orvane::test::TakeSnapshot;

// Bytes of a float WAV file of 8 stereo frames (header included), and of Orvane's saved state: a limit
// between the two lets the audio through and stops the state.
constexpr rlim_t kRoomForTinyAudioOnly = 200;
constexpr rlim_t kRoomForLittle = 4096;

struct FailureCase {
  const char* what;
  std::vector<std::string> arguments;
  const char* mentions; // what the message says
  const char* names;    // the file the message names
  std::optional<rlim_t> fileSizeLimit = std::nullopt;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HostFileSafety : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(work / "sub");
    fs::create_directories(work / "folder.wav");
    orvane::host::WriteAudioFile(At("in.wav"), orvane::host::MakeTestSignal(0.25, 48000));
    orvane::host::WriteAudioFile(At("tiny.wav"), orvane::host::MakeTestSignal(0.001, 8000));
    orvane::host::WriteAudioFile(At("out.wav"), orvane::host::MakeTestSignal(0.1, 44100)); // an earlier result
    const HostRun saved = RunHost({"process", bundle, At("in.wav"), (dir / "scratch.wav").string(), "--set",
                                   "threshold=-3", "--save-state", At("old.state")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    fs::remove(dir / "scratch.wav");
    fs::create_hard_link(At("in.wav"), At("link.wav"));
    fs::create_symlink("in.wav", At("sym.wav"));
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0644), 0);
    std::ofstream(At("junk.state")) << "not a state at all";
    std::ofstream(At("big.state")).close();
    fs::resize_file(At("big.state"), orvane::host::kMaxStateFileBytes + 1); // sparse: no disk space taken
  }
  std::string At(const std::string& name) const { return (work / name).string(); }

  const orvane::test::ScratchFolder scratch{"orvane_safety"};
  const fs::path& dir = scratch.Path();
  const fs::path work = dir / "work"; // only what the runs may touch
  const std::string bundle = orvane::test::OrvaneBundlePath().string();
};

void ExpectOneErrorLine(const HostRun& run, const std::string& context) {
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << context << "\n" << run.err;
  EXPECT_EQ(run.err.rfind("orvane-host: ", 0), 0u) << context << "\n" << run.err;
}

TEST_F(HostFileSafety, RefusedAndFailedRunsChangeNoFile) {
  const std::string in = At("in.wav");
  const std::string out = At("out.wav");
  const std::vector<FailureCase> cases = {
      {"output is the input", {"process", bundle, in, in}, "same file as the input", "in.wav"},
      {"output is the input spelt with ./",
       {"process", bundle, in, At("./in.wav")},
       "same file as the input",
       "in.wav"},
      {"output is the input spelt with ..",
       {"process", bundle, in, At("sub/../in.wav")},
       "same file as the input",
       "in.wav"},
      {"output is a hard link to the input",
       {"process", bundle, in, At("link.wav")},
       "same file as the input",
       "link.wav"},
      {"output is a symbolic link to the input",
       {"process", bundle, in, At("sym.wav")},
       "same file as the input",
       "sym.wav"},
      {"state saved over the input",
       {"process", bundle, in, out, "--save-state", in},
       "same file as the input",
       "in.wav"},
      {"state saved over the output",
       {"process", bundle, in, out, "--save-state", At("./out.wav")},
       "same file as",
       "out.wav"},
      {"output written over the state loaded",
       {"process", bundle, in, out, "--state", out},
       "same file as the state to load",
       "out.wav"},
      {"output folder missing", {"process", bundle, in, At("missing/out.wav")}, "does not exist", "missing"},
      {"output is a folder", {"process", bundle, in, At("folder.wav")}, "is a folder", "folder.wav"},
      {"output type unknown", {"process", bundle, in, At("out.xyz")}, "unknown audio file type", "out.xyz"},
      {"state saved to a device",
       {"process", bundle, in, out, "--save-state", "/dev/full"},
       "not a regular file",
       "/dev/full"},
      {"state read from a pipe", {"process", bundle, in, out, "--state", At("pipe")}, "not a state file", "pipe"},
      {"state read from a folder", {"process", bundle, in, out, "--state", At("sub")}, "is a folder", "sub"},
      {"state read from a device",
       {"process", bundle, in, out, "--state", "/dev/zero"},
       "not a state file",
       "/dev/zero"},
      {"state too large", {"process", bundle, in, out, "--state", At("big.state")}, "too large", "big.state"},
      {"state the plug-in refuses",
       {"process", bundle, in, out, "--state", At("junk.state")},
       "refused the state",
       "junk.state"},
      {"disk full while writing the output", {"process", bundle, in, out}, "cannot write", "out.wav", kRoomForLittle},
      {"disk full while saving the state",
       {"process", bundle, At("tiny.wav"), out, "--save-state", At("old.state")},
       "cannot write",
       "old.state",
       kRoomForTinyAudioOnly},
      {"disk full while generating", {"generate", out}, "cannot write", "out.wav", kRoomForLittle},
  };
  for (const FailureCase& c : cases) {
    const orvane::test::FileSnapshot before = TakeSnapshot(work);
    const HostRun run = RunHost(c.arguments, c.fileSizeLimit);
    EXPECT_EQ(run.status, 1) << c.what;
    ExpectOneErrorLine(run, c.what);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(work)), "") << c.what;
  }
}

TEST_F(HostFileSafety, ASuccessfulRunReplacesOnlyItsOwnFilesAndKeepsTheirPermissions) {
  fs::permissions(At("out.wav"), fs::perms(0640));
  fs::create_symlink("out.wav", At("latest.wav"));
  const orvane::test::FileSnapshot before = TakeSnapshot(work);
  const HostRun run =
      RunHost({"process", bundle, At("in.wav"), At("latest.wav"), "--save-state", At("old.state"), "--set", "drive=6"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The link still leads to the output, which now holds the new audio; nothing else appeared.
  EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(work)), "changed: old.state\nchanged: out.wav\n");
  EXPECT_TRUE(fs::is_symlink(At("latest.wav")));
  EXPECT_EQ(fs::status(At("out.wav")).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(orvane::host::ReadAudioFile(At("out.wav")).Frames(), orvane::host::ReadAudioFile(At("in.wav")).Frames());
}

// The input comes through a pipe, so that the run is certainly under way, reading, when Ctrl-C comes.
TEST_F(HostFileSafety, CtrlCWhileProcessingChangesNoFileAndExitsWith130) {
  const fs::path stream = work / "stream.wav";
  ASSERT_EQ(::mkfifo(stream.c_str(), 0644), 0);
  const std::string audio = ReadBytes(At("in.wav"));
  const orvane::test::FileSnapshot before = TakeSnapshot(work);

  HostProcess host({"process", bundle, stream.string(), At("out.wav"), "--save-state", At("old.state")});
  ASSERT_TRUE(host.Started());
  // The host has its Ctrl-C handling in place before it opens its input, so once this open returns, a
  // SIGINT can only ask it to stop.
  const int pipe = ::open(stream.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  // The host may stop reading at any moment; a write to a pipe nobody reads must not end the test.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  const std::size_t half = audio.size() / 2;
  EXPECT_EQ(::write(pipe, audio.data(), half), static_cast<ssize_t>(half));
  host.Signal(SIGINT);
  (void)!::write(pipe, audio.data() + half, audio.size() - half);
  ::close(pipe);
  ::sigaction(SIGPIPE, &previous, nullptr);

  const HostRun run = host.Wait();
  EXPECT_EQ(run.status, 130) << run.err;
  ExpectOneErrorLine(run, "Ctrl-C");
  EXPECT_NE(run.err.find("interrupted"), std::string::npos) << run.err;
  EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(work)), "");
}

// The system call a process waits in, as /proc shows it: -1 while it runs, -2 when /proc does not say.
long WaitingSystemCall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(in >> first))
    return -2;
  return first == "running" ? -1 : std::strtol(first.c_str(), nullptr, 10);
}

// Ctrl-C while the host waits for its input: to open a pipe that has no writer yet, or to read from one
// whose writer sends nothing. One Ctrl-C ends it as anywhere else.
TEST_F(HostFileSafety, CtrlCWhileWaitingForTheInputExitsWith130) {
  struct WaitCase {
    const char* what;
    bool writerOpens;
    long systemCall; // where the host waits: openat or read
  };
  for (const WaitCase& c : {WaitCase{"no writer", false, SYS_openat}, WaitCase{"a silent writer", true, SYS_read}}) {
    SCOPED_TRACE(c.what);
    const fs::path stream = work / "waiting.wav";
    ASSERT_EQ(::mkfifo(stream.c_str(), 0644), 0);
    const orvane::test::FileSnapshot before = TakeSnapshot(work);
    HostProcess host({"process", bundle, stream.string(), At("out.wav"), "--save-state", At("old.state")});
    ASSERT_TRUE(host.Started());
    const int writer = c.writerOpens ? ::open(stream.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    long waitingIn = -1;
    for (int i = 0; i < 2000 && waitingIn != c.systemCall && waitingIn != -2; ++i) {
      ::usleep(5000);
      waitingIn = WaitingSystemCall(host.Pid());
    }
    if (waitingIn == -2)
      GTEST_SKIP() << "/proc does not show where a process waits";
    ASSERT_EQ(waitingIn, c.systemCall);
    host.Signal(SIGINT);
    const HostRun run = host.Wait();
    if (writer >= 0)
      ::close(writer);
    EXPECT_EQ(run.status, 130) << run.err;
    ExpectOneErrorLine(run, c.what);
    EXPECT_NE(run.err.find("interrupted"), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(work)), "");
    fs::remove(stream);
  }
}

// A real file system that fills up: a small memory file system, mounted in a mount namespace of its own.
// Machines that allow no such namespace skip this; the file size limit above stands in for it there.
TEST_F(HostFileSafety, AFullFileSystemChangesNoFile) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace here";
  const fs::path small = dir / "small";
  fs::create_directories(small);
  using orvane::test::Quote;
  const std::string host = Quote(ORVANE_HOST_EXECUTABLE);
  const std::string s = Quote(small.string());
  // 16 pages: room for the earlier output and state, not for the new output; then none at all, not even for
  // a state. Statuses, messages and comparisons land in `dir`, outside the namespace.
  const std::string script =
      "mount -t tmpfs -o size=64k orvane-test " + s + " || exit 90\n" + "cp " + Quote(At("out.wav")) + " " +
      Quote(At("old.state")) + " " + s + "\n" + "cd " + s + "\n" + host + " process " + Quote(bundle) + " " +
      Quote(At("in.wav")) + " out.wav >/dev/null 2>" + Quote((dir / "audio.err").string()) + "; echo $? >" +
      Quote((dir / "audio.status").string()) + "\n" + "head -c 1M /dev/zero >filler 2>/dev/null\n" + host +
      " process " + Quote(bundle) + " " + Quote(At("in.wav")) + " " + Quote((dir / "new.wav").string()) +
      " --save-state old.state >/dev/null 2>" + Quote((dir / "state.err").string()) + "; echo $? >" +
      Quote((dir / "state.status").string()) + "\n" + "cmp -s out.wav " + Quote(At("out.wav")) +
      " && cmp -s old.state " + Quote(At("old.state")) + " && echo same >" + Quote((dir / "compared").string()) + "\n" +
      "ls -A >" + Quote((dir / "listing").string()) + "\n";
  const int raw = std::system(("unshare -rm sh -c " + Quote(script)).c_str());
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 90)
    GTEST_SKIP() << "cannot mount a small file system here";

  using orvane::test::ReadText;
  EXPECT_EQ(ReadText(dir / "audio.status"), "1\n");
  EXPECT_NE(ReadText(dir / "audio.err").find("out.wav: cannot write: the disk is full"), std::string::npos)
      << ReadText(dir / "audio.err");
  EXPECT_EQ(ReadText(dir / "state.status"), "1\n");
  EXPECT_NE(ReadText(dir / "state.err").find("old.state: cannot write: the disk is full"), std::string::npos)
      << ReadText(dir / "state.err");
  EXPECT_EQ(ReadText(dir / "compared"), "same\n");
  EXPECT_EQ(ReadText(dir / "listing"), "filler\nold.state\nout.wav\n");
  EXPECT_FALSE(fs::exists(dir / "new.wav")) << "the output of a run that failed must not appear";
}

} // namespace
