#include "framework/plug/param_change_route.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace iplug {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes what the route holds with values 10 x index, and lists each delivery as "index source value".
struct Taker {
  ParamChangeRoute& route;
  std::vector<std::string> log;

  bool Take() {
    return route.Take([](int i) { return 10.0 * i; },
                      [this](int i, ParamSource source) {
                        log.push_back(std::to_string(i) + " " + std::to_string(static_cast<int>(source)) + " " +
                                      std::to_string(static_cast<int>(route.Value(i))));
                      });
  }
};

TEST(ParamChangeRoute, EachChangeIsTakenOnceInIndexOrderWithItsLastSource) {
  ParamChangeRoute route(4);
  Taker taker{route, {}};
  route.Record(2, ParamSource::kUI);
  route.Record(0, ParamSource::kHost);
  route.Record(2, ParamSource::kHost); // the later source wins
  route.Record(4, ParamSource::kHost); // no such parameter
  route.Record(-1, ParamSource::kHost);
  EXPECT_TRUE(taker.Take());
  EXPECT_THAT(taker.log, ElementsAre("0 1 0", "2 1 20"));
  taker.log.clear();
  EXPECT_TRUE(taker.Take());
  EXPECT_THAT(taker.log, IsEmpty());
  route.RecordAll(ParamSource::kReset);
  EXPECT_TRUE(taker.Take());
  EXPECT_THAT(taker.log, ElementsAre("0 0 0", "1 0 10", "2 0 20", "3 0 30"));
}

TEST(ParamChangeRoute, AnOpenGroupHoldsBackEveryChangeUntilItEnds) {
  ParamChangeRoute route(2);
  Taker taker{route, {}};
  route.Record(1, ParamSource::kHost); // from before the group: waits as well
  {
    const ParamChangeGroup outer(route);
    route.Record(0, ParamSource::kPresetRecall);
    { const ParamChangeGroup inner(route); }
    EXPECT_FALSE(taker.Take());
  }
  EXPECT_THAT(taker.log, IsEmpty());
  EXPECT_TRUE(taker.Take());
  EXPECT_THAT(taker.log, ElementsAre("0 2 0", "1 1 10"));
}

// A group that begins (and even ends) while the audio thread reads the values: what it read may be half old,
// half new, so it delivers nothing and keeps every change for the next block, where a newer source stays.
TEST(ParamChangeRoute, AGroupDuringTheReadingPutsTheChangesBack) {
  struct Case {
    bool endsDuringReading;
    bool newerChangeMeanwhile;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.endsDuringReading << c.newerChangeMeanwhile);
    ParamChangeRoute route(3);
    route.Record(0, ParamSource::kHost);
    route.Record(2, ParamSource::kUI);
    std::vector<int> delivered;
    const bool took = route.Take(
        [&](int i) {
          if (i == 1) {
            route.BeginGroup();
            if (c.newerChangeMeanwhile)
              route.Record(2, ParamSource::kPresetRecall);
            if (c.endsDuringReading)
              route.EndGroup();
          }
          return 1.0;
        },
        [&](int i, ParamSource) { delivered.push_back(i); });
    EXPECT_FALSE(took);
    EXPECT_THAT(delivered, IsEmpty());
    if (!c.endsDuringReading)
      route.EndGroup();
    std::vector<std::string> sources;
    EXPECT_TRUE(route.Take([](int) { return 0.0; },
                           [&](int i, ParamSource source) {
                             sources.push_back(std::to_string(i) + " " + std::to_string(static_cast<int>(source)));
                           }));
    EXPECT_THAT(sources, ElementsAre("0 1", c.newerChangeMeanwhile ? "2 2" : "2 3"));
  }
}

TEST(ParamChangeRoute, ValueAnswersWhatTheLastTakeRead) {
  ParamChangeRoute route(2);
  EXPECT_EQ(route.Value(0), 0.0);
  route.Record(0, ParamSource::kHost);
  ASSERT_TRUE(route.Take([](int i) { return i + 0.5; }, [](int, ParamSource) {}));
  EXPECT_EQ(route.Value(0), 0.5);
  EXPECT_EQ(route.Value(1), 1.5); // read with the others though unchanged
  EXPECT_EQ(route.Value(2), 0.0);
  EXPECT_EQ(route.Value(-1), 0.0);
  ParamChangeRoute none(0);
  none.RecordAll(ParamSource::kReset);
  EXPECT_TRUE(none.Take([](int) { return 0.0; }, [](int, ParamSource) { FAIL(); }));
}

} // namespace
} // namespace iplug
