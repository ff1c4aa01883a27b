#include "tools/host/cli/same_file.h"

#include <sys/stat.h>

#include <optional>

namespace orvane::host {

namespace fs = std::filesystem;

namespace {

// Where a path that does not exist yet leads. Absolute first: weakly_canonical gives back a relative path
// with no existing part as it was.
std::optional<fs::path> PlaceOf(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error)
    return std::nullopt;
  fs::path place = fs::weakly_canonical(absolute, error);
  if (error)
    return std::nullopt;
  return place;
}

} // namespace

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = ::stat(a.c_str(), &first) == 0;
  const bool secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (firstExists || secondExists)
    return false;
  const auto placeOfA = PlaceOf(a);
  return placeOfA && placeOfA == PlaceOf(b);
}

} // namespace orvane::host
