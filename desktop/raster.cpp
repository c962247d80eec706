/*
 * Fills outlines and 8-bit masks on 32-bit pixels with antialiasing. Fill hands a lone
 * axis-aligned rectangle to FillRect; it cuts other outlines into edges, and Line adds each edge's
 * signed effect on coverage to acc_ and logs the touched cells in spans_. Fill then sums each row
 * from left to right, the running total being the coverage of each pixel, and blends the colour by
 * it. BlendMask is a separate path that takes its coverage from a mask. The vectors are members so
 * that their memory is reused from one fill to the next.
 */
#include "desktop/raster.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

using render::Point;

struct Rgb {
  int r, g, b;
};

Rgb ToRgb(const render::Color& c) {
  // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

// `a` runs from 0 to 256 (opaque).
inline uint32_t Blend(uint32_t d, Rgb s, int a) {
  int dr = static_cast<int>((d >> 16) & 255), dg = static_cast<int>((d >> 8) & 255),
      db = static_cast<int>(d & 255);
  // The 0 to 256 scale makes both ends exact with a plain shift: 256 yields the source and 0
  // leaves the destination. In between, 200 towards 100 at 128 gives 200 + (-12800 >> 8) = 150.
  dr += ((s.r - dr) * a) >> 8;
  dg += ((s.g - dg) * a) >> 8;
  db += ((s.b - db) * a) >> 8;
  return 0xFF000000u | static_cast<uint32_t>(dr) << 16 | static_cast<uint32_t>(dg) << 8 |
         static_cast<uint32_t>(db);
}

inline int Alpha(float coverage, float alpha) {
  return static_cast<int>(std::clamp(coverage * alpha, 0.0f, 1.0f) * 256.0f + 0.5f);
}

bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

// An axis-aligned rectangle given as four corners, in either winding.
bool IsAxisRect(std::span<const Point> p, render::Box& out) {
  if (p.size() != 4) return false;
  // `a` is the case where the first side is horizontal, `b` the one where it is vertical.
  bool a =
      Near(p[0].y, p[1].y) && Near(p[1].x, p[2].x) && Near(p[2].y, p[3].y) && Near(p[3].x, p[0].x);
  bool b =
      Near(p[0].x, p[1].x) && Near(p[1].y, p[2].y) && Near(p[2].x, p[3].x) && Near(p[3].y, p[0].y);
  if (!a && !b) return false;
  float l = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
        r = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float t = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
        bt = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  out = {l, t, r - l, bt - t};
  return true;
}

}  // namespace

// Boxes that don't meet give an inverted result, which Empty() recognises: columns [0, 10) and
// [20, 30) give x0 = 20, x1 = 10.
IntBox IntBox::Intersect(const IntBox& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// For a rectangle the covered share of a pixel is just its horizontal overlap times its vertical
// one, so no edges need accumulating. The clip must already lie within the surface, as Fill
// ensures, because nothing here checks the pixel bounds again.
void Rasterizer::FillRect(Pixels& px, const render::Box& r, render::Color color, IntBox clip) {
  IntBox b{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
           static_cast<int>(std::ceil(r.Right())), static_cast<int>(std::ceil(r.Bottom()))};
  b = b.Intersect(clip);
  if (b.Empty()) return;
  const Rgb rgb = ToRgb(color);
  const uint32_t solid = 0xFF000000u | static_cast<uint32_t>(rgb.r) << 16 |
                         static_cast<uint32_t>(rgb.g) << 8 | static_cast<uint32_t>(rgb.b);
  auto cover = [](int at, float from, float to) {
    // Length of the pixel [at, at + 1) inside the range: pixel 2 against 2.25 to 5 gives 3 - 2.25
    // = 0.75.
    return std::min(static_cast<float>(at + 1), to) - std::max(static_cast<float>(at), from);
  };
  // Columns wholly inside the rectangle share one coverage per row.
  const int inner0 = std::max(b.x0, static_cast<int>(std::ceil(r.x)));
  // A rectangle from x = 1.5 to 5.25 has inner columns 2 to 4; column 1 is covered by 0.5 and
  // column 5 by 0.25. A rectangle narrower than a pixel can leave this range empty, and then each
  // column goes through the single-pixel path.
  const int inner1 = std::min(b.x1, static_cast<int>(std::floor(r.Right())));
  for (int y = b.y0; y < b.y1; ++y) {
    const float cy = cover(y, r.y, r.Bottom());
    uint32_t* row = px.data + static_cast<size_t>(y) * static_cast<size_t>(px.stride);
    const int a = Alpha(cy, color.a);
    for (int x = b.x0; x < b.x1; ++x) {
      if (x == inner0 && inner1 > inner0) {
        if (a >= 256)
          std::fill(row + inner0, row + inner1, solid);
        else if (a > 0)
          for (int i = inner0; i < inner1; ++i) row[i] = Blend(row[i], rgb, a);
        // One short of inner1, because the loop's own ++x still follows.
        x = inner1 - 1;
        continue;
      }
      int ax = Alpha(cover(x, r.x, r.Right()) * cy, color.a);
      if (ax >= 256)
        row[x] = solid;
      else if (ax > 0)
        row[x] = Blend(row[x], rgb, ax);
    }
  }
}

// Works in coordinates relative to the box. Each row the edge passes receives the height it spans
// there, positive going down and negative going up, spread over cells so that the running sum
// reaches the full amount just right of the edge. A horizontal edge spans no height and adds
// nothing.
void Rasterizer::Line(Point p0, Point p1, int w, int h) {
  if (std::fabs(p0.y - p1.y) < 1e-7f) return;
  float dir = 1;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  float x = p0.x;
  int y = static_cast<int>(std::floor(p0.y));
  if (p0.y < 0) {
    // Slides the start down to the box's top: from y = -2 with a slope of 0.5, x moves right by 1.
    // An edge wholly above the box then finds yEnd at or below 0 and adds nothing.
    x -= p0.y * dxdy;
    y = 0;
  }
  const int yEnd = std::min(h, static_cast<int>(std::ceil(p1.y)));
  for (; y < yEnd; ++y) {
    float* row = acc_.data() + static_cast<size_t>(y) * static_cast<size_t>(accStride_);
    const float dy =
        std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
    const float xnext = x + dxdy * dy;
    const float d = dy * dir;
    // Rounding may carry an end a hair outside the box the edge was clamped to.
    const float fw = static_cast<float>(w);
    const float xa = std::clamp(std::min(x, xnext), 0.0f, fw);
    const float xb = std::clamp(std::max(x, xnext), 0.0f, fw);
    const float x0floor = std::floor(xa);
    const int x0i = static_cast<int>(x0floor);
    const float x1ceil = std::ceil(xb);
    const int x1i = static_cast<int>(x1ceil);
    // With the row in the highest bits and the first cell next, comparing two spans as integers
    // orders them by position. The last cell is inclusive and at least x0i + 1, since both
    // branches below write there.
    spans_.push_back(static_cast<uint64_t>(y) << 40 | static_cast<uint64_t>(x0i) << 20 |
                     static_cast<uint64_t>(std::max(x1i, x0i + 1)));
    if (x1i <= x0i + 1) {
      // Within one column the mean x decides the split: an edge from 2.2 to 2.6 with d = 1 leaves
      // 0.6 in cell 2 and 0.4 in cell 3, so the sum is 0.6 at that pixel and 1 after it.
      const float xmf = std::clamp(0.5f * (xa + xb) - x0floor, 0.0f, 1.0f);
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      // Across several columns the covered area starts as a triangle, grows by s per column and
      // ends with another triangle. From x = 0.5 to 2.5 with d = 1, s is 0.5 and the cells get
      // 0.0625, 0.4375, 0.4375 and 0.0625, which makes running sums of 0.0625, 0.5, 0.9375 and 1.
      // The shares must add up to d, or the error would smear along the rest of the row.
      const float s = 1.0f / (xb - xa);
      const float x0f = xa - x0floor;
      const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      const float x1f = xb - x1ceil + 1;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xnext;
  }
}

void Rasterizer::Fill(Pixels& px, std::span<const Point> points, std::span<const int> sizes,
                      render::Color color, IntBox clip) {
  if (points.empty() || color.a <= 0) return;
  clip = clip.Intersect({0, 0, px.width, px.height});
  render::Box rect;
  if (sizes.size() == 1 && IsAxisRect(points, rect)) return FillRect(px, rect, color, clip);

  float l = points[0].x, r = points[0].x, t = points[0].y, b = points[0].y;
  for (const Point& p : points) {
    l = std::min(l, p.x), r = std::max(r, p.x);
    t = std::min(t, p.y), b = std::max(b, p.y);
  }
  IntBox box{static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t)),
             static_cast<int>(std::ceil(r)), static_cast<int>(std::ceil(b))};
  box = box.Intersect(clip);
  if (box.Empty()) return;
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  // The buffer is all zeros between fills: each fill clears the cells it wrote.
  accStride_ = w + 2;
  // The two spare cells per row are for an edge lying on the right side: there x0i equals w, and
  // Line also writes x0i + 1.
  const size_t cells = static_cast<size_t>(accStride_) * static_cast<size_t>(h);
  if (acc_.size() < cells) acc_.resize(cells, 0.0f);
  spans_.clear();

  const float fw = static_cast<float>(w);
  // Everything left of the box still counts for the pixels right of it, so edges there are
  // moved onto its left side; edges right of it count for nothing shown.
  auto addEdge = [&](Point a, Point c) {
    a.x -= static_cast<float>(box.x0), c.x -= static_cast<float>(box.x0);
    a.y -= static_cast<float>(box.y0), c.y -= static_cast<float>(box.y0);
    // Split where the edge crosses the box's sides, then clamp each piece into the box.
    float cuts[4] = {0, 1, 1, 1};
    int n = 1;
    for (float side : {0.0f, fw})
      if ((a.x - side) * (c.x - side) < 0) cuts[n++] = (side - a.x) / (c.x - a.x);
    // The cuts were found in the order of the sides, but an edge running leftwards meets the right
    // side first. In a box 20 wide, an edge from x = 30 to -10 gives 0.75 and then 0.25, which
    // must be swapped for the pieces to follow each other.
    if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    cuts[n] = 1;
    for (int i = 0; i < n; ++i) {
      Point p{a.x + (c.x - a.x) * cuts[i], a.y + (c.y - a.y) * cuts[i]};
      Point q{a.x + (c.x - a.x) * cuts[i + 1], a.y + (c.y - a.y) * cuts[i + 1]};
      p.x = std::clamp(p.x, 0.0f, fw), q.x = std::clamp(q.x, 0.0f, fw);
      Line(p, q, w, h);
    }
  };
  size_t at = 0;
  for (int count : sizes) {
    // A contour with fewer than two points, or one reaching past the end of `points`, ends the
    // list; the contours before it are still filled.
    if (count < 2 || at + static_cast<size_t>(count) > points.size()) break;
    for (int i = 0; i < count; ++i)
      addEdge(points[at + static_cast<size_t>(i)],
              points[at + static_cast<size_t>((i + 1) % count)]);
    at += static_cast<size_t>(count);
  }

  const Rgb rgb = ToRgb(color);
  const bool opaque = color.a >= 0.999f;
  const uint32_t solid = 0xFF000000u | static_cast<uint32_t>(rgb.r) << 16 |
                         static_cast<uint32_t>(rgb.g) << 8 | static_cast<uint32_t>(rgb.b);
  // Only the cells the edges crossed are summed one by one; between them the coverage is
  // the same all along, and a run inside the outline is filled in one go.
  auto run = [&](uint32_t* out, int from, int to, float cover) {
    if (to <= from) return;
    // The two thresholds absorb rounding left in the running sum: nearly full coverage is written
    // as solid, nearly none is skipped.
    if (cover >= 0.998f && opaque) {
      std::fill(out + from, out + to, solid);
    } else if (cover > 0.002f) {
      const int a = Alpha(std::min(1.0f, cover), color.a);
      for (int x = from; x < to; ++x) out[x] = Blend(out[x], rgb, a);
    }
  };
  // Spans by row (a counting sort), then by first cell within the row: few per row.
  rowStart_.assign(static_cast<size_t>(h) + 1, 0);
  // Counting into the slot after the row turns the sums below into start positions: rows with 2, 0
  // and 3 spans give 0, 2, 2, 5.
  for (uint64_t sp : spans_) ++rowStart_[static_cast<size_t>(sp >> 40) + 1];
  for (int y = 0; y < h; ++y)
    rowStart_[static_cast<size_t>(y) + 1] += rowStart_[static_cast<size_t>(y)];
  sorted_.resize(spans_.size());
  {
    // A separate set of write positions, as rowStart_ is still needed intact for the sort within
    // rows.
    std::vector<uint32_t> at(rowStart_.begin(), rowStart_.end() - 1);
    for (uint64_t sp : spans_) sorted_[at[static_cast<size_t>(sp >> 40)]++] = sp;
  }
  for (int y = 0; y < h; ++y) {
    auto first = sorted_.begin() + rowStart_[static_cast<size_t>(y)];
    auto last = sorted_.begin() + rowStart_[static_cast<size_t>(y) + 1];
    // An insertion sort. Adding (first != last) skips the first span but keeps an empty row from
    // stepping past its end.
    for (auto i = first + (first != last); i < last; ++i)
      for (auto j = i; j > first && *(j - 1) > *j; --j) std::iter_swap(j - 1, j);
  }
  spans_.swap(sorted_);
  size_t k = 0;
  while (k < spans_.size()) {
    const int y = static_cast<int>(spans_[k] >> 40);
    float* row = acc_.data() + static_cast<size_t>(y) * static_cast<size_t>(accStride_);
    uint32_t* out = px.data + static_cast<size_t>(y + box.y0) * static_cast<size_t>(px.stride) +
                    static_cast<size_t>(box.x0);
    float sum = 0;
    int pos = 0;
    while (k < spans_.size() && static_cast<int>(spans_[k] >> 40) == y) {
      int a = static_cast<int>((spans_[k] >> 20) & 0xFFFFF),
          b = static_cast<int>(spans_[k] & 0xFFFFF);
      // Joins spans that overlap or touch, so that each cell is added to the sum once.
      for (++k; k < spans_.size() && static_cast<int>(spans_[k] >> 40) == y &&
                static_cast<int>((spans_[k] >> 20) & 0xFFFFF) <= b + 1;
           ++k)
        b = std::max(b, static_cast<int>(spans_[k] & 0xFFFFF));
      a = std::max(a, pos);
      // The absolute value makes the fill independent of which way round the outline runs.
      run(out, pos, std::min(a, w), std::fabs(sum));
      for (int x = a; x <= b && x < accStride_; ++x) {
        sum += row[x];
        // The spare cells beyond w are cleared as well, before the test that skips drawing them; a
        // leftover there would show up in a later fill.
        row[x] = 0;
        if (x >= w) continue;
        const float cover = std::fabs(sum);
        if (cover >= 0.998f && opaque)
          out[x] = solid;
        else if (cover > 0.002f)
          out[x] = Blend(out[x], rgb, Alpha(std::min(1.0f, cover), color.a));
      }
      pos = std::max(pos, b + 1);
    }
    run(out, pos, w, std::fabs(sum));
  }
}

void Rasterizer::BlendMask(Pixels& px, const uint8_t* mask, int mw, int mh, const render::Box& dest,
                           render::Color color, IntBox clip) {
  if (!mask || mw <= 0 || mh <= 0 || dest.Empty() || color.a <= 0) return;
  clip = clip.Intersect({0, 0, px.width, px.height});
  const Rgb rgb = ToRgb(color);
  const int alpha = static_cast<int>(std::clamp(color.a, 0.0f, 1.0f) * 256.0f + 0.5f);
  if (std::fabs(dest.w - static_cast<float>(mw)) < 0.02f &&
      std::fabs(dest.h - static_cast<float>(mh)) < 0.02f) {
    // Unscaled: whole pixels, so text stays crisp.
    const int ox = static_cast<int>(std::lround(dest.x)),
              oy = static_cast<int>(std::lround(dest.y));
    IntBox b = IntBox{ox, oy, ox + mw, oy + mh}.Intersect(clip);
    for (int y = b.y0; y < b.y1; ++y) {
      const uint8_t* m = mask + static_cast<size_t>(y - oy) * static_cast<size_t>(mw);
      uint32_t* row = px.data + static_cast<size_t>(y) * static_cast<size_t>(px.stride);
      for (int x = b.x0; x < b.x1; ++x) {
        // An opaque colour with mask value 255 gives a = 255, and adding a >> 7 lifts it to 256,
        // which Blend needs to reach the exact colour. Values below 128 stay as they are.
        int a = (m[x - ox] * alpha + 128) >> 8;
        if (a > 0) row[x] = Blend(row[x], rgb, a + (a >> 7));
      }
    }
    return;
  }
  IntBox b{static_cast<int>(std::floor(dest.x)), static_cast<int>(std::floor(dest.y)),
           static_cast<int>(std::ceil(dest.Right())), static_cast<int>(std::ceil(dest.Bottom()))};
  b = b.Intersect(clip);
  const float sx = static_cast<float>(mw) / dest.w, sy = static_cast<float>(mh) / dest.h;
  auto at = [&](int x, int y) -> int {
    // Samples outside the mask count as empty, which keeps reads in bounds and lets the borders
    // fade out.
    if (x < 0 || y < 0 || x >= mw || y >= mh) return 0;
    return mask[static_cast<size_t>(y) * static_cast<size_t>(mw) + static_cast<size_t>(x)];
  };
  for (int y = b.y0; y < b.y1; ++y) {
    // Maps pixel centre to mask centre. At twice the size with dest.y = 0, row 0 gives v = -0.25,
    // so iv = -1 and fv = 0.75: a quarter comes from the empty row above and three quarters from
    // mask row 0.
    float v = (static_cast<float>(y) + 0.5f - dest.y) * sy - 0.5f;
    int iv = static_cast<int>(std::floor(v));
    float fv = v - static_cast<float>(iv);
    uint32_t* row = px.data + static_cast<size_t>(y) * static_cast<size_t>(px.stride);
    for (int x = b.x0; x < b.x1; ++x) {
      float u = (static_cast<float>(x) + 0.5f - dest.x) * sx - 0.5f;
      int iu = static_cast<int>(std::floor(u));
      float fu = u - static_cast<float>(iu);
      float top =
          static_cast<float>(at(iu, iv)) * (1 - fu) + static_cast<float>(at(iu + 1, iv)) * fu;
      float bottom = static_cast<float>(at(iu, iv + 1)) * (1 - fu) +
                     static_cast<float>(at(iu + 1, iv + 1)) * fu;
      float m = (top * (1 - fv) + bottom * fv) / 255.0f;
      int a = Alpha(m, color.a);
      if (a > 0) row[x] = Blend(row[x], rgb, a);
    }
  }
}

}  // namespace desktop
