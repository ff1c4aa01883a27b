#include "plugin/default_settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "plugin/settings_document.h"

namespace tes {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProductFolder = "Tessaro/Orvane";
constexpr std::string_view kFileName = "Default.json";

// An environment variable that names an absolute folder, or an empty path.
fs::path AbsoluteFolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return {};
  }
  fs::path folder(value);
  return folder.is_absolute() ? folder : fs::path();
}

fs::path ConfigFolder() {
  if (fs::path folder = AbsoluteFolderFromEnvironment("XDG_CONFIG_HOME"); !folder.empty()) {
    return folder;
  }
  if (fs::path home = AbsoluteFolderFromEnvironment("HOME"); !home.empty()) {
    return home / ".config";
  }
  throw std::runtime_error("no folder for the defaults file: HOME is not set");
}

// A name no other store is using at the same moment, in the target's folder, so that the rename stays within
// one file system.
fs::path TemporarySibling(const fs::path& target) {
  std::random_device source;
  std::uniform_int_distribution<std::uint32_t> digits;
  return target.parent_path() /
         (target.filename().string() + ".tmp-" + std::to_string(digits(source)) + std::to_string(digits(source)));
}

// Removes the temporary file unless the rename took it over.
class TemporaryFile {
public:
  explicit TemporaryFile(fs::path path) : path(std::move(path)) {}
  ~TemporaryFile() {
    if (!committed) {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const fs::path& Path() const noexcept { return path; }
  void MoveOver(const fs::path& target) {
    fs::rename(path, target);
    committed = true;
  }

private:
  fs::path path;
  bool committed = false;
};

void ReplaceFileContents(const fs::path& target, const std::string& text) {
  TemporaryFile temporary(TemporarySibling(target));
  {
    std::ofstream stream(temporary.Path(), std::ios::out | std::ios::trunc);
    if (stream.fail()) {
      throw std::runtime_error("could not open file...");
    }
    stream << text;
    stream.flush();
    stream.close();
    if (stream.fail()) {
      throw std::runtime_error("could not write file...");
    }
  }
  temporary.MoveOver(target);
}

} // namespace

std::string DefaultSettingsPath() { return (ConfigFolder() / kProductFolder / kFileName).string(); }

nlohmann::json ReadDefaultSettings() {
  std::ifstream stream(DefaultSettingsPath());
  if (stream.fail()) {
    throw std::runtime_error("could not open file...");
  }
  return nlohmann::json::parse(stream);
}

void WriteDefaultSettings(const PluginSettings& settings, const nlohmann::json& automation) {
  // The whole text exists before the file system is touched.
  SettingsDocument document = SettingsToJson(settings, automation);
  document.erase("internal");
  const std::string text = document.dump(2);

  const fs::path target(DefaultSettingsPath());
  fs::create_directories(target.parent_path());
  ReplaceFileContents(target, text);
}

} // namespace tes
