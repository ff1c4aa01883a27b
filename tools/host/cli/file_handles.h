#pragma once
// Owners of the handles the host's files live in: a file descriptor and a libsndfile handle.

#include <sndfile.h>
#include <unistd.h>

#include <memory>

namespace orvane::host {

class Descriptor {
public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) noexcept : descriptor_(descriptor) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // Takes ownership of `descriptor`, closing the one held before.
  void Adopt(int descriptor) noexcept {
    Reset();
    descriptor_ = descriptor;
  }
  int Get() const noexcept { return descriptor_; }
  bool Valid() const noexcept { return descriptor_ >= 0; }
  // Gives the descriptor up to the caller, who closes it.
  int Release() noexcept {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }
  void Reset() noexcept {
    if (descriptor_ >= 0)
      ::close(descriptor_);
    descriptor_ = -1;
  }

private:
  int descriptor_ = -1;
};

struct SndfileCloser {
  void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

} // namespace orvane::host
