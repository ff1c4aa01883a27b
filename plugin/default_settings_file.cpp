#include "plugin/default_settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Closes the descriptor when the read ends, also on an error.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) noexcept : fd(fd) {}
  ~FileDescriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const noexcept { return fd; }

private:
  int fd;
};

bool IsReadableSize(const struct stat& status) noexcept {
  return S_ISREG(status.st_mode) && status.st_size >= 0 &&
         static_cast<std::uintmax_t>(status.st_size) <= kMaxDefaultSettingsBytes;
}

// Runs under the plug-in's creation lock, so it must never wait: a FIFO, a device or a socket at the path is
// refused without being read (opening one for reading could block until a writer comes), and so is a regular
// file larger than any defaults file, which would only cost time and memory.
std::string ReadSmallRegularFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw std::runtime_error("could not open file...");
  }
  if (!IsReadableSize(status)) {
    throw std::runtime_error("file too large...");
  }
  // Non-blocking, in case something else took the path's place since the check.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw std::runtime_error("could not open file...");
  }
  if (!IsReadableSize(status)) {
    throw std::runtime_error("file too large...");
  }
  // One byte more than the limit tells a file that grew since the check.
  std::string text(kMaxDefaultSettingsBytes + 1, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = ::read(file.Get(), text.data() + length, text.size() - length);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error("could not read file...");
    }
    length += static_cast<std::size_t>(got);
  }
  if (length > kMaxDefaultSettingsBytes) {
    throw std::runtime_error("file too large...");
  }
  text.resize(length);
  return text;
}

} // namespace

std::string DefaultSettingsPath() { return (ConfigFolder() / kProductFolder / kFileName).string(); }

nlohmann::json ReadDefaultSettings() { return nlohmann::json::parse(ReadSmallRegularFile(DefaultSettingsPath())); }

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
