/*
 * Locates the user manual relative to the file this code was loaded from and turns its location
 * into a percent-encoded file URL. ThisModulePath asks dladdr which file holds one of its own
 * functions. ManualAddressFor then picks the bundle or flat location, makes the path absolute and
 * confirms that a regular file is there. Any failure along the way gives an empty result.
 */
#include "editor/manual_address.h"

#include <dlfcn.h>

#include <system_error>

namespace tes {

namespace {

// These are the unreserved characters of RFC 3986, which appear in a URL as they are.
bool IsUnreserved(unsigned char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

} // namespace

std::filesystem::path ManualPathFor(const std::filesystem::path& modulePath) {
  const std::filesystem::path folder = modulePath.parent_path();
  const std::filesystem::path contents = folder.parent_path();
  // For example, /x/Orvane.vst3/Contents/x86_64-linux/Orvane.so maps to
  // /x/Orvane.vst3/Contents/Resources/manual.html.
  if (folder.filename() == "x86_64-linux" && contents.filename() == "Contents")
    return contents / "Resources" / kBundledManualName;
  return folder / kVst2ManualName;
}

std::string FileUrlOf(const std::filesystem::path& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Encoding works byte by byte on the native string, so a space becomes %20 and a multibyte
  // character becomes several %XX triples.
  for (const char byte : absolutePath.string()) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsUnreserved(c) || c == '/') {
      url += byte;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

std::string ManualAddressFor(const std::filesystem::path& modulePath) {
  if (modulePath.empty())
    return {};
  std::error_code error;
  const std::filesystem::path manual = std::filesystem::absolute(ManualPathFor(modulePath), error).lexically_normal();
  // is_regular_file also reports through `error`; either failure gives an empty address.
  if (error || !std::filesystem::is_regular_file(manual, error))
    return {};
  return FileUrlOf(manual);
}

std::filesystem::path ThisModulePath() {
  Dl_info info{};
  // dladdr returns 0 when the address lies in no loaded object.
  if (::dladdr(reinterpret_cast<const void*>(&ThisModulePath), &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0')
    return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
  return error ? std::filesystem::path{} : path.lexically_normal();
}

} // namespace tes
