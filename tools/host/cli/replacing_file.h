#pragma once
// A file that takes the place of `path` only once it is complete. The bytes go to a temporary file in the
// same folder; Finish flushes it to the disk and closes it, Commit renames it over `path`. Until Commit,
// and whatever fails on the way, `path` keeps what it held: the destructor removes an uncommitted temporary.
// A symbolic link at `path` keeps pointing at the new content; a file that existed keeps its permissions.

#include <cstddef>
#include <filesystem>
#include <string>

#include "tools/host/cli/file_handles.h"

namespace orvane::host {

class ReplacingFile {
public:
  // Creates the temporary. Throws HostError naming `path` when its folder is missing or not writable, or
  // when `path` is a folder, a device or another file that is not a regular one, or read-only.
  explicit ReplacingFile(const std::filesystem::path& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The path as the user named it.
  const std::filesystem::path& Path() const noexcept { return path_; }
  // The temporary's descriptor, open for writing (and reading) until Finish.
  int FileDescriptor() const noexcept { return descriptor_.Get(); }

  // Writes all of `bytes` at the current position. False after a failure, which the file keeps (the first
  // one counts) and which Finish reports. For callbacks that must not throw.
  bool WriteAll(const void* bytes, std::size_t size) noexcept;
  // Records a failure found by whoever writes through FileDescriptor() (the first one counts).
  void NoteFailure(int error) noexcept;
  // Flushes the temporary to the disk and closes it. Throws HostError for any failure so far.
  void Finish();
  // Renames the finished temporary over `path`. Throws HostError.
  void Commit();

  // The one-line message for `error` ("PATH: cannot write: the disk is full (...); PATH was left as it was").
  std::string FailureMessage(const std::string& what) const;

private:
  [[noreturn]] void Fail(int error) const;

  std::filesystem::path path_;
  std::filesystem::path target_; // path_ with its symbolic links resolved: what the rename replaces
  std::filesystem::path temporary_;
  bool existed_ = false;
  Descriptor descriptor_;
  int failure_ = 0;
  bool committed_ = false;
};

} // namespace orvane::host
