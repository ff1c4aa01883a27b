#pragma once

#include <memory>
#include <vector>

#include "framework/resample/fft.h"
#include "framework/resample/kernels.h"
#include "framework/resample/partition_spectra.h"

namespace r8b::detail {

// The rate doubling or halving of DoublingStage / HalvingStage with the same output and the same delay, for
// branches of a few hundred taps on processors whose direct filter is slow (16 vector registers): each
// branch's first block of taps runs directly, the rest through the FFT in partitions of one block. That rest
// reaches an output only through inputs of earlier blocks, so it is ready, transformed and back, when the
// block starts: no block of latency, unlike FftPolyphaseStage.
class HybridPolyphaseStage {
public:
  static constexpr int kMaxPartitions = 32;

  struct Filter {
    bool doubling = true;
    int filterDelay = 0;         // (taps - 1) / 2
    std::vector<double> head[2]; // per branch: its first block of taps, oldest input first
    PartitionSpectra tail;       // the branches' later partitions, one block each
  };
  // host thread. `taps`: symmetric, odd length, branches longer than one block.
  static std::shared_ptr<const Filter> Design(const std::vector<double>& taps, bool doubling, int blockLength);

  HybridPolyphaseStage(std::shared_ptr<const Filter> filter, const Kernels& kernels, int maxInputLength);

  // audio thread, doubling: 2 * length outputs to `out` (room for two kMaxFirTile more); `input` may be
  // InputSlot().
  void Process(const double* input, int length, double* out) noexcept;
  double* InputSlot() noexcept { return history.data() + historyLength; }
  // audio thread, halving: one output per completed input pair; `output` points at them until the next call.
  int Process(const double* input, int length, const double*& output) noexcept;

  void Clear() noexcept;
  // The filter's delay: output samples when doubling, input samples when halving.
  int Delay() const noexcept { return filter->filterDelay; }

private:
  // The later partitions' part of the next block's outputs, once a block of inputs (pairs) is complete.
  // `windowRe` / `windowIm`: the last two blocks, as the forward transform takes them.
  void RunBlock(const double* windowRe, const double* windowIm) noexcept;
  void Take(double sample, int& pairs) noexcept;

  std::shared_ptr<const Filter> filter;
  const Kernels* kernels;
  bool doubling;
  int blockLength;
  int partitions;
  int historyLength; // two blocks less one: the direct part's window, and the transform's two blocks
  std::shared_ptr<const FftPlan> smallPlan; // blockLength points
  std::shared_ptr<const FftPlan> largePlan; // 2 x blockLength points
  int fill = 0;                             // inputs (pairs) of the current block so far
  // Doubling: the inputs; halving: the odd inputs. History, then this call's, then padding.
  std::vector<double> history;
  std::vector<double> evenHistory; // halving: the even inputs, the same way
  double pending = 0.0;            // halving: an even input whose odd partner has not arrived
  bool hasPending = false;
  std::vector<double> windowRe, windowIm; // doubling: the two blocks as bins complex values
  std::vector<double> spectrumRe, spectrumIm, workRe, workIm, outputRe, outputIm;
  std::vector<double> ring[4]; // the latest `partitions` blocks' packed spectra: re and im of one or two signals
  int newest = 0;
  std::vector<double> sumRe[2], sumIm[2];
  std::vector<double> tail;   // the later partitions' part of the current block's outputs
  std::vector<double> output; // halving: this call's outputs
};

} // namespace r8b::detail
