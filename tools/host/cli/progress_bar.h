#pragma once
// A one-line progress bar on stderr, drawn only when stderr is a terminal.

#include <cstdio>

namespace orvane::host {

class ProgressBar {
public:
  explicit ProgressBar(std::FILE* stream = stderr);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(double fraction) noexcept;

private:
  std::FILE* stream_;
  bool enabled_;
  int lastPercent_ = -1;
};

} // namespace orvane::host
