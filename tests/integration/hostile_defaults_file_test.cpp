// The defaults file is read while a module's creation lock is held: whatever sits at its place (a FIFO that no
// one writes, a folder, a file far larger than any defaults file) must neither block nor slow creation, and
// the new instance starts from the built-in defaults. Both modules, as hosts load them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostile_host.h"
#include "orvane_bundle.h"
#include "tools/host/vst2_module.h"
#include "tools/host/vst2_plugin.h"
#include "tools/host/vst3_module.h"
#include "tools/host/vst3_plugin.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

// A stored defaults file with theme 6 and "Hal:preserve" at 80: a new instance that reads it differs from one
// that starts from the built-in defaults.
const std::string kStoredDefaults =
    R"({"automation": {"Hal:preserve": 80.0, "Hal:saturate": 30.0, "compensate": 0.0, "drive": 0.0,)"
    R"( "normalize": -1.0, "threshold": -1.0}, "settings": {"active_limiter_model": 0, "scale_selection": 2,)"
    R"( "theme_selection": 6}, "version": 65537})";

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

struct Hazard {
  const char* what;
  std::function<void(const fs::path& file)> make;
};

const Hazard kHazards[] = {
    {"a FIFO nobody writes", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"a link to a FIFO",
     [](const fs::path& file) {
       const fs::path fifo = file.parent_path() / "elsewhere";
       ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
       fs::create_symlink(fifo, file);
     }},
    {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
    {"a document behind 100 KiB of blanks",
     [](const fs::path& file) { WriteText(file, std::string(100 * 1024, ' ') + kStoredDefaults); }},
};

// The state a new instance of the module starts with, made while `prepare` has set up the defaults file.
using StateOfNewInstance = std::function<std::vector<std::uint8_t>()>;

void CheckHazards(const StateOfNewInstance& stateOfNewInstance) {
  std::vector<std::uint8_t> builtIn;
  {
    const PrivateConfigHome home("none");
    builtIn = stateOfNewInstance();
  }
  {
    const PrivateConfigHome home("stored");
    WriteText(home.DefaultsFile(), kStoredDefaults);
    EXPECT_NE(stateOfNewInstance(), builtIn) << "a stored defaults file is read";
  }
  for (const Hazard& hazard : kHazards) {
    SCOPED_TRACE(hazard.what);
    const PrivateConfigHome home("hazard");
    hazard.make(home.DefaultsFile());
    EXPECT_EQ(stateOfNewInstance(), builtIn);
  }
}

TEST(HostileDefaultsFile, Vst3InstancesStartFromTheBuiltInDefaults) {
  host::Vst3Module module(OrvaneModulePath());
  const host::Vst3ClassInfo orvane = module.FirstAudioModuleClass();
  CheckHazards([&] { return host::Vst3Plugin(module, orvane).SaveState(); });
}

TEST(HostileDefaultsFile, Vst2EffectsStartFromTheBuiltInDefaults) {
  host::Vst2Module module(ORVANE_VST2_MODULE);
  CheckHazards([&] { return host::Vst2Plugin(module).SaveState(); });
}

} // namespace
} // namespace orvane::test
