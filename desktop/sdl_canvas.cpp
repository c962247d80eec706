/*
 * Draws shapes and text into an SDL surface's pixels by turning shapes into contours for the
 * rasterizer and text into masks from the font store. SetTarget comes first, since without a
 * target the drawing calls do nothing. The fill methods build one contour in the shared points_
 * and sizes_ buffers; the stroke methods usually add a second one running the other way, which
 * cuts out the middle. The bottom of the clip stack is the whole surface, and each push can only
 * narrow it.
 */
#include "desktop/sdl_canvas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

using render::Box;
using render::Point;

constexpr float kPi = 3.14159265f;

// Enough segments that no chord strays more than a tenth of a pixel from the arc.
int SegmentsFor(float radius, float sweep) {
  if (radius <= 0.5f) return 1;
  // A chord over the angle `step` strays radius * (1 - cos(step / 2)) from the arc, solved here
  // for 0.1. At radius 10 the step is about 0.283, so a quarter circle of 1.571 takes 6 segments.
  float step = 2 * std::acos(std::max(0.0f, 1 - 0.1f / radius));
  // AppendCircle indexes a table of 65 entries by this count, so the upper limit can't be raised
  // alone.
  return std::clamp(static_cast<int>(std::ceil(sweep / step)), 2, 64);
}

// Text a little off its font's size is drawn at the font's size: crisp, and without the cost
// of scaling, while a button's pulse changes its size a little on every frame.
float Scale(float size, int pixelSize) {
  float k = size / static_cast<float>(pixelSize);
  return std::fabs(k - 1) < 0.05f ? 1.0f : k;
}

// Twice the enclosed area, positive for points running clockwise on a screen whose y grows
// downwards. StrokePolygon uses just the sign.
float SignedArea(const Point* p, size_t n) {
  float a = 0;
  for (size_t i = 0, j = n - 1; i < n; j = i++) a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
  return a;
}

}  // namespace

void AppendRoundRect(std::vector<Point>& out, const Box& b, float radius) {
  float r = std::clamp(radius, 0.0f, std::min(b.w, b.h) * 0.5f);
  // Such a small radius wouldn't show, and four plain corners let the rasterizer take its
  // rectangle path.
  if (r < 0.25f) {
    out.insert(out.end(),
               {{b.x, b.y}, {b.Right(), b.y}, {b.Right(), b.Bottom()}, {b.x, b.Bottom()}});
    return;
  }
  const int n = SegmentsFor(r, kPi / 2);
  // Clockwise from the top right, matching the start angles below; the straight sides arise from
  // joining one arc's end to the next one's start.
  const Point centres[] = {{b.Right() - r, b.y + r},
                           {b.Right() - r, b.Bottom() - r},
                           {b.x + r, b.Bottom() - r},
                           {b.x + r, b.y + r}};
  for (int c = 0; c < 4; ++c) {
    float start = -kPi / 2 + static_cast<float>(c) * kPi / 2;
    for (int i = 0; i <= n; ++i) {
      float a = start + kPi / 2 * static_cast<float>(i) / static_cast<float>(n);
      out.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
    }
  }
}

void AppendCircle(std::vector<Point>& out, Point c, float radius) {
  const int n = std::max(8, SegmentsFor(radius, 2 * kPi));
  // Unit circles by number of segments, made once.
  static std::vector<std::vector<Point>> units(65);
  // The table is shared by all canvases and filled without a lock, so calls must stay on one
  // thread.
  std::vector<Point>& unit = units[static_cast<size_t>(n)];
  if (unit.empty())
    for (int i = 0; i < n; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      unit.push_back({std::cos(a), std::sin(a)});
    }
  for (const Point& u : unit) out.push_back({c.x + radius * u.x, c.y + radius * u.y});
}

void SdlCanvas::SetTarget(SDL_Surface* s) {
  clips_.clear();
  if (!s) {
    px_ = {};
    return;
  }
  // Keeps the address, not the surface: SetTarget must be called again when the surface or its
  // pixels are replaced.
  px_.data = static_cast<uint32_t*>(s->pixels);
  px_.width = s->w;
  px_.height = s->h;
  // SDL's pitch is in bytes, while the stride counts four-byte pixels.
  px_.stride = s->pitch / 4;
  clips_.push_back({0, 0, s->w, s->h});
}

IntBox SdlCanvas::Clip() const {
  return clips_.empty() ? IntBox{} : clips_.back();
}

void SdlCanvas::FillContours(const std::vector<Point>& points, const std::vector<int>& sizes,
                             render::Color color) {
  if (!px_.data) return;
  raster_.Fill(px_, points, sizes, color, Clip());
}

void SdlCanvas::FillPolygon(std::span<const Point> points, render::Color color) {
  if (points.size() < 3) return;
  points_.assign(points.begin(), points.end());
  sizes_.assign(1, static_cast<int>(points.size()));
  FillContours(points_, sizes_, color);
}

void SdlCanvas::StrokePolygon(std::span<const Point> points, float width, render::Color color) {
  const size_t n = points.size();
  if (n < 2 || width <= 0) return;
  // The outline offset half the width to each side (mitred corners, the mitre kept short at
  // sharp ones), filled as a ring: the outer contour one way round, the inner the other.
  const float h = width * 0.5f;
  // Makes the normals point into the shape whichever way its points run. The first n points
  // therefore form the inner contour, and the outer one is stored backwards behind it.
  const float turn = SignedArea(points.data(), n) < 0 ? -1.0f : 1.0f;
  points_.resize(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const Point& prev = points[(i + n - 1) % n];
    const Point& p = points[i];
    const Point& next = points[(i + 1) % n];
    auto normal = [turn](Point a, Point b) {
      float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // A repeated point has no direction; its zero normal leaves the corner to the neighbouring
      // edge.
      if (len < 1e-6f) return Point{0, 0};
      return Point{-dy / len * turn, dx / len * turn};
    };
    Point n1 = normal(prev, p), n2 = normal(p, next);
    Point m{n1.x + n2.x, n1.y + n2.y};
    float ml = std::hypot(m.x, m.y);
    // Where the outline doubles back the two normals cancel out, so the next edge's normal is used
    // instead of dividing by almost zero.
    if (ml < 1e-4f) m = n2, ml = 1;
    m.x /= ml, m.y /= ml;
    float cosHalf = m.x * n2.x + m.y * n2.y;
    // Keeps the stroke's width constant round a corner: at a right angle cosHalf is 0.707, so h =
    // 1 needs a length of 1.414. The cap of 2.5 * h takes over once cosHalf falls below 0.4.
    float len = std::min(h / std::max(cosHalf, 0.05f), 2.5f * h);
    points_[i] = {p.x + m.x * len, p.y + m.y * len};
    points_[2 * n - 1 - i] = {p.x - m.x * len, p.y - m.y * len};
  }
  sizes_.assign({static_cast<int>(n), static_cast<int>(n)});
  FillContours(points_, sizes_, color);
}

void SdlCanvas::FillRoundRect(const Box& box, float radius, render::Color color) {
  if (box.Empty()) return;
  points_.clear();
  AppendRoundRect(points_, box, radius);
  sizes_.assign(1, static_cast<int>(points_.size()));
  FillContours(points_, sizes_, color);
}

void SdlCanvas::StrokeRoundRect(const Box& box, float radius, float width, render::Color color) {
  if (box.Empty() || width <= 0) return;
  const float h = width * 0.5f;
  points_.clear();
  // Growing the radius along with the box keeps the outer and inner arcs centred on the same
  // points.
  AppendRoundRect(points_, {box.x - h, box.y - h, box.w + width, box.h + width}, radius + h);
  sizes_.assign(1, static_cast<int>(points_.size()));
  Box inner{box.x + h, box.y + h, box.w - width, box.h - width};
  // A stroke as thick as the box leaves no hole, and the outer contour alone is filled.
  if (!inner.Empty()) {
    size_t from = points_.size();
    AppendRoundRect(points_, inner, std::max(0.0f, radius - h));
    // Both contours come out clockwise; reversed, the inner one subtracts its coverage instead of
    // adding to it.
    std::reverse(points_.begin() + static_cast<long>(from), points_.end());
    sizes_.push_back(static_cast<int>(points_.size() - from));
  }
  FillContours(points_, sizes_, color);
}

void SdlCanvas::FillCircle(Point c, float radius, render::Color color) {
  if (radius <= 0) return;
  points_.clear();
  AppendCircle(points_, c, radius);
  sizes_.assign(1, static_cast<int>(points_.size()));
  FillContours(points_, sizes_, color);
}

void SdlCanvas::StrokeCircle(Point c, float radius, float width, render::Color color) {
  if (radius <= 0 || width <= 0) return;
  const float h = width * 0.5f;
  points_.clear();
  AppendCircle(points_, c, radius + h);
  sizes_.assign(1, static_cast<int>(points_.size()));
  if (radius > h) {
    size_t from = points_.size();
    AppendCircle(points_, c, radius - h);
    std::reverse(points_.begin() + static_cast<long>(from), points_.end());
    sizes_.push_back(static_cast<int>(points_.size() - from));
  }
  FillContours(points_, sizes_, color);
}

// `at` is the text's vertical middle, and horizontally its left end, right end or centre,
// depending on the alignment.
void SdlCanvas::DrawText(std::u16string_view text, Point at, const render::TextStyle& style) {
  if (!px_.data || text.empty()) return;
  const TextMask& m = fonts_.Mask(text, style);
  if (m.width == 0) return;
  const float k = Scale(style.size, m.pixelSize);
  const float w = static_cast<float>(m.width) * k, h = static_cast<float>(m.height) * k;
  float x = style.align == render::Align::Left    ? at.x
            : style.align == render::Align::Right ? at.x - w
                                                  : at.x - w / 2;
  float y = at.y - h / 2;
  // At scale 1 the box has exactly the mask's size, so BlendMask copies whole pixels without
  // resampling.
  if (k == 1) x = std::round(x), y = std::round(y);
  raster_.BlendMask(px_, m.coverage.data(), m.width, m.height, {x, y, w, h}, style.color, Clip());
}

Point SdlCanvas::MeasureText(std::u16string_view text, const render::TextStyle& style) {
  const TextMask& m = fonts_.Mask(text, style);
  if (m.width == 0) return {0, 0};
  // The same mask and scale as in DrawText, so the measured size is the size drawn.
  const float k = Scale(style.size, m.pixelSize);
  return {static_cast<float>(m.width) * k, static_cast<float>(m.height) * k};
}

void SdlCanvas::PushClip(const Box& box) {
  IntBox b{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
           static_cast<int>(std::ceil(box.Right())), static_cast<int>(std::ceil(box.Bottom()))};
  // Rounded outwards to whole pixels, then cut to the current clip, so a nested clip can't reach
  // outside its parent.
  clips_.push_back(Clip().Intersect(b));
}

bool SdlCanvas::SaveLayer() {
  if (!px_.data) return false;
  layerWidth_ = px_.width;
  layerHeight_ = px_.height;
  // Rows are packed without the surface's padding, so RestoreLayer steps through the copy by width
  // and through the surface by stride.
  layer_.resize(static_cast<size_t>(px_.width) * static_cast<size_t>(px_.height));
  for (int y = 0; y < px_.height; ++y)
    std::copy_n(px_.data + static_cast<size_t>(y) * static_cast<size_t>(px_.stride), px_.width,
                layer_.data() + static_cast<size_t>(y) * static_cast<size_t>(px_.width));
  return true;
}

void SdlCanvas::RestoreLayer(const Box& box) {
  // A copy taken at another size would put rows in the wrong place, so it isn't used.
  if (!px_.data || layerWidth_ != px_.width || layerHeight_ != px_.height) return;
  IntBox b{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
           static_cast<int>(std::ceil(box.Right())), static_cast<int>(std::ceil(box.Bottom()))};
  // Limited by the surface alone; the clip stack plays no part in restoring.
  b = b.Intersect({0, 0, px_.width, px_.height});
  for (int y = b.y0; y < b.y1; ++y)
    std::copy_n(layer_.data() + static_cast<size_t>(y) * static_cast<size_t>(px_.width) +
                    static_cast<size_t>(b.x0),
                b.x1 - b.x0,
                px_.data + static_cast<size_t>(y) * static_cast<size_t>(px_.stride) +
                    static_cast<size_t>(b.x0));
}

void SdlCanvas::PopClip() {
  // The bottom entry stays, so one pop too many still leaves the surface's bounds in force.
  if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace desktop
