/*
 * Tests the geometry behind the scopes' grids and traces. LayTimeGrid spaces vertical time lines a
 * whole number of steps apart and at least a minimum spacing. ForEachLevelLine reports each
 * horizontal level line's y and level for a dB or linear range. TraceMapping turns a sample value
 * into a y inside a scope's rectangle, clamped to its edges. The cases use the editor's three
 * scope rectangles with a 14 px label size.
 */
#include "controls/displays/scope_grid_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tes::control {
namespace {

// The editor's three scopes.
constexpr Rect kInputScope{80, 96, 512, 352};
constexpr Rect kReductionScope{528, 96, 960, 176};
constexpr Rect kOutputScope{528, 192, 960, 352};
constexpr double kLabelSize = 14.0; // the scope style's value text

TEST(TimeGrid, LinesAWholeNumberOfStepsApartAndAtLeastTheSpacing) {
  struct Case {
    double width, span, step;
    double stepPx, stepSec;
    std::uint64_t count;
  };
  // At 432 px over 2.8 s a 0.56 s step is 86.4 px, five lines; a 0.1 s step is 15.4 px, and three
  // steps (46.3 px) is the smallest multiple reaching 42 px, fitting nine lines; a 3 s step is
  // wider than the scope; at 40 px a 0.56 s step is 8 px, widened six-fold to 48 px, past the
  // width.
  for (const Case c : {Case{432, 2.8, 0.56, 86.4, 0.56, 5}, Case{432, 2.8, 0.1, 3 * 432 * 0.1 / 2.8, 0.3, 9},
                       Case{432, 2.8, 3.0, 432 * 3.0 / 2.8, 3.0, 0}, Case{40, 2.8, 0.56, 48, 6 * 0.56, 0}}) {
    const TimeGridSpacing grid = LayTimeGrid(c.width, c.span, c.step, 3 * kLabelSize);
    EXPECT_NEAR(grid.stepPx, c.stepPx, 1e-9) << c.width << " / " << c.step;
    EXPECT_NEAR(grid.stepSec, c.stepSec, 1e-12) << c.width << " / " << c.step;
    EXPECT_EQ(grid.count, c.count) << c.width << " / " << c.step;
    // The first line sits one step in from the left edge, not on it.
    EXPECT_NEAR(grid.firstX, grid.stepPx, 1e-9);
  }
  // The editor's scopes: five lines, the last on the right edge.
  const TimeGridSpacing grid = LayTimeGrid(kInputScope.W(), 2.8, 0.56, 3 * kLabelSize);
  ASSERT_EQ(grid.count, 5u);
  EXPECT_NEAR(grid.firstX + 4 * grid.stepPx, 432.0, 1e-9);
}

TEST(TimeGrid, NothingForUnusableGeometry) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [width, span, step] :
       {std::tuple{0.0, 2.8, 0.56}, std::tuple{432.0, 0.0, 0.56}, std::tuple{432.0, 2.8, 0.0},
        std::tuple{432.0, 2.8, -1.0}, std::tuple{nan, 2.8, 0.56}, std::tuple{432.0, 2.8, nan}}) {
    EXPECT_EQ(LayTimeGrid(width, span, step, 42.0).count, 0u) << width << " " << span << " " << step;
  }
  // A spacing of 0 still keeps the lines a pixel apart.
  const TimeGridSpacing dense = LayTimeGrid(432.0, 2.8, 1e-9, 0.0);
  EXPECT_GE(dense.stepPx, 1.0);
  EXPECT_LE(dense.count, 432u);
}

std::vector<std::pair<float, double>> LevelLines(const Rect& r, bool db, bool fromTop, double lo, double hi,
                                                 double step) {
  std::vector<std::pair<float, double>> lines;
  ForEachLevelLine(r, db, fromTop, lo, hi, step, kLabelSize,
                   [&](float y, double level) { lines.emplace_back(y, level); });
  return lines;
}

TEST(LevelGrid, TheEditorsScopes) {
  struct Case {
    const char* scope;
    Rect r;
    bool db, fromTop;
    double lo, hi, step;
    std::vector<std::pair<float, double>> lines; // y, dB
  };
  // a ≈ 1.4125 is +3 dB as an amplitude; in the upper output half a level L sits 80 × L / a above
  // y 272, so 0 dB (1.0) lands at 215.36, and the lower half mirrors this below 272.
  const double a = std::pow(10.0, 0.15); // the output scope's 3 dB range
  // Input: 20 dB over 256 px is 12.8 px per dB, so -3 dB lies at 134.4 and the lines run from -3
  // to -18 dB, none on the 0 dB top edge. Reduction: 10 px per dB, and the lines come 2 dB (20 px)
  // apart. Output: -6, -12, -15 and -18 dB are absent; -6 dB would sit near 243.6, 11.7 px from
  // the -3 dB line, closer than the 14 px label size.
  const std::vector<Case> cases{
      {"input: dB, 0.1 to 1.0",
       kInputScope,
       true,
       true,
       0.1,
       1.0,
       3.0,
       {{134.4f, -3}, {172.8f, -6}, {211.2f, -9}, {249.6f, -12}, {288.f, -15}, {326.4f, -18}}},
      {"gain reduction: dB, inverted, 0 to 8 dB",
       kReductionScope,
       true,
       false,
       1.0,
       std::pow(10.0, 0.4),
       1.0,
       {{156.f, 6}, {136.f, 4}, {116.f, 2}}},
      {"output, upper half: linear, 0 to 3 dB",
       Rect{528, 192, 960, 272},
       false,
       true,
       0.0,
       a,
       3.0,
       {{215.364337f, 0}, {231.905021f, -3}, {251.904909f, -9}, {266.952341f, -21}}},
      {"output, lower half: linear, from the bottom",
       Rect{528, 272, 960, 352},
       false,
       false,
       0.0,
       a,
       3.0,
       {{328.635663f, 0}, {312.094979f, -3}, {292.095091f, -9}, {277.047659f, -21}}},
  };
  for (const Case& c : cases) {
    const auto lines = LevelLines(c.r, c.db, c.fromTop, c.lo, c.hi, c.step);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.scope;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].first, c.lines[i].first, 1e-3) << c.scope << " line " << i;
      EXPECT_NEAR(lines[i].second, c.lines[i].second, 1e-9) << c.scope << " line " << i;
    }
  }
}

TEST(LevelGrid, UnusableStepsDrawNothing) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // A 1e-9 step is refused just as zero, negative, NaN and infinite steps are.
  for (const double step : {0.0, -3.0, nan, std::numeric_limits<double>::infinity(), 1e-9}) {
    EXPECT_TRUE(LevelLines(kInputScope, true, true, 0.1, 1.0, step).empty()) << step;
  }
  // A NaN bound draws nothing either.
  EXPECT_TRUE(LevelLines(kInputScope, true, true, nan, 1.0, 3.0).empty());
  EXPECT_TRUE(LevelLines(kInputScope, true, true, 1.0, 0.1, 3.0).empty()); // upside down: nothing to count down to
}

TEST(TraceMapping, ValuesLandOnTheirEdgesAndAreClamped) {
  ScopeView reduction(1);
  reduction.dbScale = true;
  reduction.inverted = true;
  reduction.yMin = 1.0;
  reduction.yMax = std::pow(10.0, 0.4);
  ScopeView input(2);
  input.dbScale = true;
  input.yMin = 0.1;
  input.yMax = 1.0;
  ScopeView output(2);
  output.yMin = -std::pow(10.0, 0.15);
  output.yMax = std::pow(10.0, 0.15);
  struct Case {
    const char* what;
    const ScopeView* view;
    Rect r;
    double value;
    float y;
  };
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Reduction: inverted dB from 0 to 8 dB over y 96 to 176, so 4 dB lands at 136 and silence is
  // clamped to the top. Input: -20 to 0 dB over 256 px, so -10 dB (√0.1) is halfway at 224, and
  // silence, taken as -120 dB, goes to the bottom. Output: linear from -a to a, so 0 sits at the
  // middle, 272.
  for (const Case c : {
           Case{"no reduction on the top edge", &reduction, kReductionScope, 1.0, 96.f},
           Case{"8 dB on the bottom edge", &reduction, kReductionScope, std::pow(10.0, 0.4), 176.f},
           Case{"4 dB half way", &reduction, kReductionScope, std::pow(10.0, 0.2), 136.f},
           Case{"silence at the top when inverted", &reduction, kReductionScope, 0.0, 96.f},
           Case{"0 dB on the top edge", &input, kInputScope, 1.0, 96.f},
           Case{"-10 dB half way", &input, kInputScope, std::sqrt(0.1), 224.f},
           Case{"silence at -120 dB, clamped to the bottom", &input, kInputScope, 0.0, 352.f},
           Case{"over the top, clamped", &input, kInputScope, 4.0, 96.f},
           Case{"zero in the middle", &output, kOutputScope, 0.0, 272.f},
           Case{"the range's top", &output, kOutputScope, std::pow(10.0, 0.15), 192.f},
           Case{"below the range, clamped", &output, kOutputScope, -3.0, 352.f},
           Case{"not a number, at the bottom", &output, kOutputScope, nan, 352.f},
       }) {
    EXPECT_NEAR(TraceMapping(c.r, *c.view)(c.value), c.y, 1e-3) << c.what;
  }
  ScopeView flat(1);
  flat.dbScale = true;
  flat.yMin = 0.0;
  flat.yMax = 1e-9; // both below -120 dB: one level
  // A range with no height in dB sends any value to the bottom edge.
  EXPECT_EQ(TraceMapping(kInputScope, flat)(0.5), 352.f);
}

} // namespace
} // namespace tes::control
