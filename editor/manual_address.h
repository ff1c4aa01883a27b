#pragma once
// Where the user manual shipped with the module lies, as the local address the About page's link opens.

#include <filesystem>
#include <string>

namespace tes {

// The VST3 bundle carries the manual among its resources; the VST2 plug-in has it beside its file.
inline constexpr char kBundledManualName[] = "manual.html";
inline constexpr char kVst2ManualName[] = "Orvane-manual.html";

// The manual's place for a module file: <bundle>/Contents/Resources/manual.html when the module lies in a
// bundle's <bundle>/Contents/x86_64-linux folder, else Orvane-manual.html in the module's folder.
std::filesystem::path ManualPathFor(const std::filesystem::path& modulePath);

// "file://" and the absolute path, every byte but unreserved characters and "/" percent-encoded.
std::string FileUrlOf(const std::filesystem::path& absolutePath);

// The file address of the manual beside `modulePath`, or "" when there is no such regular file: the link
// then opens nothing rather than a page that does not exist.
std::string ManualAddressFor(const std::filesystem::path& modulePath);

// The file this code was loaded from (the plug-in module, or the program it is linked into), made
// absolute; empty when the loader cannot tell.
std::filesystem::path ThisModulePath();

} // namespace tes
