#pragma once
// Every file under a folder with a fingerprint of its bytes, to show that a run changed nothing it should
// not have.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace orvane::test {

// Relative path -> mode, size and a 64-bit FNV-1a hash of the bytes for regular files; -> a marker for
// everything else (folders, links, pipes), which are never opened.
using FileSnapshot = std::map<std::string, std::string>;

inline std::string FileFingerprint(const std::filesystem::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  std::uint64_t hash = 0xcbf29ce484222325u;
  std::ifstream in(path, std::ios::binary);
  char buffer[65536];
  while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3u;
  }
  return "mode " + std::to_string(status.st_mode & 07777) + " size " + std::to_string(status.st_size) + " hash " +
         std::to_string(hash);
}

inline FileSnapshot TakeSnapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  FileSnapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Lexically: fs::relative would follow a link to the name of the file it leads to.
    const std::string name = entry.path().lexically_relative(folder).string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_regular_file(status))
      snapshot[name] = FileFingerprint(entry.path());
    else if (fs::is_symlink(status))
      snapshot[name] = "link to " + fs::read_symlink(entry.path()).string();
    else
      snapshot[name] = "type " + std::to_string(static_cast<int>(status.type()));
  }
  return snapshot;
}

// The names in `after` that differ from `before`, or are new or gone, one a line.
inline std::string SnapshotChanges(const FileSnapshot& before, const FileSnapshot& after) {
  std::string changes;
  for (const auto& [name, content] : before) {
    const auto found = after.find(name);
    if (found == after.end())
      changes += "gone: " + name + "\n";
    else if (found->second != content)
      changes += "changed: " + name + "\n";
  }
  for (const auto& [name, content] : after) {
    if (before.count(name) == 0)
      changes += "new: " + name + "\n";
  }
  return changes;
}

} // namespace orvane::test
