#pragma once
// Small helpers for tests that run orvane-host through the shell and read what it wrote.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane::test {

// `text` as one single-quoted shell word.
inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace orvane::test
