/*
 * Reads a plug-in state file whole, refusing anything but a regular file and anything over the
 * cap, both before and during the read. The file is opened without blocking and checked with
 * fstat. It is then read into a buffer sized from st_size plus one byte. That buffer grows to at
 * most one byte past the cap, so growth beyond the cap is caught.
 */
#include "tools/host/cli/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "tools/host/cli/file_handles.h"
#include "tools/host/cli/system_error_text.h"
#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace {

constexpr const char* kAdvice = " (give a file saved with --save-state)";
constexpr std::uintmax_t kMebibyte = std::uintmax_t{1024} * 1024;

} // namespace

std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Non-blocking, so that opening a pipe with no writer returns at once, to be refused below.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid())
    throw HostError(name + ": cannot read the state file: " + DescribeSystemError(errno));
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0)
    throw HostError(name + ": cannot read the state file: " + DescribeSystemError(errno));
  if (S_ISDIR(status.st_mode))
    throw HostError(name + ": is a folder, not a state file" + kAdvice);
  if (!S_ISREG(status.st_mode))
    throw HostError(name + ": is a device or a pipe, not a state file" + kAdvice);
  const std::string tooLarge = name + ": is larger than " + std::to_string(kMaxStateFileBytes / kMebibyte) +
                               " MiB, too large for a state file" + kAdvice;
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxStateFileBytes)
    throw HostError(tooLarge);

  // The file may still grow while it is read: never take more than the cap.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t size = 0;
  for (;;) {
    // Thanks to the spare byte, a file that did not grow ends with a read of 0 before the buffer
    // fills. A full buffer means more data may follow, so the buffer grows.
    if (size == bytes.size()) {
      if (bytes.size() > kMaxStateFileBytes)
        throw HostError(tooLarge);
      // Doubling stops at the cap plus one: a 10 MiB file grows to 16 MiB + 1, and any byte
      // landing in that last slot makes the file too large.
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxStateFileBytes + 1));
    }
    const ssize_t got = ::read(file.Get(), bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw HostError(name + ": cannot read the state file: " + DescribeSystemError(errno));
    if (got == 0)
      break;
    size += static_cast<std::size_t>(got);
  }
  if (size > kMaxStateFileBytes)
    throw HostError(tooLarge);
  bytes.resize(size);
  return bytes;
}

} // namespace orvane::host
