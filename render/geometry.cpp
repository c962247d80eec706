// Transforms, the frame's fit in the window, bounds and the outlines of looks.
#include <algorithm>
#include <cmath>

#include "render/scene_renderer.h"
#include "render/scene_renderer_parts.h"

namespace render {

using namespace parts;

// Composes two maps: a point goes through in first and through this one second, so the order of
// the operands matters. The offset of in is turned and scaled by this matrix before the own offset
// is added.
Affine Affine::Then(const Affine& in) const {
  Affine r;
  r.a = a * in.a + c * in.b;
  r.b = b * in.a + d * in.b;
  r.c = a * in.c + c * in.d;
  r.d = b * in.c + d * in.d;
  r.tx = a * in.tx + c * in.ty + tx;
  r.ty = b * in.tx + d * in.ty + ty;
  return r;
}

// Climbs from the object to the root, wrapping each ancestor's local transform around the result
// so far.
Affine WorldTransform(const GameObject& o) {
  Affine m = Local(o);
  for (const GameObject* p = o.Parent(); p; p = p->Parent()) m = Local(*p).Then(m);
  return m;
}

Box UnitBounds(const GameObject& o, bool withHidden) {
  // The transform handed down is the parent's, not the object's own; an object without a parent
  // starts from a default Affine.
  Affine parent = o.Parent() ? WorldTransform(*o.Parent()) : Affine{};
  Box out;
  GatherBounds(o, parent, withHidden, out);
  return out;
}

Frame FitFrame(const platform::Rect& vp, int windowWidth, int windowHeight) {
  const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
  // The viewport is in fractions of the window with y counted from the bottom, the area in pixels
  // from the top. With y 0, height 0.5 and a window 800 high, the area starts at (1 - 0 - 0.5) *
  // 800 = 400.
  Box area{vp.x * w, (1.0f - vp.y - vp.height) * h, vp.width * w, vp.height * h};
  Frame f;
  // The smaller ratio lets the whole frame fit; the space left over is split evenly on both sides
  // below.
  f.scale = std::max(0.0f, std::min(area.w / kFrameWidth, area.h / kFrameHeight));
  const float fw = kFrameWidth * f.scale, fh = kFrameHeight * f.scale;
  f.box = {area.x + (area.w - fw) * 0.5f, area.y + (area.h - fh) * 0.5f, fw, fh};
  return f;
}

std::vector<Point> RoundedPolygon(const std::vector<Point>& corners, float radius) {
  const size_t n = corners.size();
  if (radius <= 0 || n < 3) return corners;
  std::vector<Point> out;
  out.reserve(n * 6);
  for (size_t i = 0; i < n; ++i) {
    const Point& p = corners[i];
    const Point& prev = corners[(i + n - 1) % n];
    const Point& next = corners[(i + 1) % n];
    float ax = prev.x - p.x, ay = prev.y - p.y, bx = next.x - p.x, by = next.y - p.y;
    float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Coinciding corners give an edge no direction, and dividing by its length would fail.
    if (la < 1e-6f || lb < 1e-6f) {
      out.push_back(p);
      continue;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    float cosT = std::clamp(ax * bx + ay * by, -1.0f, 1.0f);
    float theta = std::acos(cosT);  // inner angle at the corner
    if (theta < 1e-3f || theta > kPi - 1e-3f) {
      out.push_back(p);
      continue;
    }
    // Cut back along both edges so that a circle of the radius touches them.
    float t = std::min({radius / std::tan(theta / 2), la / 2, lb / 2});
    // Short edges shrink the radius along with the cut. A right angle with radius 10 and edges of
    // 12 gets t = 6, half an edge, and so r = 6; neighbouring cuts can then never overlap.
    float r = t * std::tan(theta / 2);
    Point p1{p.x + ax * t, p.y + ay * t}, p2{p.x + bx * t, p.y + by * t};
    float mx = ax + bx, my = ay + by, ml = std::hypot(mx, my);
    float dist = r / std::sin(theta / 2);
    Point centre{p.x + mx / ml * dist, p.y + my / ml * dist};
    float a1 = std::atan2(p1.y - centre.y, p1.x - centre.x);
    float a2 = std::atan2(p2.y - centre.y, p2.x - centre.x);
    float sweep = a2 - a1;
    while (sweep > kPi) sweep -= 2 * kPi;
    while (sweep < -kPi) sweep += 2 * kPi;
    // One step per 1/14 of a half turn, so a right angle takes about seven; tiny arcs still get
    // two.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 14))));
    for (int s = 0; s <= steps; ++s) {
      float ang = a1 + sweep * static_cast<float>(s) / static_cast<float>(steps);
      out.push_back({centre.x + r * std::cos(ang), centre.y + r * std::sin(ang)});
    }
  }
  return out;
}

std::vector<Point> HexagonCorners(float w, float h) {
  const float hw = w * 0.5f, hh = h * 0.5f;
  return {{0, hh},  {-hw, hh * 0.5f}, {-hw, -hh * 0.5f},
          {0, -hh}, {hw, -hh * 0.5f}, {hw, hh * 0.5f}};
}

// The first point is not repeated at the end. A negative count would become a huge reserve in the
// cast.
std::vector<Point> EllipsePoints(Point c, float rx, float ry, int segments) {
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float ang = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    out.push_back({c.x + rx * std::cos(ang), c.y + ry * std::sin(ang)});
  }
  return out;
}

}  // namespace render
