#pragma once
// A curve through a list of points, walked by distance: Linear joins the points with straight lines,
// CatmullRom runs a smooth spline through every point (the ends are mirrored to shape the first and last
// segments). Each spline segment is measured in `resolution` steps, so equal steps of progress cover equal
// distances and a path tween moves at an even speed.
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

class PathCurve {
 public:
  PathCurve() = default;
  PathCurve(std::vector<Vector3> points, PathType type, int resolution = 10);

  // The point at `t` of the length (0 start, 1 end; clamped).
  Vector3 Evaluate(float t) const;
  // The spline itself at segment parameter `u` (0 at the first point, segmentCount at the last).
  Vector3 EvaluateSegment(float u) const;
  float length() const { return length_; }
  const std::vector<Vector3>& points() const { return points_; }
  int segmentCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }

 private:
  // A segment's polynomial, worked out once from its four points: (a + b u + c u^2 + d u^3) / 2 for a
  // spline, a + b u for a line, with the same arithmetic as from the points themselves.
  struct Segment {
    Vector3 a, b, c, d;
  };
  // Segment `s` at fraction `f`.
  Vector3 SegmentPoint(int s, float f) const {
    const Segment& g = segments_[static_cast<std::size_t>(s)];
    if (type_ == PathType::Linear) return g.a + g.b * f;
    const float f2 = f * f, f3 = f2 * f;
    return (g.a + g.b * f + g.c * f2 + g.d * f3) * 0.5f;
  }
  std::vector<Vector3> points_;
  std::vector<Segment> segments_;
  PathType type_ = PathType::Linear;
  struct Sample {
    float param;     // segment parameter
    float distance;  // along the curve
  };
  std::vector<Sample> samples_;
  float length_ = 0;
};

}  // namespace engine
