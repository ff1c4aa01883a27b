/*
 * Tells whether two paths name the same file: when both exist they compare by device and inode,
 * and when both are missing by their weakly canonical forms.
 */
#include "tools/host/same_file.h"

#include <sys/stat.h>

namespace orvane::host {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = ::stat(a.c_str(), &first) == 0;
  const bool secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // One existing and one missing path are never the same file.
  if (firstExists || secondExists)
    return false;
  std::error_code errorA, errorB;
  const auto placeOfA = std::filesystem::weakly_canonical(a, errorA);
  const auto placeOfB = std::filesystem::weakly_canonical(b, errorB);
  return !errorA && !errorB && placeOfA == placeOfB;
}

} // namespace orvane::host
