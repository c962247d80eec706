// What the scene renderer's parts share: the overlays' colours, the palette's table, and the
// small geometry of looks and transforms. Internal to render/.
#pragma once
#include <algorithm>
#include <cmath>

#include "board/hareket.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "render/scene_renderer.h"

namespace render::parts {

using platform::GameObject;
using platform::Look;

constexpr float kPi = 3.14159265358979f;
// A button that cannot be pressed now is drawn faded by this much.
constexpr float kDisabledOpacity = 0.5f;

// Overlay colours: the app's own, drawn above whatever the scene looks like.
constexpr Color kBand{0.035f, 0.04f, 0.07f, 1};
constexpr Color kDim{0.02f, 0.03f, 0.06f, 0.72f};
constexpr Color kCard{0.13f, 0.16f, 0.29f, 1};
constexpr Color kCardEdge{1.0f, 0.76f, 0.20f, 1};
constexpr Color kRow{0.18f, 0.22f, 0.38f, 1};
constexpr Color kRowAlt{0.155f, 0.19f, 0.335f, 1};  // every other row: a band of its own
constexpr Color kAccent{1.0f, 0.76f, 0.20f, 1};
constexpr Color kInk{0.10f, 0.10f, 0.16f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.90f, 1};
constexpr Color kWaiting{0.35f, 0.38f, 0.50f, 1};

inline Color Times(Color a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
inline Color Faded(Color c, float opacity) {
  c.a *= opacity;
  return c;
}

struct InkPair {
  Color normal, contrast;
};
// The game's palette (scene/sahne_parca.h, the slot colours of game/oyun.h) and the overlays'
// above, each with its high-contrast colour: backgrounds go to black and greys, text to white,
// honey to a pure yellow under black text, coloured buttons dark enough for white text, and a
// right and a wrong slot to light blue and orange under black letters.
constexpr InkPair kInks[] = {
    {{0.078f, 0.094f, 0.19f, 1}, {0, 0, 0, 1}},               // night background
    {{0.098f, 0.118f, 0.232f, 1}, {0.09f, 0.09f, 0.09f, 1}},  // its honeycomb
    {{0.13f, 0.155f, 0.29f, 1}, {0.05f, 0.05f, 0.05f, 1}},    // panels
    {{0.19f, 0.225f, 0.40f, 1}, {0.16f, 0.16f, 0.16f, 1}},    // cards and buttons
    {{0.27f, 0.31f, 0.53f, 1}, {0.85f, 0.85f, 0.85f, 1}},     // their edges
    {{1.0f, 0.77f, 0.22f, 1}, {1.0f, 0.84f, 0.0f, 1}},        // honey
    {{0.78f, 0.50f, 0.06f, 1}, {0, 0, 0, 1}},                 // honey's edges
    // Orange carries white signs (the swap joker) and dark text (the name's tiles): at this
    // luminance both pass 4.5:1.
    {{0.98f, 0.53f, 0.20f, 1}, {0.76f, 0.33f, 0.0f, 1}},            // orange
    {{0.98f, 0.53f, 0.196f, 1}, {1.0f, 0.62f, 0.2f, 1}},            // the fast game's orange
    {{0.27f, 0.58f, 0.98f, 1}, {0.0f, 0.30f, 0.75f, 1}},            // blue
    {{0.20f, 0.74f, 0.45f, 1}, {0.0f, 0.40f, 0.15f, 1}},            // green
    {{0.91f, 0.31f, 0.35f, 1}, {0.70f, 0.0f, 0.10f, 1}},            // red
    {{1, 1, 1, 1}, {1, 1, 1, 1}},                                   // white
    {{0.12f, 0.11f, 0.17f, 1}, {0, 0, 0, 1}},                       // dark text
    {{0.70f, 0.75f, 0.90f, 1}, {0.88f, 0.88f, 0.88f, 1}},           // quiet text
    {{0.03f, 0.04f, 0.09f, 1}, {0, 0, 0, 1}},                       // the dimming under a panel
    {{0.80f, 0.82f, 0.90f, 1}, {1, 1, 1, 1}},                       // an answer slot's edge
    {{0.192f, 0.176f, 0.272f, 1}, {0, 0, 0, 1}},                    // the modes' captions on honey
    {{1, 0.92f, 0.84f, 1}, {1, 1, 1, 1}},                           // ... and on orange
    // Black on the darker orange stays above 4.5:1 to a deuteranope's eye too, white does not.
    {{0.25f, 0.07f, 0.0f, 1}, {0, 0, 0, 1}},                        // text on the orange button
    {{0.0f, 0.0f, 0.35f, 1}, {1, 1, 1, 1}},                         // ... and on the blue one
    {{0.0f, 0.20f, 0.08f, 1}, {1, 1, 1, 1}},                        // ... on the green ones
    {{0.20f, 0.0f, 0.03f, 1}, {1, 1, 1, 1}},                        // ... on red, signs on orange
    {{0.46f, 0.26f, 0.0f, 1}, {0, 0, 0, 1}},                        // the trophy's star
    {{125 / 255.0f, 1, 125 / 255.0f, 1}, {0.45f, 0.75f, 1.0f, 1}},  // a right slot
    {{1, 125 / 255.0f, 125 / 255.0f, 1}, {1.0f, 0.60f, 0.15f, 1}},  // a wrong slot
    {{kBand.r, kBand.g, kBand.b, 1}, {0, 0, 0, 1}},
    {{kDim.r, kDim.g, kDim.b, 1}, {0, 0, 0, 1}},
    {{kCard.r, kCard.g, kCard.b, 1}, {0.05f, 0.05f, 0.05f, 1}},
    {{kRow.r, kRow.g, kRow.b, 1}, {0.16f, 0.16f, 0.16f, 1}},
    {{kInk.r, kInk.g, kInk.b, 1}, {0, 0, 0, 1}},
    {{kMuted.r, kMuted.g, kMuted.b, 1}, {0.88f, 0.88f, 0.88f, 1}},
    {{kWaiting.r, kWaiting.g, kWaiting.b, 1}, {0.30f, 0.30f, 0.30f, 1}},
};

// The focus ring: a white line between two black ones stands out on dark and light alike.
constexpr Color kRingDark{0, 0, 0, 1};
constexpr Color kRingLight{1, 1, 1, 1};

inline Affine Local(const GameObject& o) {
  float rad = o.rotationZ * kPi / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine m;
  m.a = cs * o.localScale.x;
  m.b = sn * o.localScale.x;
  m.c = -sn * o.localScale.y;
  m.d = cs * o.localScale.y;
  m.tx = o.localPosition.x;
  m.ty = o.localPosition.y;
  return m;
}

inline bool AxisAligned(const Affine& m) {
  return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
}

inline int OrderOf(const GameObject& o) {
  return o.look ? o.look->order : 0;
}

inline const std::u16string* TextOf(const GameObject& o) {
  if (o.label) return &o.label->text;
  if (o.textMesh) return &o.textMesh->text;
  return nullptr;
}

inline float CentreY(const Look& l) {
  return (0.5f - l.pivotY) * l.height;
}

// The object's own outline in local units (y up), before any transform.
inline std::vector<Point> LocalOutline(const GameObject& o) {
  const Look& l = *o.look;
  const float cy = CentreY(l);
  const float hw = l.width * 0.5f, hh = l.height * 0.5f;
  std::vector<Point> pts;
  switch (l.shape) {
    case Look::Shape::None:
      break;
    case Look::Shape::Rect:
      pts = {{-hw, cy - hh}, {hw, cy - hh}, {hw, cy + hh}, {-hw, cy + hh}};
      break;
    case Look::Shape::RoundRect:
      pts = RoundedPolygon({{-hw, cy - hh}, {hw, cy - hh}, {hw, cy + hh}, {-hw, cy + hh}},
                           std::min(l.radius, std::min(hw, hh)));
      break;
    case Look::Shape::Circle: {
      float rx = l.width > 0 ? hw : l.radius, ry = l.height > 0 ? hh : l.radius;
      pts = EllipsePoints({0, cy}, rx, ry, 40);
      break;
    }
    case Look::Shape::Hexagon: {
      auto corners = HexagonCorners(l.width, l.height);
      for (auto& p : corners) p.y += cy;
      pts = RoundedPolygon(corners, l.radius);
      break;
    }
    case Look::Shape::Polygon: {
      std::vector<Point> corners;
      const bool flip = o.sprite && o.sprite->flipY;
      for (auto& [x, y] : l.points) corners.push_back({x, flip ? 2 * cy - (y + cy) : y + cy});
      pts = l.radius > 0 ? RoundedPolygon(corners, l.radius) : corners;
      break;
    }
    case Look::Shape::Needle:
      pts = {{0, cy - hh}, {l.width, cy - hh}, {l.width, cy + hh}, {0, cy + hh}};
      break;
  }
  return pts;
}

inline bool Inside(const std::vector<Point>& poly, Point p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

inline Box BoundsOf(const std::vector<Point>& pts) {
  if (pts.empty()) return {};
  float l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (const Point& p : pts) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

inline std::vector<Point> Transformed(const Affine& m, const std::vector<Point>& pts) {
  std::vector<Point> out;
  out.reserve(pts.size());
  for (const Point& p : pts) out.push_back(m.Apply(p));
  return out;
}

// Estimated size of a text in units: no font is needed, and the guess errs on the large side.
inline Point EstimateText(const std::u16string& text, const Look& l) {
  size_t lines = 1, longest = 0, current = 0;
  for (char16_t ch : text) {
    if (ch == u'\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  float w = static_cast<float>(longest) * l.fontSize * 0.62f;
  if (l.textWidth > 0 && w > l.textWidth) {
    lines += static_cast<size_t>(w / l.textWidth);
    w = l.textWidth;
  }
  float h = static_cast<float>(lines) * l.fontSize * 1.2f;
  if (l.shape == Look::Shape::None && l.width > 0) w = std::min(w, l.width);
  if (l.shape == Look::Shape::None && l.height > 0) h = std::min(h, l.height);
  return {w, h};
}

inline void GatherBounds(const GameObject& o, const Affine& parent, bool withHidden, Box& out) {
  if (!withHidden && !o.ActiveSelf()) return;
  Affine m = parent.Then(Local(o));
  if (o.look && o.look->shape != Look::Shape::None) {
    std::vector<Point> pts = Transformed(m, LocalOutline(o));
    Box b = BoundsOf(pts);
    float sw = o.look->strokeWidth * 0.5f;
    out = out.Union({b.x - sw, b.y - sw, b.w + 2 * sw, b.h + 2 * sw});
  }
  if (const std::u16string* t = TextOf(o); t && !t->empty()) {
    Look l = o.look ? *o.look : Look{};
    Point size = EstimateText(*t, l);
    float cy = CentreY(l);
    float x0 = l.align == Look::Align::Left    ? 0
               : l.align == Look::Align::Right ? -size.x
                                               : -size.x / 2;
    std::vector<Point> corners = {{x0, cy - size.y / 2},
                                  {x0 + size.x, cy - size.y / 2},
                                  {x0 + size.x, cy + size.y / 2},
                                  {x0, cy + size.y / 2}};
    out = out.Union(BoundsOf(Transformed(m, corners)));
  }
  for (auto& c : o.Children()) GatherBounds(*c, m, withHidden, out);
}

}  // namespace render::parts
