#include "tools/host/cli/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

#include "tools/host/cli/system_error_text.h"
#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace fs = std::filesystem;

namespace {

// The longest file name the folder's file system takes.
std::size_t LongestNameIn(const fs::path& folder) noexcept {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// A hidden name beside the target that no other run picks: ".out.wav.orvane-k3Xq9a". A target name too long
// for that is cut short in it (at a character's start), so that any name the file system takes works.
std::string TemporaryName(const fs::path& target, std::size_t longestName, std::mt19937& random) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static constexpr std::string_view kMark = ".orvane-";
  constexpr std::size_t kRandomLetters = 6;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kLetters) - 2);
  std::string base = target.filename().string();
  const std::size_t room =
      longestName > 1 + kMark.size() + kRandomLetters + 1 ? longestName - 1 - kMark.size() - kRandomLetters : 1;
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
      --cut; // not inside a UTF-8 sequence
    base.resize(cut);
  }
  std::string name = "." + base + std::string(kMark);
  for (std::size_t i = 0; i < kRandomLetters; ++i)
    name += kLetters[pick(random)];
  return name;
}

} // namespace

ReplacingFile::ReplacingFile(const fs::path& path) : path_(path) {
  const std::string name = path.string();
  if (!path.has_filename())
    throw HostError(name + ": names a folder, not a file (give a file name)");
  std::error_code ignored;
  target_ = fs::weakly_canonical(path, ignored);
  if (target_.empty())
    target_ = path;

  mode_t mode = 0666; // narrowed by the umask, as for any new file
  uid_t owner = 0;
  gid_t group = 0;
  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode))
      throw HostError(name + ": is a folder (give the path of a file)");
    if (!S_ISREG(status.st_mode))
      throw HostError(name + ": is a device or a pipe, not a regular file (give the path of a file)");
    if (::access(target_.c_str(), W_OK) != 0)
      throw HostError(name + ": is read-only (make it writable or choose another file)");
    existed_ = true;
    mode = status.st_mode & 07777;
    owner = status.st_uid;
    group = status.st_gid;
  }

  fs::path folder = target_.parent_path();
  if (folder.empty())
    folder = ".";
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) {
    const int error = errno;
    if (error == ENOENT)
      throw HostError(name + ": the folder " + folder.string() + " does not exist (create it or choose another)");
    throw HostError(name + ": cannot use the folder " + folder.string() + ": " + DescribeSystemError(error));
  }
  if (!S_ISDIR(folderStatus.st_mode))
    throw HostError(name + ": " + folder.string() + " is not a folder (check the path)");

  std::mt19937 random(std::random_device{}());
  const std::size_t longestName = LongestNameIn(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = folder / TemporaryName(target_, longestName, random);
    const int descriptor = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      descriptor_.Adopt(descriptor);
      break;
    }
    if (errno != EEXIST)
      break;
  }
  if (!descriptor_.Valid())
    throw HostError(name + ": cannot create a file in " + folder.string() + ": " + DescribeSystemError(errno));
  // A file that existed keeps its owner where we may give it (root may) and its mode, which the umask may
  // have narrowed. The owner goes first: a change of owner clears set-id bits.
  if (existed_) {
    if (::fchown(descriptor_.Get(), owner, group) != 0) {
      // Not ours to give: the file becomes ours, as any new file would.
    }
    ::fchmod(descriptor_.Get(), mode);
  }
}

ReplacingFile::~ReplacingFile() {
  descriptor_.Reset();
  if (!committed_ && !temporary_.empty())
    ::unlink(temporary_.c_str());
}

bool ReplacingFile::WriteAll(const void* bytes, std::size_t size) noexcept {
  if (failure_ != 0 || !descriptor_.Valid()) {
    NoteFailure(EBADF);
    return false;
  }
  const auto* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(descriptor_.Get(), next, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      NoteFailure(written < 0 ? errno : ENOSPC);
      return false;
    }
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void ReplacingFile::NoteFailure(int error) noexcept {
  if (failure_ == 0)
    failure_ = error != 0 ? error : EIO;
}

void ReplacingFile::Finish() {
  if (failure_ != 0)
    Fail(failure_);
  if (!descriptor_.Valid())
    return;
  // A full disk may only show here, when the system writes out what it buffered.
  int error = ::fsync(descriptor_.Get()) != 0 ? errno : 0;
  if (::close(descriptor_.Release()) != 0 && error == 0)
    error = errno;
  if (error != 0) {
    NoteFailure(error);
    Fail(error);
  }
}

void ReplacingFile::Commit() {
  Finish();
  if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    Fail(errno);
  committed_ = true;
}

std::string ReplacingFile::FailureMessage(const std::string& what) const {
  const std::string name = path_.string();
  return name + ": " + what + "; " + (existed_ ? name + " was left as it was" : "no file was made");
}

void ReplacingFile::Fail(int error) const {
  throw HostError(FailureMessage("cannot write: " + DescribeSystemError(error)));
}

} // namespace orvane::host
