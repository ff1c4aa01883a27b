#pragma once
// Where the built plug-in is, and small helpers shared by the integration tests.

#include <filesystem>

namespace orvane::test {

inline std::filesystem::path OrvaneModulePath() { return ORVANE_VST3_MODULE; }
// Orvane.vst3, three levels above the shared object (Contents/x86_64-linux/Orvane.so).
inline std::filesystem::path OrvaneBundlePath() { return OrvaneModulePath().parent_path().parent_path().parent_path(); }

} // namespace orvane::test
