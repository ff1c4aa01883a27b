#pragma once

#include <vector>

#include "framework/resample/fft.h"

namespace r8b::detail {

// The same rate doubling or halving as DoublingStage / HalvingStage, for long filters: each polyphase branch
// is convolved block by block through the FFT, the filter cut into partitions of one block each (uniformly
// partitioned overlap-save): short transforms that stay in the cache, the partitions' products summed in the
// frequency domain. Both branches share one transform each way: doubling packs the two branch outputs as the
// real and imaginary part of one inverse transform, halving packs the odd and even inputs into one forward
// transform.
// A block of `BlockLength()` inputs (doubling) or input pairs (halving) is transformed once it is complete;
// a queue primed with one block less one of silence keeps the output a fixed-delay stream, so the stage
// gives exactly what the direct stage gives, later by that queue, whatever the split into calls.
class FftPolyphaseStage {
public:
  // `taps`: symmetric, odd length; doubling taps carry the interpolation gain.
  FftPolyphaseStage(const std::vector<double>& taps, bool doubling, int maxInputLength);

  // audio thread. Doubling: 2 * length outputs; halving: one per completed input pair. `count` receives
  // the number; the result is valid until the next call.
  const double* Process(const double* input, int length, int& count) noexcept;
  void Clear() noexcept;
  // Filter delay plus the queue: output samples when doubling, input samples when halving.
  int Delay() const noexcept;
  int BlockLength() const noexcept { return blockLength; }

private:
  void Take(double oddOrOnly, double even) noexcept;
  void RunBlock() noexcept;
  void Prime() noexcept;

  bool doubling;
  int filterDelay; // the filter's own delay, (taps - 1) / 2
  int blockLength; // new inputs (or pairs) per transform, and taps per partition
  int partitions;  // partitions per branch
  Fft fft;         // 2 x blockLength points
  // Per partition p, at p x size: doubling a = (G0 + i G1) / size; halving a = (Bo - i Be) / (2 size),
  // b = (Bo + i Be) / (2 size), where G0 / Bo is branch 0's partition spectrum and G1 / Be branch 1's.
  std::vector<double> aRe, aIm, bRe, bIm;
  std::vector<double> historyRe, historyIm; // the previous block, then the block being filled
  std::vector<double> inputRe, inputIm;     // spectra of the latest `partitions` blocks, a ring
  int newest = 0;                           // ring slot of the latest block's spectrum
  std::vector<double> spectrumRe, spectrumIm;
  int fill = 0;         // samples (pairs) of the current block so far
  double pending = 0.0; // halving: an even input waiting for its odd partner
  bool hasPending = false;
  std::vector<double> queue; // outputs not yet handed out
  int queued = 0;
  int handedOut = 0; // outputs of the last call, dropped at the next
};

} // namespace r8b::detail
