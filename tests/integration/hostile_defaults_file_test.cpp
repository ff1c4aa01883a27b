// The defaults file is read while a module's creation lock is held: whatever sits at its place (a FIFO that no
// one writes, a folder, a file far larger than any defaults file) must neither block nor slow creation, and
// the new instance starts from the built-in defaults. Both modules, as hosts load them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostile_host.h"
#include "orvane_bundle.h"
#include "tools/host/loader/vst2_module.h"
#include "tools/host/loader/vst2_plugin.h"
#include "tools/host/loader/vst3_module.h"
#include "tools/host/loader/vst3_plugin.h"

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
  bool fifo;
};

const Hazard kHazards[] = {
    {"a FIFO nobody writes", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true},
    {"a link to a FIFO",
     [](const fs::path& file) {
       const fs::path fifo = file.parent_path() / "elsewhere";
       ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
       fs::create_symlink(fifo, file);
     },
     true},
    {"a folder", [](const fs::path& file) { fs::create_directory(file); }, false},
    {"a document behind 100 KiB of blanks",
     [](const fs::path& file) { WriteText(file, std::string(std::size_t{100} * 1024, ' ') + kStoredDefaults); }, false},
};

// Stands by a FIFO while plug-ins are made. Whoever opens it for reading waits there for a writer: the watch
// notices (a writer's non-blocking open succeeds only while a reader has it open), notes it and lets the
// reader go on to an empty file, so that such a module fails the test instead of hanging it.
class FifoWatch {
public:
  explicit FifoWatch(fs::path fifo) : path(std::move(fifo)), watcher([this] { Watch(); }) {}
  ~FifoWatch() {
    stop.store(true, std::memory_order_release);
    watcher.join();
  }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  bool ReaderCame() const noexcept { return readerCame.load(std::memory_order_acquire); }

private:
  void Watch() {
    while (!stop.load(std::memory_order_acquire)) {
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) {
        readerCame.store(true, std::memory_order_release);
        ::close(writer);
      }
      std::this_thread::yield();
    }
  }

  fs::path path;
  std::atomic<bool> stop{false};
  std::atomic<bool> readerCame{false};
  std::thread watcher;
};

// The state a new instance of the module starts with.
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
    std::optional<FifoWatch> watch;
    if (hazard.fifo) {
      watch.emplace(home.DefaultsFile());
    }
    EXPECT_EQ(stateOfNewInstance(), builtIn);
    if (watch) {
      EXPECT_FALSE(watch->ReaderCame()) << "the FIFO was opened for reading, which waits for a writer";
    }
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
