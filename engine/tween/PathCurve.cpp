/*
 * Precomputes each segment's polynomial and a table of distances along the curve, then uses the
 * table to turn a share of the length into a segment parameter. The constructor does the
 * measuring; both evaluators only read. Fewer than two points leave the segments and the table
 * empty, and the evaluators answer with the single point or a zero-argument Vector3.
 */
#include "engine/tween/PathCurve.h"

#include <algorithm>

namespace engine {

PathCurve::PathCurve(std::vector<Vector3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type) {
  const int segments = segmentCount();
  if (segments == 0) return;
  segments_.resize(static_cast<std::size_t>(segments));
  const auto at = [&](int i) { return points_[static_cast<std::size_t>(i)]; };
  for (int s = 0; s < segments; ++s) {
    Segment& g = segments_[static_cast<std::size_t>(s)];
    const Vector3 p1 = at(s), p2 = at(s + 1);
    if (type_ == PathType::Linear) {
      g.a = p1;
      g.b = p2 - p1;
      continue;
    }
    // A missing neighbour at either end is the inner point mirrored through the end point: for 0
    // and 1 the point before is 2 * 0 - 1 = -1.
    const Vector3 p0 = s > 0 ? at(s - 1) : p1 * 2.0f - p2;
    const Vector3 p3 = s + 2 <= segments ? at(s + 2) : p2 * 2.0f - p1;
    // These are twice the curve's coefficients; SegmentPoint halves the sum. At fraction 1 they
    // add up to 2 * p2, so the segment lands on its end point.
    g.a = p1 * 2.0f;
    g.b = p2 - p0;
    g.c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    g.d = p1 * 3.0f - p0 - p2 * 3.0f + p3;
  }
  const int steps = type_ == PathType::Linear ? 1 : std::max(1, resolution);
  samples_.resize(static_cast<std::size_t>(segments * steps + 1));
  Sample* out = samples_.data();
  *out++ = {0, 0};
  Vector3 prev = points_.front();
  const float stepCount = static_cast<float>(steps);
  for (int s = 0; s < segments; ++s)
    for (int i = 1; i <= steps; ++i) {
      // The parameter and its split into segment and fraction are EvaluateSegment's (a segment's last step
      // is the next one's start), without its checks: u lies within the curve here.
      const float u = static_cast<float>(s) + static_cast<float>(i) / stepCount;
      // The final step has u equal to segments, which would index past the last segment; it is
      // evaluated there as fraction 1 instead.
      const int k = std::min(static_cast<int>(u), segments - 1);
      const Vector3 p = SegmentPoint(k, u - static_cast<float>(k));
      length_ += (p - prev).magnitude();
      prev = p;
      *out++ = {u, length_};
    }
}

Vector3 PathCurve::EvaluateSegment(float u) const {
  if (points_.empty()) return {};
  const int segments = segmentCount();
  if (segments == 0) return points_.front();
  u = std::clamp(u, 0.0f, static_cast<float>(segments));
  const int s = std::min(static_cast<int>(u), segments - 1);  // u >= 0: the cast is the floor
  return SegmentPoint(s, u - static_cast<float>(s));
}

Vector3 PathCurve::Evaluate(float t) const {
  if (points_.empty()) return {};
  // Without a measurable length there is nothing to divide along, so the curve jumps from first to
  // last point at t = 1.
  if (samples_.empty() || length_ <= 0) return t >= 1 ? points_.back() : points_.front();
  const float d = std::clamp(t, 0.0f, 1.0f) * length_;
  // Finds the first sample at or beyond d. Linear segments of lengths 1 and 3 with t = 0.5 give d
  // = 2, between the samples at 1 and 4; f is 1/3, so the parameter is 1 + 1/3.
  auto it = std::lower_bound(samples_.begin(), samples_.end(), d,
                             [](const Sample& s, float distance) { return s.distance < distance; });
  if (it == samples_.begin()) return points_.front();
  if (it == samples_.end()) return points_.back();
  const Sample& a = *(it - 1);
  const Sample& b = *it;
  const float span = b.distance - a.distance;
  const float f = span > 0 ? (d - a.distance) / span : 0;
  return EvaluateSegment(a.param + (b.param - a.param) * f);
}

}  // namespace engine
