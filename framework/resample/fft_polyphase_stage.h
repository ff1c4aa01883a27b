#pragma once

#include <memory>
#include <vector>

#include "framework/resample/fft.h"
#include "framework/resample/kernels.h"
#include "framework/resample/partition_spectra.h"

namespace r8b::detail {

// The same rate doubling or halving as DoublingStage / HalvingStage, for long filters: each polyphase branch
// is convolved block by block through the FFT, the filter cut into partitions of one block each (uniformly
// partitioned overlap-save): short transforms that stay in the cache, the partitions' products summed in the
// frequency domain. All signals are real, so each transform of 2 x blockLength points runs as a complex one of
// half the size or carries two signals: doubling transforms its input as a real signal and brings both branch
// outputs back in one complex transform; halving takes the odd and even inputs in one complex transform and
// brings the single output back as a real signal.
// A block of `BlockLength()` inputs (doubling) or input pairs (halving) is transformed once it is complete;
// a queue primed with one block less one of silence keeps the output a fixed-delay stream, so the stage
// gives what the direct stage gives, later by that queue, whatever the split into calls.
class FftPolyphaseStage {
public:
  // The filter's partition spectra, designed once and shared by every stage built from the same taps.
  struct Filter {
    bool doubling = true;
    int filterDelay = 0; // (taps - 1) / 2
    // Partitions of one block each (bins: new inputs, or pairs, per transform); branch 0 makes the even
    // outputs when doubling and runs over the odd inputs when halving.
    PartitionSpectra spectra;
  };
  // host thread. `taps`: symmetric, odd length; doubling taps carry the interpolation gain.
  static std::shared_ptr<const Filter> Design(const std::vector<double>& taps, bool doubling);

  FftPolyphaseStage(std::shared_ptr<const Filter> filter, const Kernels& kernels, int maxInputLength);

  // audio thread. Doubling: 2 * length outputs; halving: one per completed input pair. `count` receives
  // the number; the result is valid until the next call.
  const double* Process(const double* input, int length, int& count) noexcept;
  void Clear() noexcept;
  // Filter delay plus the queue: output samples when doubling, input samples when halving.
  int Delay() const noexcept;
  int BlockLength() const noexcept { return blockLength; }

private:
  // One block of inputs (pairs): blockSamples values.
  void RunBlock(const double* block) noexcept;
  void Prime() noexcept;

  std::shared_ptr<const Filter> filter;
  const Kernels* kernels;
  bool doubling;
  int blockLength;
  int partitions;
  int blockSamples;                           // inputs per block: blockLength, or 2 x blockLength when halving
  std::shared_ptr<const FftPlan> smallPlan;   // blockLength points
  std::shared_ptr<const FftPlan> largePlan;   // 2 x blockLength points
  std::vector<double> blockInput;             // the block being filled
  int fill = 0;                               // its samples so far
  std::vector<double> windowRe, windowIm;     // the previous block, then the current one, as the transform reads them
  std::vector<double> spectrumRe, spectrumIm; // a transform's output (one value more for the wrap-around)
  std::vector<double> workRe, workIm;
  std::vector<double> outputRe, outputIm; // an inverse transform's output
  std::vector<double> ring[4]; // the latest `partitions` blocks' packed spectra: re and im of one or two signals
  int newest = 0;              // ring slot of the latest block
  std::vector<double> sumRe[2], sumIm[2]; // the partitions' products, per output
  std::vector<double> queue;              // outputs not yet handed out
  int queued = 0;
  int handedOut = 0; // outputs of the last call, dropped at the next
  int oddInput = 0;  // halving: 1 while an input waits for its pair's second
};

} // namespace r8b::detail
