/*
 * Draws a 40-cell bar and percentage in place with a carriage return, only on a terminal and only
 * when the whole percent changes; the destructor ends the line once anything was drawn.
 */
#include "tools/host/cli/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace orvane::host {

ProgressBar::ProgressBar(std::FILE* stream) : stream_(stream), enabled_(isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar() {
  if (enabled_ && lastPercent_ >= 0)
    std::fputc('\n', stream_);
}

void ProgressBar::Update(double fraction) noexcept {
  if (!enabled_)
    return;
  const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
  if (percent == lastPercent_)
    return;
  lastPercent_ = percent;
  constexpr int kWidth = 40;
  // At 57 percent, 57 * 40 / 100 fills 22 cells.
  const int filled = percent * kWidth / 100;
  char bar[kWidth + 1];
  std::fill(bar, bar + filled, '#');
  std::fill(bar + filled, bar + kWidth, '.');
  bar[kWidth] = '\0';
  std::fprintf(stream_, "\r[%s] %3d%%", bar, percent);
  std::fflush(stream_);
}

} // namespace orvane::host
