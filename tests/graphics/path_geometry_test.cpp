/*
 * Checks Path geometry and the angle convention shared by PointOnCircle and Path::Arc: 0 degrees
 * points up and angles grow clockwise in a space where y grows downward. Arc direction and
 * wrapping are verified through Path::Bounds, and one arc is rasterised through an ImageTarget to
 * confirm that rendering agrees. It also covers radial lines as separate sub-paths, clamping of
 * the round-rect radius, and bounds tracking across Clear.
 */
#include "framework/graphics/core/path.h"
#include "framework/graphics/raster/image_target.h"

#include <gtest/gtest.h>

namespace iplug::igraphics {
namespace {

struct AngleCase {
  float degrees;
  float x;
  float y;
};

// Going clockwise from the top puts 90 degrees to the right of the centre, at (60, 50). Angles
// outside 0..360 land on the same points modulo 360.
TEST(AngleConvention, ZeroIsUpAndAnglesGrowClockwise) {
  // Circle of radius 10 around (50, 50); y grows downwards.
  const AngleCase cases[] = {{0.f, 50.f, 40.f},   {90.f, 60.f, 50.f},  {180.f, 50.f, 60.f},
                             {270.f, 40.f, 50.f}, {450.f, 60.f, 50.f}, {-90.f, 40.f, 50.f}};
  for (const AngleCase& c : cases) {
    const PointF p = PointOnCircle(50.f, 50.f, 10.f, c.degrees);
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.degrees;
    EXPECT_NEAR(p.y, c.y, 1e-4f) << c.degrees;
  }
}

struct ArcCase {
  float a1;
  float a2;
  bool clockwise;
  Rect bounds;
};

TEST(PathArc, SweepsFromTheFirstAngleToTheSecondInItsDirection) {
  // The bounds show which part of the circle was swept. For example, 0 to 90 clockwise runs from
  // the top to the right, giving L 50, T 40, R 60, B 50.
  const ArcCase cases[] = {
      {0.f, 90.f, true, {50.f, 40.f, 60.f, 50.f}},    // upper right quarter
      {0.f, 90.f, false, {40.f, 40.f, 60.f, 60.f}},   // the long way round, counter-clockwise
      {270.f, 360.f, true, {40.f, 40.f, 50.f, 50.f}}, // upper left quarter
      {360.f, 450.f, true, {50.f, 40.f, 60.f, 50.f}}, // angles above 360 are the same places
      {90.f, 0.f, true, {40.f, 40.f, 60.f, 60.f}},    // an end below the start wraps round clockwise
      {-135.f, 135.f, true, {40.f, 40.f, 60.f, 57.07107f}},
  };
  for (const ArcCase& c : cases) {
    Path path;
    path.Arc(50.f, 50.f, 10.f, c.a1, c.a2, c.clockwise);
    const Rect b = path.Bounds();
    // The tolerance of 0.02 allows for the arc's bounds being approximated.
    EXPECT_NEAR(b.L, c.bounds.L, 0.02f) << c.a1 << " " << c.a2;
    EXPECT_NEAR(b.T, c.bounds.T, 0.02f) << c.a1 << " " << c.a2;
    EXPECT_NEAR(b.R, c.bounds.R, 0.02f) << c.a1 << " " << c.a2;
    EXPECT_NEAR(b.B, c.bounds.B, 0.02f) << c.a1 << " " << c.a2;
  }
}

TEST(PathArc, EqualAnglesAddNothing) {
  Path path;
  path.Arc(50.f, 50.f, 10.f, 45.f, 45.f);
  EXPECT_TRUE(path.IsEmpty());
}

TEST(PathArc, RendersWhereTheConventionSays) {
  // A thick clockwise stroke from 0 to 90 degrees paints the upper right quarter of the ring only.
  ImageTarget target;
  target.SetSize(100, 100, 1.f);
  target.BeginFrame();
  Path path;
  path.Arc(50.f, 50.f, 30.f, 0.f, 90.f, true);
  target.Stroke(DrawOp::PathStroke, path, Pattern(kColorBlack), 6.f, StrokeOptions{}, 1.f);
  target.EndFrame();
  const PointF inside = PointOnCircle(50.f, 50.f, 30.f, 45.f);
  // The midpoint at 45 degrees lies at about (71.2, 28.8), inside the 6-wide stroke.
  EXPECT_EQ(target.PixelAt(static_cast<int>(inside.x), static_cast<int>(inside.y)).A, 255);
  for (const float outsideDegrees : {135.f, 225.f, 315.f}) {
    const PointF p = PointOnCircle(50.f, 50.f, 30.f, outsideDegrees);
    // The same radius at these angles lies in the other three quarters and must stay transparent.
    EXPECT_EQ(target.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)).A, 0) << outsideDegrees;
  }
}

TEST(PathRadialLine, IsItsOwnSubPathAlongTheAngle) {
  Path path;
  path.MoveTo(0.f, 0.f);
  path.RadialLine(50.f, 50.f, 90.f, 10.f, 20.f);
  // RadialLine begins with its own MoveTo, so it adds two elements after the earlier MoveTo. At 90
  // degrees, the inner radius 10 and outer radius 20 give x values of 60 and 70.
  ASSERT_EQ(path.Elements().size(), 3u);
  EXPECT_EQ(path.Elements()[1].verb, PathVerb::MoveTo);
  EXPECT_NEAR(path.Elements()[1].x, 60.f, 1e-4f);
  EXPECT_NEAR(path.Elements()[2].x, 70.f, 1e-4f);
  EXPECT_NEAR(path.Elements()[2].y, 50.f, 1e-4f);
}

TEST(PathRoundRect, RadiusIsLimitedToHalfTheShorterSide) {
  Path pill;
  pill.AddRoundRect(Rect{0.f, 0.f, 100.f, 20.f}, 50.f);
  const Rect b = pill.Bounds();
  EXPECT_NEAR(b.L, 0.f, 1e-3f);
  EXPECT_NEAR(b.R, 100.f, 1e-3f);
  EXPECT_NEAR(b.T, 0.f, 1e-3f);
  EXPECT_NEAR(b.B, 20.f, 1e-3f);
  // The requested radius of 50 exceeds half of the 20-high side and is stored as 10.
  EXPECT_FLOAT_EQ(pill.Elements().front().radius, 10.f);
}

TEST(PathBounds, FollowEveryAppendAndStartAfreshAfterClear) {
  Path path;
  EXPECT_EQ(path.Bounds(), (Rect{}));
  path.LineTo(5.f, -2.f); // no start yet: only the current point
  path.LineTo(-1.f, 3.f);
  EXPECT_EQ(path.Bounds(), (Rect{-1.f, -2.f, 5.f, 3.f}));
  path.Arc(10.f, 0.f, 2.f, 0.f, 90.f); // reaches up to y -2 and out to x 12
  EXPECT_EQ(path.Bounds(), (Rect{-1.f, -2.f, 12.f, 3.f}));
  EXPECT_TRUE(path.HasArcs());

  path.Clear();
  // Clear resets the bounds to an empty Rect and also clears HasArcs.
  EXPECT_EQ(path.Bounds(), (Rect{}));
  EXPECT_FALSE(path.HasArcs());
  path.MoveTo(7.f, 8.f);
  path.LineTo(9.f, 4.f);
  EXPECT_EQ(path.Bounds(), (Rect{7.f, 4.f, 9.f, 8.f}));
}

} // namespace
} // namespace iplug::igraphics
