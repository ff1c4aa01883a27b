// The plug-in reads the user's defaults file when it is constructed: every integration test runs against
// an empty configuration folder of its own instead (orvane-host child processes inherit it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class IsolatedConfiguration : public ::testing::Environment {
public:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("orvane_integration_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

private:
  std::filesystem::path folder;
};

[[maybe_unused]] ::testing::Environment* const kIsolated =
    ::testing::AddGlobalTestEnvironment(new IsolatedConfiguration);

} // namespace
