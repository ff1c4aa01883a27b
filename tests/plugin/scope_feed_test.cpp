#include "plugin/scope_feed.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"

namespace tes {
namespace {

StereoSample Pair(std::size_t i) { return {static_cast<double>(i), -static_cast<double>(i)}; }

// Pushes until the queue refuses; returns how many went in.
template <typename T, typename Make>
std::size_t FillUntilFull(ScopeFeed<T>& feed, Make make) {
  std::size_t pushed = 0;
  while (feed.Push(make(pushed))) {
    ++pushed;
  }
  return pushed;
}

// Collects what VisitWindow hands out.
template <typename T>
std::vector<T> Visited(const ScopeFeed<T>& feed, std::size_t first, std::size_t count) {
  std::vector<T> seen;
  const std::size_t n = feed.VisitWindow(first, count, [&seen](const T& element) { seen.push_back(element); });
  EXPECT_EQ(n, seen.size());
  return seen;
}

// Window element i, read through VisitWindow.
template <typename T>
T At(const ScopeFeed<T>& feed, std::size_t i) {
  const std::vector<T> seen = Visited(feed, i, 1);
  EXPECT_EQ(seen.size(), 1u) << i;
  return seen.empty() ? T{} : seen.front();
}

TEST(ScopeFeed, FreshFeedsReadTheirFillValue) {
  StereoScopeFeed stereo(100, {0.0, 0.0});
  MonoScopeFeed mono(100, 1.0);
  EXPECT_EQ(stereo.Drain(stereo.HistorySize(), 1), 0u);
  EXPECT_EQ(mono.Drain(mono.HistorySize(), 1), 0u);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(At(stereo, i), (StereoSample{0.0, 0.0}));
    EXPECT_EQ(At(mono, i), 1.0);
  }
  EXPECT_EQ(stereo.Pending(), 0);
  EXPECT_EQ(stereo.WindowStart(), 0u);
}

TEST(ScopeFeed, DrainTakesWholeColumnsOnly) {
  struct Case {
    std::size_t pushed, samplesPerColumn, expectedTaken;
  };
  for (const Case c : {Case{10, 4, 8}, Case{10, 1, 10}, Case{3, 4, 0}, Case{12, 3, 12}, Case{10, 0, 10}}) {
    MonoScopeFeed feed(64, 1.0);
    for (std::size_t i = 0; i < c.pushed; ++i) {
      ASSERT_TRUE(feed.Push(static_cast<double>(i)));
    }
    EXPECT_EQ(feed.Drain(2, c.samplesPerColumn), c.expectedTaken) << c.pushed << " / " << c.samplesPerColumn;
    EXPECT_EQ(feed.Pending(), static_cast<std::int64_t>(c.pushed - c.expectedTaken));
  }
}

TEST(ScopeFeed, WindowEndsWithTheNewestTakenSample) {
  MonoScopeFeed feed(64, 1.0);
  for (std::size_t i = 0; i < 10; ++i) {
    feed.Push(static_cast<double>(i));
  }
  ASSERT_EQ(feed.Drain(3, 2), 10u);
  EXPECT_EQ(feed.WindowColumns(), 3u);
  EXPECT_EQ(feed.SamplesPerColumn(), 2u);
  EXPECT_EQ(feed.WindowSamples(), 6u);
  EXPECT_EQ(feed.WindowStart(), 58u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(At(feed, i), static_cast<double>(4 + i));
  }
}

TEST(ScopeFeed, MeterDrainReadsTheNewSamplesOldestFirst) {
  StereoScopeFeed feed(1000, {0.0, 0.0});
  for (std::size_t i = 0; i < 100; ++i) {
    feed.Push(Pair(i));
  }
  const std::size_t n = feed.HistorySize();
  ASSERT_EQ(feed.Drain(n, 1), 100u);
  EXPECT_EQ(feed.WindowStart(), 0u);
  for (std::size_t i = n - 100; i < n; ++i) {
    EXPECT_EQ(At(feed, i), Pair(i - (n - 100)));
  }
  EXPECT_EQ(At(feed, n - 101), (StereoSample{0.0, 0.0}));
}

TEST(ScopeFeed, FullQueueDropsAndKeepsTheNewestInHistory) {
  // Storage comes in blocks of 32 (1000: room for 1024). 48000 is a meter feed at 48 kHz: far more blocks
  // than the queue's first block index holds, all of them usable without allocating.
  for (const std::size_t length : {std::size_t{1000}, std::size_t{48000}}) {
    SCOPED_TRACE(length);
    MonoScopeFeed feed(length, 1.0);
    test::AllocationGuard guard;
    const std::size_t pushed = FillUntilFull(feed, [](std::size_t i) { return static_cast<double>(i); });
    EXPECT_EQ(guard.Count(), 0u);
    EXPECT_GE(pushed, length);
    EXPECT_LT(pushed, length + 32);
    EXPECT_FALSE(feed.Push(-1.0));
    EXPECT_EQ(feed.Pending(), static_cast<std::int64_t>(pushed));

    EXPECT_EQ(feed.Drain(length, 1), pushed);
    EXPECT_EQ(feed.Pending(), 0);
    for (std::size_t i = 0; i < length; ++i) {
      ASSERT_EQ(At(feed, i), static_cast<double>(pushed - length + i));
    }
    // Drained storage is reused.
    EXPECT_EQ(FillUntilFull(feed, [](std::size_t i) { return static_cast<double>(i); }), pushed);
  }
}

TEST(ScopeFeed, ResizeDiscardsEverything) {
  StereoScopeFeed feed(200, {0.5, 0.5});
  for (std::size_t i = 0; i < 150; ++i) {
    feed.Push(Pair(i + 1));
  }
  feed.Drain(10, 10);
  for (std::size_t i = 0; i < 30; ++i) {
    feed.Push(Pair(i + 1));
  }
  feed.Resize(300);
  EXPECT_EQ(feed.Pending(), 0);
  EXPECT_EQ(feed.HistorySize(), 300u);
  EXPECT_EQ(feed.WindowSamples(), 100u); // the window stays until the next drain
  EXPECT_EQ(feed.Drain(300, 1), 0u);
  for (std::size_t i = 0; i < 300; ++i) {
    EXPECT_EQ(At(feed, i), (StereoSample{0.5, 0.5}));
  }
  EXPECT_GE(FillUntilFull(feed, Pair), 300u);
}

// Until its pages are in, a feed built for them on request drops every push and reads its fill value; a resize to a
// new length brings a ring that waits for its own request.
TEST(ScopeFeed, FeedOnRequestTakesSamplesOnlyOnceItsPagesAreIn) {
  StereoScopeFeed feed(200, 100, {0.5, 0.5}, Residency::kOnRequest);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(feed.Push(Pair(1)));
    const std::vector<StereoSample> block(50, Pair(2));
    EXPECT_EQ(feed.Push(block), 0u);
    EXPECT_EQ(feed.Pending(), 0);
    feed.Drain(feed.HistorySize(), 1);
    std::size_t visited = 0;
    feed.VisitWindow(0, feed.HistorySize(), [&visited](const StereoSample& element) {
      EXPECT_EQ(element, (StereoSample{0.5, 0.5}));
      ++visited;
    });
    EXPECT_EQ(visited, feed.HistorySize());

    feed.RequestResidency();
    WaitUntilZeroedPagesResident();
    EXPECT_EQ(feed.Push(block), 50u);
    feed.Drain(feed.HistorySize(), 1);
    EXPECT_EQ(At(feed, feed.HistorySize() - 1), Pair(2));
    feed.Resize(300);
  }
}

TEST(ScopeFeed, ResizeToTheSameLengthAlsoDiscardsEverything) {
  MonoScopeFeed feed(100, 1.0);
  const std::size_t room = FillUntilFull(feed, [](std::size_t i) { return static_cast<double>(i); });
  feed.Drain(10, 1);
  FillUntilFull(feed, [](std::size_t i) { return static_cast<double>(i); });
  feed.Resize(100);
  EXPECT_EQ(feed.Pending(), 0);
  EXPECT_EQ(feed.Drain(100, 1), 0u);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(At(feed, i), 1.0);
  }
  EXPECT_EQ(FillUntilFull(feed, [](std::size_t i) { return static_cast<double>(i); }), room);
}

TEST(ScopeFeed, WindowsThatDoNotFitAreClamped) {
  MonoScopeFeed feed(100, 1.0);
  feed.Drain(50, 2);
  EXPECT_EQ(feed.WindowSamples(), 100u);
  EXPECT_EQ(feed.WindowStart(), 0u);

  feed.Drain(10, 8); // an 80-sample window
  feed.Resize(20);
  feed.Push(7.0);
  EXPECT_EQ(feed.Drain(10, 1), 1u);
  EXPECT_EQ(feed.WindowStart(), 10u);
  EXPECT_EQ(At(feed, 9), 7.0);

  feed.Drain(1000, 1000);
  EXPECT_EQ(feed.WindowSamples(), 20u);
  EXPECT_EQ(feed.WindowStart(), 0u);
}

TEST(ScopeFeed, EmptyFeedIsSafe) {
  StereoScopeFeed feed(0, {0.25, 0.25});
  EXPECT_EQ(feed.HistorySize(), 0u);
  EXPECT_EQ(feed.Drain(4, 4), 0u);
  EXPECT_TRUE(Visited(feed, 0, 4).empty());
}

TEST(ScopeFeed, BlockPushQueuesLikeSinglePushes) {
  struct Case {
    std::size_t before, block;
  };
  for (const Case c : {Case{0, 50}, Case{10, 50}, Case{60, 50}, Case{0, 200}, Case{128, 5}}) {
    SCOPED_TRACE(c.before);
    MonoScopeFeed single(100, 1.0), bulk(100, 1.0);
    std::vector<double> values(c.block);
    for (std::size_t i = 0; i < c.block; ++i) {
      values[i] = static_cast<double>(i + 1);
    }
    for (std::size_t i = 0; i < c.before; ++i) {
      single.Push(-1.0);
      bulk.Push(-1.0);
    }
    std::size_t singleQueued = 0;
    for (const double v : values) {
      singleQueued += single.Push(v) ? 1 : 0;
    }
    EXPECT_EQ(bulk.Push(std::span<const double>(values)), singleQueued);
    EXPECT_EQ(bulk.Pending(), single.Pending());
    const std::size_t taken = single.Drain(100, 1);
    ASSERT_EQ(bulk.Drain(100, 1), taken);
    EXPECT_EQ(Visited(bulk, 0, 100), Visited(single, 0, 100));
  }
}

// Pushing one block into two feeds at once queues in each what its own push would: feeds of other lengths and
// rooms (so that the rings wrap at other slots), one that fills up before the other, one whose pages are not in
// yet, and feeds with other fill values (which cannot share the encoding).
TEST(ScopeFeed, PushToBothQueuesLikeAPushIntoEach) {
  struct Case {
    const char* name;
    std::size_t firstLength, firstRoom, secondLength, secondRoom, before, block;
    StereoSample secondFill;
    Residency secondResidency;
  };
  const StereoSample zero{0.0, 0.0};
  for (const Case& c : {Case{"same", 100, 100, 100, 100, 0, 50, zero, Residency::kNow},
                        Case{"wrapping apart", 100, 64, 37, 40, 30, 60, zero, Residency::kNow},
                        Case{"second fills first", 100, 200, 30, 10, 20, 90, zero, Residency::kNow},
                        Case{"first fills first", 30, 10, 100, 200, 20, 90, zero, Residency::kNow},
                        Case{"other fill", 100, 64, 37, 40, 30, 60, StereoSample{0.5, -1.0}, Residency::kNow},
                        Case{"second not in", 100, 64, 37, 40, 30, 60, zero, Residency::kOnRequest}}) {
    SCOPED_TRACE(c.name);
    StereoScopeFeed first(c.firstLength, c.firstRoom, zero),
        second(c.secondLength, c.secondRoom, c.secondFill, c.secondResidency);
    StereoScopeFeed firstAlone(c.firstLength, c.firstRoom, zero),
        secondAlone(c.secondLength, c.secondRoom, c.secondFill, c.secondResidency);
    std::vector<StereoSample> earlier(c.before), block(c.block);
    for (std::size_t i = 0; i < c.before; ++i) {
      earlier[i] = {-0.125 * static_cast<double>(i), 1.0};
    }
    for (std::size_t i = 0; i < c.block; ++i) {
      block[i] = {0.1 * static_cast<double>(i), -1e-3 * static_cast<double>(i)};
    }
    // Drained once in between, so that the history has moved round the ring before the block comes.
    for (StereoScopeFeed* feed : {&first, &second, &firstAlone, &secondAlone}) {
      feed->Push(std::span<const StereoSample>(earlier));
      feed->Drain(feed->HistorySize(), 1);
      feed->Push(std::span<const StereoSample>(earlier));
    }
    StereoScopeFeed::PushToBoth(first, second, std::span<const StereoSample>(block));
    firstAlone.Push(std::span<const StereoSample>(block));
    secondAlone.Push(std::span<const StereoSample>(block));
    for (const auto& [feed, alone] : {std::pair{&first, &firstAlone}, std::pair{&second, &secondAlone}}) {
      EXPECT_EQ(feed->Pending(), alone->Pending());
      const std::size_t taken = alone->Drain(alone->HistorySize(), 1);
      ASSERT_EQ(feed->Drain(feed->HistorySize(), 1), taken);
      EXPECT_EQ(Visited(*feed, 0, feed->HistorySize()), Visited(*alone, 0, alone->HistorySize()));
    }
  }
}

TEST(ScopeFeed, VisitWindowReadsAcrossTheRingsWrap) {
  MonoScopeFeed feed(50, -1.0);
  // 40 appended to a full 50-element ring: its storage wraps, so the window spans both of the ring's runs.
  for (std::size_t i = 0; i < 40; ++i) {
    feed.Push(static_cast<double>(i));
  }
  ASSERT_EQ(feed.Drain(8, 5), 40u);
  ASSERT_EQ(feed.WindowSamples(), 40u);
  struct Case {
    std::size_t first, count, expected;
  };
  for (const Case c : {Case{0, 40, 40}, Case{3, 9, 9}, Case{35, 100, 5}, Case{40, 1, 0}, Case{0, 0, 0}}) {
    const std::vector<double> seen = Visited(feed, c.first, c.count);
    ASSERT_EQ(seen.size(), c.expected) << c.first << " + " << c.count;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i], static_cast<double>(c.first + i)); // the window is the 40 pushed, oldest first
    }
  }
}

TEST(ScopeFeed, VisitWindowStopsAtTheHistoryAfterAShrink) {
  StereoScopeFeed feed(100, {0.5, 0.5});
  feed.Drain(10, 8); // an 80-sample window starting at 20
  feed.Resize(30);
  // The window still starts at 20 of a history that now holds 30: only 10 elements are left to read.
  EXPECT_EQ(Visited(feed, 0, 80).size(), 10u);
  EXPECT_EQ(Visited(feed, 10, 5).size(), 0u);
  feed.Resize(10); // the stale start now lies past the end
  EXPECT_EQ(Visited(feed, 0, 80).size(), 0u);
  StereoScopeFeed empty(0, {0.0, 0.0});
  EXPECT_EQ(Visited(empty, 0, 4).size(), 0u);
}

TEST(ScopeFeed, PushAllocatesNothingEvenWhenFull) {
  StereoScopeFeed feed(256, {0.0, 0.0});
  const std::vector<StereoSample> block(100, StereoSample{1.0, 1.0});
  test::AllocationGuard guard;
  for (std::size_t i = 0; i < 400; ++i) {
    feed.Push(Pair(i));
  }
  feed.Push(std::span<const StereoSample>(block));
  EXPECT_EQ(guard.Count(), 0u);
}

TEST(ScopeFeed, SamplesCrossThreadsInOrder) {
  constexpr std::size_t total = 20000;
  // Room as long as the history, and room for far fewer: pushes that find none wait for the next drain.
  for (const std::size_t room : {std::size_t{4096}, std::size_t{64}}) {
    SCOPED_TRACE(room);
    MonoScopeFeed feed(4096, room, -1.0);
    std::thread producer([&feed] {
      for (std::size_t i = 0; i < total;) {
        // Stay well below the history size, so that every taken sample can be read back.
        if (feed.Pending() < 2048 && feed.Push(static_cast<double>(i))) {
          ++i;
        } else {
          std::this_thread::yield();
        }
      }
    });
    std::vector<double> received;
    received.reserve(total);
    while (received.size() < total) {
      const std::size_t n = feed.HistorySize();
      const std::size_t taken = feed.Drain(n, 1);
      const std::vector<double> fresh = Visited(feed, n - taken, taken);
      received.insert(received.end(), fresh.begin(), fresh.end());
      if (taken == 0) {
        std::this_thread::yield();
      }
    }
    producer.join();
    for (std::size_t i = 0; i < total; ++i) {
      ASSERT_EQ(received[i], static_cast<double>(i));
    }
  }
}

TEST(ScopeFeed, RoomComesInWholeBlocksBesideTheHistory) {
  struct Case {
    std::size_t length, room, expectedRoom;
  };
  for (const Case c : {Case{100, 10, 32}, Case{100, 64, 64}, Case{10, 100, 128}, Case{0, 5, 32}, Case{50, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.length << " + " << c.room);
    MonoScopeFeed feed(c.length, c.room, -1.0);
    EXPECT_EQ(feed.Room(), c.expectedRoom);
    EXPECT_EQ(feed.HistorySize(), c.length);
    ASSERT_EQ(FillUntilFull(feed, [](std::size_t i) { return static_cast<double>(i); }), c.expectedRoom);
    ASSERT_EQ(feed.Drain(c.length, 1), c.expectedRoom);
    // The history ends with the newest of them, after as much of its fill as they leave.
    for (std::size_t i = 0; i < c.length; ++i) {
      const auto k = static_cast<double>(i + c.expectedRoom) - static_cast<double>(c.length);
      EXPECT_EQ(At(feed, i), k < 0.0 ? -1.0 : k);
    }
  }
}

TEST(ScopeFeed, SmallRoomKeepsTheWholeHistoryRoundAfterRound) {
  // 100 history and 32 room slots: each round moves the history's end on by 30 (whole columns of 10), so it wraps
  // round the ring again and again; the window always reads the newest 100 taken, oldest first.
  MonoScopeFeed feed(100, 32, -1.0);
  std::vector<double> taken(100, -1.0);
  double next = 0.0;
  for (int round = 0; round < 40; ++round) {
    while (feed.Push(next)) {
      next += 1.0;
    }
    const std::size_t n = feed.Drain(10, 10);
    ASSERT_EQ(n % 10, 0u);
    const double firstTaken = next - static_cast<double>(feed.Pending()) - static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
      taken.push_back(firstTaken + static_cast<double>(i));
    }
    const std::vector<double> newest(taken.end() - 100, taken.end());
    const std::vector<double> seen = Visited(feed, 0, 100);
    ASSERT_EQ(seen, newest) << "round " << round;
    ASSERT_EQ(At(feed, 99), newest.back());
  }
}

TEST(ScopeFeed, ElementsAreKeptInSinglePrecision) {
  const double inf = std::numeric_limits<double>::infinity();
  MonoScopeFeed mono(8, 1.0);
  StereoScopeFeed stereo(8, {0.0, 0.0});
  const std::vector<double> values{0.1, -0.75, 1e300, -1e300, inf, -inf, 1e-50};
  const std::vector<double> kept{static_cast<double>(0.1f), -0.75, inf, -inf, inf, -inf, 0.0};
  for (const double v : values) {
    mono.Push(v);
    stereo.Push({v, -v});
  }
  mono.Push(std::numeric_limits<double>::quiet_NaN());
  ASSERT_EQ(mono.Drain(8, 1), 8u);
  ASSERT_EQ(stereo.Drain(8, 1), 7u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(At(mono, i), kept[i]) << i;
    EXPECT_EQ(At(stereo, i + 1), (StereoSample{kept[i], -kept[i]})) << i;
  }
  EXPECT_TRUE(std::isnan(At(mono, 7)));
}

TEST(ScopeFeed, ValuesBesideTheFillValueComeBackAsPushed) {
  // The ring keeps elements relative to the fill value: the fill value itself, its sign flipped, signed zeros
  // and NaN must all come back as they went in.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> values{1.0, -1.0, 0.0, -0.0, 2.0, 0.5, nan};
  MonoScopeFeed mono(values.size(), 1.0);
  StereoScopeFeed stereo(values.size(), {0.0, 0.0});
  for (const double v : values) {
    mono.Push(v);
    stereo.Push({v, -v});
  }
  ASSERT_EQ(mono.Drain(values.size(), 1), values.size());
  ASSERT_EQ(stereo.Drain(values.size(), 1), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double m = At(mono, i);
    const StereoSample s = At(stereo, i);
    if (std::isnan(values[i])) {
      EXPECT_TRUE(std::isnan(m) && std::isnan(s[0]) && std::isnan(s[1])) << i;
      continue;
    }
    EXPECT_EQ(m, values[i]) << i;
    EXPECT_EQ(std::signbit(m), std::signbit(values[i])) << i;
    EXPECT_EQ(s, (StereoSample{values[i], -values[i]})) << i;
    EXPECT_EQ(std::signbit(s[1]), !std::signbit(values[i])) << i;
  }
}

TEST(ScopeFeed, LengthsBeyondMemoryAreRefused) {
  constexpr std::size_t huge = std::numeric_limits<std::size_t>::max();
  EXPECT_THROW(MonoScopeFeed(huge, 1.0), std::length_error);
  EXPECT_THROW(MonoScopeFeed(16, huge - 8, 1.0), std::length_error);
  MonoScopeFeed feed(16, 1.0);
  feed.Push(2.0);
  EXPECT_THROW(feed.Resize(huge / 2, huge / 2), std::length_error);
  // A refused resize leaves the feed as it was.
  EXPECT_EQ(feed.HistorySize(), 16u);
  EXPECT_EQ(feed.Pending(), 1);
  EXPECT_EQ(feed.Drain(16, 1), 1u);
  EXPECT_EQ(At(feed, 15), 2.0);
}

} // namespace
} // namespace tes
