// The built VST2 plug-in (build/vst2/Orvane.so) loaded with dlopen as hosts load it, through orvane-host's
// VST2 loader and through the orvane-host command line.

#include <gtest/gtest.h>

#include "shell_text.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/host/cli/audio_file.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/vst2_module.h"
#include "tools/host/loader/vst2_plugin.h"
#include "tools/host/loader/vst2_plugin_instance.h"

namespace {

namespace fs = std::filesystem;
using orvane::host::Vst2Module;
using orvane::host::Vst2Plugin;

// The plug-in file every test here loads or inspects, its path fixed at build time through
// ORVANE_VST2_MODULE.
const fs::path kModule = ORVANE_VST2_MODULE;

using orvane::test::Quote;
using orvane::test::ReadText;

// Keeps the user's defaults file out of the plug-ins these tests make, and holds their files.
class Vst2ModuleTest : public ::testing::Test {
protected:
  // The folder name joins the process id and the test name, so each test of each run gets its own
  // folder. XDG_CONFIG_HOME is set in this process, so both a plug-in loaded here and each
  // orvane-host started by Run, which inherits the environment, look in that folder.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("orvane_vst2_it_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs orvane-host through the shell with every argument quoted and both output streams sent to
  // files in the folder. Each call overwrites the previous capture. The out text is the standard
  // output followed by the error text, not interleaved as printed.
  int Run(const std::vector<std::string>& arguments, std::string* out = nullptr) const {
    std::string command = Quote(ORVANE_HOST_EXECUTABLE);
    for (const auto& argument : arguments)
      command += " " + Quote(argument);
    command += " >" + Quote((dir / "stdout").string()) + " 2>" + Quote((dir / "stderr").string());
    const int raw = std::system(command.c_str());
    if (out != nullptr)
      *out = ReadText(dir / "stdout") + ReadText(dir / "stderr");
    // A process ended by a signal has no exit status and yields -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path dir;
};

// Asks nm, which must be on the PATH, for the dynamic symbols the module defines; the set
// comparison fails on any extra export as well as on a missing one.
TEST_F(Vst2ModuleTest, ExportsOnlyItsTwoEntryPoints) {
  const std::string command = "nm -D --defined-only " + Quote(kModule.string());
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name)
      exported.insert(name);
  }
  // pclose hands back nm's exit status, so a module nm could not read fails here rather than
  // showing up as an empty set.
  ASSERT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(exported, (std::set<std::string>{"VSTPluginMain", "main"}));
}

// Goes through the host's own loader: the module check, the entry it picks, and the effect's
// header fields and text answers as a host reads them.
TEST_F(Vst2ModuleTest, LoadsThroughTheHostLoader) {
  ASSERT_TRUE(orvane::host::IsVst2Module(kModule));
  Vst2Module module(kModule);
  EXPECT_EQ(module.EntryName(), "VSTPluginMain");
  Vst2Plugin plugin(module);
  const vst2::AEffect& effect = plugin.Effect();
  EXPECT_EQ(orvane::host::FormatUniqueId(effect.uniqueID), "Orvn");
  EXPECT_EQ(effect.version, 10001);
  EXPECT_EQ(effect.numPrograms, 1);
  EXPECT_EQ(effect.numParams, 6);
  EXPECT_EQ(plugin.DispatchText(vst2::effGetProgramName), "Empty");
  EXPECT_EQ(plugin.DispatchText(vst2::effGetProductString), "Orvane");
  // The entry makes the effect without asking the host for its version.
  const auto opcodes = plugin.HostOpcodes();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), vst2::audioMasterVersion), 0);
}

// The same host-callback pointer through `main` gives the same kind of effect.
TEST_F(Vst2ModuleTest, MainBehavesLikeVstPluginMain) {
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails dlopen here; RTLD_LOCAL
  // keeps the module's symbols out of the global namespace.
  void* library = ::dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  auto viaMain = reinterpret_cast<orvane::host::Vst2EntryProc>(::dlsym(library, "main"));
  auto viaEntry = reinterpret_cast<orvane::host::Vst2EntryProc>(::dlsym(library, "VSTPluginMain"));
  ASSERT_NE(viaMain, nullptr);
  ASSERT_NE(viaEntry, nullptr);
  // A lambda converted to a function-pointer callback cannot capture, so the count lives in a
  // static it reaches without capture. The count stays 0 because neither entry queries the
  // version.
  static int versionCalls = 0;
  const vst2::HostCallback host = [](vst2::AEffect*, vst2::Int32 opcode, vst2::Int32, vst2::IntPtr, void*,
                                     float) -> vst2::IntPtr {
    versionCalls += opcode == vst2::audioMasterVersion ? 1 : 0;
    return opcode == vst2::audioMasterVersion ? vst2::kVstVersion : 0;
  };
  vst2::AEffect* first = viaMain(host);
  vst2::AEffect* second = viaEntry(host);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(versionCalls, 0);
  EXPECT_EQ(first->uniqueID, second->uniqueID);
  EXPECT_EQ(first->flags, second->flags);
  EXPECT_EQ(first->numPrograms, 1);
  for (vst2::AEffect* effect : {first, second})
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);

  // A host that answers 0 to everything, the version query included, gets its effect all the same, through
  // either entry; no host at all gets none.
  const vst2::HostCallback silent = [](vst2::AEffect*, vst2::Int32, vst2::Int32, vst2::IntPtr, void*,
                                       float) -> vst2::IntPtr { return 0; };
  for (auto entry : {viaMain, viaEntry}) {
    vst2::AEffect* effect = entry(silent);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(orvane::host::FormatUniqueId(effect->uniqueID), "Orvn");
    EXPECT_EQ(effect->numPrograms, 1);
    // Zero-filled so that the comparison reads a terminated string even when the effect writes
    // nothing.
    char name[vst2::kMaxProgNameLen] = {};
    effect->dispatcher(effect, vst2::effGetProgramName, 0, 0, name, 0.0f);
    EXPECT_STREQ(name, "Empty");
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
  }
  EXPECT_EQ(viaEntry(nullptr), nullptr);
  ::dlclose(library);
}

// Starting at 44100 Hz with 256-frame blocks must leave a positive initialDelay in the effect and
// an audioMasterIOChanged call in the host's record, the way a VST2 host learns of a new latency.
TEST_F(Vst2ModuleTest, LatencyThroughInitialDelayAndIoChanged) {
  Vst2Module module(kModule);
  Vst2Plugin plugin(module);
  plugin.Start(44100.0, 256);
  EXPECT_GT(plugin.Effect().initialDelay, 0);
  const auto opcodes = plugin.HostOpcodes();
  EXPECT_NE(std::find(opcodes.begin(), opcodes.end(), vst2::audioMasterIOChanged), opcodes.end());
}

// Two instances come from one loaded module. After the target loads the source's chunk, it must
// save the same chunk byte for byte and show the source's values in its own display format.
TEST_F(Vst2ModuleTest, StateRoundTripBetweenTwoInstances) {
  Vst2Module module(kModule);
  Vst2Plugin source(module);
  Vst2Plugin target(module);
  source.SetParameterText(source.FindParameter("drive"), "6");
  source.SetParameterText(source.FindParameter("Hal:preserve"), "80");
  const std::vector<std::uint8_t> state = source.SaveState();
  target.LoadState(state);
  EXPECT_EQ(target.SaveState(), state);
  EXPECT_EQ(target.FindParameter("drive").display, "6.00");
  EXPECT_EQ(target.FindParameter("Hal:preserve").display, "80.0");
}

// The effect's answer to effSetChunk decides: a chunk it refuses leaves its settings as they were.
TEST_F(Vst2ModuleTest, DamagedStatesAreRefusedAndChangeNothing) {
  Vst2Module module(kModule);
  Vst2Plugin source(module);
  source.SetParameterText(source.FindParameter("drive"), "6");
  const std::vector<std::uint8_t> good = source.SaveState();
  Vst2Plugin target(module);
  target.SetParameterText(target.FindParameter("drive"), "3");
  // Setting drive to 3 first makes this state differ from a fresh instance's, so a refused load
  // that reset the settings would also fail the comparison.
  const std::vector<std::uint8_t> before = target.SaveState();
  // A chunk cut in half, 64 bytes of 0xFF, and the first 8 bytes only.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)},
      std::vector<std::uint8_t>(64, 0xFF),
      {good.begin(), good.begin() + 8}, // the header alone
  };
  for (const auto& state : damaged) {
    EXPECT_THROW(target.LoadState(state), orvane::host::HostError) << state.size() << " bytes";
    EXPECT_EQ(target.SaveState(), before);
  }
}

// Saves a good state from a first run, then overwrites the state file with damaged bytes. Each
// refused run must exit with 1, name the file in its message, and leave the first run's output
// file as it was.
TEST_F(Vst2ModuleTest, CommandLineRefusesADamagedStateAndKeepsTheOutput) {
  const fs::path input = dir / "in.wav";
  const fs::path output = dir / "out.wav";
  const fs::path state = dir / "state.bin";
  ASSERT_EQ(Run({"generate", input.string(), "--seconds", "0.2"}), 0);
  ASSERT_EQ(Run({"process", kModule.string(), input.string(), output.string(), "--save-state", state.string()}), 0);
  const std::string saved = ReadText(state);
  const std::string earlier = ReadText(output);
  const std::vector<std::string> damaged = {saved.substr(0, saved.size() / 2), std::string(64, '\xFF')};
  for (const std::string& bytes : damaged) {
    // The temporary stream is flushed and closed at the end of this statement, before orvane-host
    // reads the file.
    std::ofstream(state, std::ios::binary | std::ios::trunc) << bytes;
    std::string out;
    EXPECT_EQ(Run({"process", kModule.string(), input.string(), output.string(), "--state", state.string()}, &out), 1);
    EXPECT_NE(out.find("state.bin: the plug-in refused the state"), std::string::npos) << out;
    EXPECT_EQ(ReadText(output), earlier);
  }
}

// The info text must carry the identifier, the program name and the flag names in this order. A
// run with a -6 dB threshold and 300-frame blocks is then checked for output level and saved
// state.
TEST_F(Vst2ModuleTest, CommandLineInfoAndProcess) {
  std::string out;
  ASSERT_EQ(Run({"info", kModule.string()}, &out), 0) << out;
  EXPECT_NE(out.find("unique id 'Orvn'"), std::string::npos) << out;
  EXPECT_NE(out.find("program 0: \"Empty\""), std::string::npos) << out;
  EXPECT_NE(out.find("flags: editor replacing program-chunks double-replacing"), std::string::npos) << out;

  const fs::path input = dir / "in.wav";
  const fs::path output = dir / "out.wav";
  const fs::path state = dir / "state.bin";
  ASSERT_EQ(Run({"generate", input.string(), "--seconds", "0.5"}), 0);
  ASSERT_EQ(Run({"process", kModule.string(), input.string(), output.string(), "--set", "threshold=-6", "--block",
                 "300", "--save-state", state.string()},
                &out),
            0)
      << out;
  const orvane::host::AudioData processed = orvane::host::ReadAudioFile(output);
  double peak = 0.0;
  for (const auto& channel : processed.channels) {
    for (const double sample : channel)
      peak = std::max(peak, std::abs(sample));
  }
  // A peak above 0.1 rules out silence. The bound of -5 dB, about 0.562, leaves 1 dB above the -6
  // dB threshold, about 0.501, for overshoot.
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(peak, std::pow(10.0, -5.0 / 20.0)); // the limiter holds the -6 dB threshold (the output gain is 0 dB)
  EXPECT_GT(fs::file_size(state), 8u);

  // The state saved above must load, and an unknown parameter name must fail with a message saying
  // so.
  ASSERT_EQ(Run({"process", kModule.string(), input.string(), output.string(), "--state", state.string()}, &out), 0)
      << out;
  EXPECT_NE(Run({"process", kModule.string(), input.string(), output.string(), "--set", "nothing=1"}, &out), 0);
  EXPECT_NE(out.find("unknown parameter"), std::string::npos) << out;
}

} // namespace
