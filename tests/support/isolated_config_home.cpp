// Every plug-in a test builds reads the user's defaults file. Linked into every test executable, this points
// XDG_CONFIG_HOME at an empty folder of its own for the whole run, so results never depend on the user's file.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class IsolatedConfigHome final : public ::testing::Environment {
public:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("orvane-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

private:
  std::filesystem::path folder;
};

const ::testing::Environment* const kIsolatedConfigHome = ::testing::AddGlobalTestEnvironment(new IsolatedConfigHome);

} // namespace
