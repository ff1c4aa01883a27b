#pragma once
// Small helpers for tests that run orvane-host through the shell and read what it wrote.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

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

// Runs `command` through the shell, what it prints going to `log`; its exit status (-1 when it did not
// exit), and what it printed in `output`.
inline int RunLogged(const std::string& command, const std::filesystem::path& log, std::string* output = nullptr) {
  const int status = std::system((command + " > " + Quote(log.string()) + " 2>&1").c_str());
  if (output)
    *output = ReadText(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace orvane::test
