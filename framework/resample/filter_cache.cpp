#include "framework/resample/filter_cache.h"

#include <algorithm>
#include <mutex>

#include "framework/resample/fir_design.h"

namespace r8b::detail {
namespace {

// From this many taps per polyphase branch on, the sharp stage convolves through the FFT: several times
// cheaper there, for extra latency of one partition (about a sixth of a branch).
constexpr std::size_t kFftBranchTaps = 1024;
// Direct stages from this many taps per branch on can run their later taps through the FFT, in blocks of
// kHybridBlock, at no extra latency (the fewest any kernel's hybridSharpBranchTaps asks for).
constexpr std::size_t kHybridBranchTaps = 96;
constexpr int kHybridBlock = 32;
// Sets kept alive after their last resampler is gone: the two directions of a few host rates.
constexpr std::size_t kKeptSets = 16;

struct Key {
  int factor;
  bool upsampling;
  double sharpEdge;
  double attenuationDb;
  bool operator==(const Key&) const = default;
};

std::shared_ptr<const ResamplerFilters> Design(const Key& key) {
  auto filters = std::make_shared<ResamplerFilters>();
  // Each stage's filter in fractions of its own (higher) rate; the lower rate's Nyquist frequency is a
  // quarter of the first stage's rate.
  const double gain = key.upsampling ? 2.0 : 1.0;
  for (int s = 0; (2 << s) <= key.factor; ++s) {
    const double nyquist = 0.25 / static_cast<double>(1 << s);
    if (s == 0) {
      filters->stages.push_back(design::SharpLowpass(key.sharpEdge, nyquist, key.attenuationDb, gain));
    } else {
      // Keeps all of the band below the Nyquist frequency, removes the images above rate / 2 - nyquist.
      filters->stages.push_back(design::HalfBand(nyquist, key.attenuationDb, gain));
    }
  }
  const std::size_t branch = filters->stages[0].size() / 2;
  if (branch >= kFftBranchTaps) {
    filters->longFilter = FftPolyphaseStage::Design(filters->stages[0], key.upsampling);
  } else if (branch >= kHybridBranchTaps) {
    filters->hybridFilter = HybridPolyphaseStage::Design(filters->stages[0], key.upsampling, kHybridBlock);
  }
  return filters;
}

// The cache proper: most recently used first.
class FilterCache {
public:
  std::shared_ptr<const ResamplerFilters> Get(const Key& key) {
    const std::scoped_lock lock(mutex);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.key == key; });
    std::shared_ptr<const ResamplerFilters> filters;
    if (found != entries.end()) {
      filters = found->filters;
      entries.erase(found);
    } else {
      filters = Design(key);
    }
    entries.insert(entries.begin(), Entry{key, filters});
    if (entries.size() > kKeptSets) {
      entries.pop_back();
    }
    return filters;
  }

private:
  struct Entry {
    Key key;
    std::shared_ptr<const ResamplerFilters> filters;
  };
  std::mutex mutex;
  std::vector<Entry> entries;
};

} // namespace

std::shared_ptr<const ResamplerFilters> SharedFilters(int factor, bool upsampling, double sharpEdge,
                                                      double attenuationDb) {
  static FilterCache cache;
  return cache.Get(Key{factor, upsampling, sharpEdge, attenuationDb});
}

} // namespace r8b::detail
