/*
 * Maps common errno values to plain advice for users, grouping codes that call for the same
 * remedy, such as EACCES with EPERM and EMFILE with ENFILE.
 */
#include "tools/host/cli/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace orvane::host {

std::string DescribeSystemError(int error) {
  switch (error) {
  case ENOENT:
    return "no such file or folder (check the path)";
  case ENOTDIR:
    return "a part of the path is not a folder (check the path)";
  case EACCES:
  case EPERM:
    return "permission denied (check the permissions of the file and its folder)";
  case EROFS:
    return "the file system is read-only (choose another folder)";
  // ReplacingFile::WriteAll reports a write of zero bytes as ENOSPC, so that case also reads as a
  // full disk.
  case ENOSPC:
    return "the disk is full (free some space or choose another folder)";
  case EDQUOT:
    return "the disk quota is used up (free some space or choose another folder)";
  case EFBIG:
    return "the file would grow beyond the size allowed here (choose another folder or lift the file size limit)";
  case EISDIR:
    return "it is a folder (give the path of a file)";
  case EIO:
    return "the device failed to read or write (check the disk)";
  case ENAMETOOLONG:
    return "the path is too long (choose a shorter one)";
  case ELOOP:
    return "the path has too many symbolic links (check the path)";
  case EMFILE:
  case ENFILE:
    return "too many files are open (close some programs and try again)";
  case ENOMEM:
    return "out of memory (close some programs and try again)";
  default:
    // Any other code falls back to its number plus the C library's strerror text, so the exact
    // cause still reaches the user.
    return "the system refused with error " + std::to_string(error) + ", " + std::strerror(error);
  }
}

} // namespace orvane::host
