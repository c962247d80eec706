#include "render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "board/hareket.h"
#include "engine/text.h"

namespace render {

namespace {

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
constexpr Color kAccent{1.0f, 0.76f, 0.20f, 1};
constexpr Color kInk{0.10f, 0.10f, 0.16f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.90f, 1};
constexpr Color kWaiting{0.35f, 0.38f, 0.50f, 1};

Color Times(Color a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Faded(Color c, float opacity) {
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
    // Orange carries white text (the fast game) and dark text (the name's tiles): at this
    // luminance both pass 4.5:1.
    {{0.98f, 0.53f, 0.20f, 1}, {0.76f, 0.33f, 0.0f, 1}},            // orange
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

Affine Local(const GameObject& o) {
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

bool AxisAligned(const Affine& m) {
  return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
}

int OrderOf(const GameObject& o) {
  return o.look ? o.look->order : 0;
}

const std::u16string* TextOf(const GameObject& o) {
  if (o.label) return &o.label->text;
  if (o.textMesh) return &o.textMesh->text;
  return nullptr;
}

float CentreY(const Look& l) {
  return (0.5f - l.pivotY) * l.height;
}

// The object's own outline in local units (y up), before any transform.
std::vector<Point> LocalOutline(const GameObject& o) {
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

bool Inside(const std::vector<Point>& poly, Point p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Box BoundsOf(const std::vector<Point>& pts) {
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

std::vector<Point> Transformed(const Affine& m, const std::vector<Point>& pts) {
  std::vector<Point> out;
  out.reserve(pts.size());
  for (const Point& p : pts) out.push_back(m.Apply(p));
  return out;
}

// Estimated size of a text in units: no font is needed, and the guess errs on the large side.
Point EstimateText(const std::u16string& text, const Look& l) {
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

void GatherBounds(const GameObject& o, const Affine& parent, bool withHidden, Box& out) {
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

}  // namespace

Color HighContrast(Color c) {
  // Shades made from the palette (a darker red for the quit button) take their nearest colour.
  const InkPair* best = nullptr;
  float bestD = 0.03f;
  for (const InkPair& p : kInks) {
    const float dr = c.r - p.normal.r, dg = c.g - p.normal.g, db = c.b - p.normal.b;
    const float d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = &p;
  }
  if (!best) return c;
  return {best->contrast.r, best->contrast.g, best->contrast.b, c.a};
}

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

Affine WorldTransform(const GameObject& o) {
  Affine m = Local(o);
  for (const GameObject* p = o.Parent(); p; p = p->Parent()) m = Local(*p).Then(m);
  return m;
}

Box UnitBounds(const GameObject& o, bool withHidden) {
  Affine parent = o.Parent() ? WorldTransform(*o.Parent()) : Affine{};
  Box out;
  GatherBounds(o, parent, withHidden, out);
  return out;
}

Frame FitFrame(const platform::Rect& vp, int windowWidth, int windowHeight) {
  const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
  Box area{vp.x * w, (1.0f - vp.y - vp.height) * h, vp.width * w, vp.height * h};
  Frame f;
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

std::vector<Point> EllipsePoints(Point c, float rx, float ry, int segments) {
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float ang = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    out.push_back({c.x + rx * std::cos(ang), c.y + ry * std::sin(ang)});
  }
  return out;
}

void SceneRenderer::Draw(platform::Engine& engine, Canvas& canvas, int windowWidth,
                         int windowHeight) {
  canvas_ = &canvas;
  ++picture_;
  movingLayers_ = canvas.MovingLayers();
  if (picture_ % 256 == 0)
    std::erase_if(movers_, [&](const auto& kv) { return picture_ - kv.second.seen > 256; });
  shapeCount_ = 0;
  textCount_ = 0;
  outlineCall_ = 0;
  depth_ = 0;
  overlays_.clear();
  window_ = {0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight)};

  GameObject& root = engine.Root();
  platform::Rect viewport;
  for (auto& c : root.Children())
    if (c->camera) {
      viewport = c->camera->viewport;
      break;
    }
  frame_ = FitFrame(viewport, windowWidth, windowHeight);
  toPixels_ = {frame_.scale,
               0,
               0,
               -frame_.scale,
               frame_.box.x + kFrameWidth * 0.5f * frame_.scale,
               frame_.box.y + kFrameHeight * 0.5f * frame_.scale};

  // Past the 9:16 frame the window shows the scene's own background: the camera's colour and
  // the children of the camera that ask to fill the window; a scene without one gets bands.
  GameObject* camera = nullptr;
  for (auto& c : root.Children())
    if (c->camera && c->ActiveSelf()) {
      camera = c.get();
      break;
    }
  const bool backdrop = camera && camera->look && camera->look->shape != Look::Shape::None;
  canvas.FillRoundRect(window_, 0, Ink(backdrop ? camera->look->fill : kBand));
  if (frame_.box.Empty()) return;
  if (camera) {
    pastFrame_ = true;
    const Affine m = toPixels_.Then(Local(*camera));
    const std::vector<GameObject*>& children = InDrawingOrder(*camera);
    ++depth_;
    for (GameObject* c : children)
      if (c->look && c->look->fillsWindow) DrawObject(*c, m, 1.0f);
    --depth_;
    pastFrame_ = false;
  }
  canvas.PushClip(frame_.box);
  const std::vector<GameObject*>& children = InDrawingOrder(root);
  ++depth_;
  for (GameObject* c : children) DrawObject(*c, toPixels_, 1.0f);
  --depth_;
  if (const platform::Overlay* top = engine.overlays().Top())
    DrawOverlay(*top, engine.GetClock().RealTime());
  DrawKeyboardAids();
  canvas.PopClip();
}

const std::vector<GameObject*>& SceneRenderer::InDrawingOrder(const GameObject& o) {
  if (depth_ == childLists_.size()) childLists_.emplace_back();
  std::vector<GameObject*>& out = childLists_[depth_];
  out.clear();
  for (auto& c : o.Children()) out.push_back(c.get());
  auto byOrder = [](GameObject* x, GameObject* y) { return OrderOf(*x) < OrderOf(*y); };
  // Most objects' children are made in the order they are drawn in.
  if (!std::is_sorted(out.begin(), out.end(), byOrder))
    std::stable_sort(out.begin(), out.end(), byOrder);
  return out;
}

void SceneRenderer::DrawObject(GameObject& o, const Affine& parent, float opacity) {
  if (!o.ActiveSelf()) return;
  if (o.look && o.look->fillsWindow && !pastFrame_) return;  // drawn before the frame's clip
  const Affine local = LocalDrawn(o, opacity);
  const Affine m = parent.Then(local);
  if (opacity <= 0.01f) return;                          // faded out: neither drawn nor tapped
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return;  // scaled to nothing
  if (o.button && !o.button->interactable) opacity *= kDisabledOpacity;
  if (const Affine* rest = MovingRest(o, local)) {
    DrawMoving(o, m, parent.Then(*rest), opacity);
    return;
  }
  DrawBody(o, m, opacity);
}

void SceneRenderer::DrawBody(GameObject& o, const Affine& m, float opacity) {
  const std::vector<GameObject*>& children = InDrawingOrder(o);
  ++depth_;
  auto firstFront = std::find_if(children.begin(), children.end(),
                                 [](GameObject* c) { return OrderOf(*c) >= 0; });
  for (auto it = children.begin(); it != firstFront; ++it) DrawObject(**it, m, opacity);
  DrawOwnShape(o, m, opacity);
  DrawOwnText(o, m, opacity);
  const bool clip = o.look && o.look->clipChildren && o.look->shape != Look::Shape::None;
  if (clip) canvas_->PushClip(BoundsOf(Transformed(m, OutlineOf(o))));
  for (auto it = firstFront; it != children.end(); ++it) DrawObject(**it, m, opacity);
  if (clip) canvas_->PopClip();
  --depth_;
  for (const auto& [object, mark] : assist_.slotMarks)
    if (object == &o) DrawSlotMark(mark, m);
}

Affine SceneRenderer::LocalDrawn(const GameObject& o, float& opacity) const {
  Affine local = Local(o);
  if (!assist_.reducedMotion) return local;
  // The screens that slide in and out are drawn where they rest, fading with the distance
  // still to go; the wheels stand; a pulse stays at the scale it breathes around.
  struct Rest {
    const char* name;
    float x, y;
  };
  static constexpr Rest kRests[] = {{"goMenu", 0, 0},
                                    {"goOyun_Ust", 144, -51.2f},
                                    {"goOyun_Alt", 144, -555.5f},
                                    {"goOyunBitti", 0, 0}};
  static constexpr float kFadeDistance = 160;
  for (const Rest& r : kRests)
    if (o.name == r.name) {
      const float d = std::hypot(o.localPosition.x - r.x, o.localPosition.y - r.y);
      opacity *= std::clamp(1.0f - (d - 2.0f) / kFadeDistance, 0.0f, 1.0f);
      local.tx = r.x;
      local.ty = r.y;
      return local;
    }
  if (o.name == "goCarkB" || o.name == "goCarkK") {
    local.a = o.localScale.x, local.b = 0, local.c = 0, local.d = o.localScale.y;
    return local;
  }
  if (const Hareket* pulse = o.GetComponent<Hareket>()) {
    local.a = pulse->IlkOlcekX(), local.b = 0, local.c = 0, local.d = pulse->IlkOlcekY();
  }
  return local;
}

void SceneRenderer::DrawOwnShape(GameObject& o, const Affine& m, float opacity) {
  if (!o.look || o.look->shape == Look::Shape::None) return;
  if (o.camera) return;  // its colour already fills the whole window
  const Look& l = *o.look;
  Color fill = Ink(l.fill);
  if (l.useImageColor && o.image) fill = Times(fill, Ink(o.image->color));
  fill = Faded(fill, opacity);
  if (l.tileX > 0 && l.tileY > 0) {
    DrawPattern(o, m, fill);
    return;
  }
  Color stroke = Faded(Ink(l.stroke), opacity);
  const bool stroked = l.strokeWidth > 0 && stroke.a > 0;
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  const float strokePx = l.strokeWidth * (sx + sy) * 0.5f;

  std::vector<Point>& outline = NextShape(&o);
  for (const Point& p : OutlineOf(o)) outline.push_back(m.Apply(p));
  const Box box = BoundsOf(outline);
  const bool aligned = AxisAligned(m);
  const float cy = CentreY(l);
  // A button's tap area may reach past what is drawn; drawing still follows the outline.
  const bool tapArea = o.button && l.hitWidth > 0 && l.hitHeight > 0;
  if (tapArea) {
    drawn_.assign(outline.begin(), outline.end());
    const float w = l.hitWidth / 2, h = l.hitHeight / 2;
    outline = {m.Apply({-w, cy - h}), m.Apply({w, cy - h}), m.Apply({w, cy + h}),
               m.Apply({-w, cy + h})};
  }
  const std::vector<Point>& shape = tapArea && !drawn_.empty() ? drawn_ : outline;

  if (l.shape == Look::Shape::Needle) {
    if (m.a <= 0 || box.w < 0.5f) return;  // an empty needle draws nothing
    float r = std::min(box.w, box.h) * 0.5f;
    canvas_->FillRoundRect(box, r, fill);
    if (stroked) canvas_->StrokeRoundRect(box, r, strokePx, stroke);
  } else if (aligned && (l.shape == Look::Shape::Rect || l.shape == Look::Shape::RoundRect)) {
    float r = l.shape == Look::Shape::Rect ? 0 : l.radius * std::min(sx, sy);
    r = std::min(r, std::min(box.w, box.h) * 0.5f);
    if (fill.a > 0) canvas_->FillRoundRect(box, r, fill);
    if (stroked) canvas_->StrokeRoundRect(box, r, strokePx, stroke);
  } else if (aligned && l.shape == Look::Shape::Circle && std::fabs(box.w - box.h) < 0.5f) {
    Point c = m.Apply({0, cy});
    if (fill.a > 0) canvas_->FillCircle(c, box.w * 0.5f, fill);
    if (stroked) canvas_->StrokeCircle(c, box.w * 0.5f, strokePx, stroke);
  } else {
    if (fill.a > 0) canvas_->FillPolygon(shape, fill);
    if (stroked) canvas_->StrokePolygon(shape, strokePx, stroke);
  }
}

void SceneRenderer::Text(const std::u16string& text, Point at, const TextStyle& style) {
  canvas_->DrawText(text, at, style);
  if (atRest_) return;
  // The texts' storage is kept from picture to picture.
  if (textCount_ == texts_.size()) texts_.emplace_back();
  DrawnText& t = texts_[textCount_++];
  t.text.assign(text);
  t.size = style.size;
}

std::vector<SceneRenderer::TapArea> SceneRenderer::TapAreas() const {
  std::vector<TapArea> out;
  for (size_t i = 0; i < shapeCount_; ++i)
    if (shapes_[i].object && shapes_[i].object->button)
      out.push_back({shapes_[i].object, BoundsOf(shapes_[i].outline)});
  return out;
}

void SceneRenderer::DrawOwnText(GameObject& o, const Affine& m, float opacity) {
  const std::u16string* text = TextOf(o);
  if (!text || text->empty()) return;
  static const Look kPlain;
  const Look& l = o.look ? *o.look : kPlain;
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  TextStyle style;
  style.size = l.fontSize * sy;
  style.color = Faded(Ink(l.textColor), opacity);
  style.align = l.align == Look::Align::Left    ? Align::Left
                : l.align == Look::Align::Right ? Align::Right
                                                : Align::Center;
  style.wrapWidth = l.textWidth * sx;
  style.bold = l.bold;
  if (style.size < 2 || style.color.a <= 0) return;
  if (l.shape == Look::Shape::None && (l.width > 0 || l.height > 0)) {
    const float maxW = l.width * sx, maxH = l.height * sy;
    const float floor = std::min(l.fontSize, l.minFontSize) * sy;
    for (int i = 0; i < 14; ++i) {
      Point size = canvas_->MeasureText(*text, style);
      if (!((maxW > 0 && size.x > maxW) || (maxH > 0 && size.y > maxH))) break;
      if (style.size <= floor) break;
      style.size = std::max(style.size * 0.92f, floor);
    }
  }
  const Point at = m.Apply({0, CentreY(l)});
  Text(*text, at, style);
  if (o.button && (l.shape == Look::Shape::None)) {
    Point size = canvas_->MeasureText(*text, style);
    float x0 = style.align == Align::Left    ? at.x
               : style.align == Align::Right ? at.x - size.x
                                             : at.x - size.x / 2;
    float y0 = at.y - size.y / 2;
    NextShape(&o).assign(
        {{x0, y0}, {x0 + size.x, y0}, {x0 + size.x, y0 + size.y}, {x0, y0 + size.y}});
  }
}

// The pattern's copies that meet the area drawn; a background has no hit area of its own.
void SceneRenderer::DrawPattern(const GameObject& o, const Affine& m, Color fill) {
  const Look& l = *o.look;
  const float det = m.a * m.d - m.b * m.c;
  auto local = [&](Point p) {
    const float x = p.x - m.tx, y = p.y - m.ty;
    return Point{(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
  };
  const Box area = pastFrame_ ? window_ : frame_.box;
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (Point c : {Point{area.x, area.y}, Point{area.x + area.w, area.y},
                  Point{area.x, area.y + area.h}, Point{area.x + area.w, area.y + area.h}}) {
    const Point q = local(c);
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  const float pad = std::max(l.width, l.height);
  const std::vector<Point>& shape = OutlineOf(o);
  std::vector<Point> copy(shape.size());
  for (int j = static_cast<int>(std::floor((y0 - pad) / l.tileY));
       j <= static_cast<int>(std::ceil((y1 + pad) / l.tileY)); ++j) {
    const float shift = l.tileStagger && j % 2 != 0 ? l.tileX / 2 : 0;
    for (int i = static_cast<int>(std::floor((x0 - pad - shift) / l.tileX));
         i <= static_cast<int>(std::ceil((x1 + pad - shift) / l.tileX)); ++i) {
      const float dx = static_cast<float>(i) * l.tileX + shift,
                  dy = static_cast<float>(j) * l.tileY;
      for (size_t k = 0; k < shape.size(); ++k)
        copy[k] = m.Apply({shape[k].x + dx, shape[k].y + dy});
      canvas_->FillPolygon(copy, fill);
    }
  }
}

void SceneRenderer::DrawOverlay(const platform::Overlay& ov, double now) {
  const float s = frame_.scale;
  auto at = [&](float x, float y) { return toPixels_.Apply({x, y}); };
  auto box = [&](float cx, float cy, float w, float h) {
    Point c = at(cx, cy);
    return Box{c.x - w * s / 2, c.y - h * s / 2, w * s, h * s};
  };
  auto text = [&](const std::u16string& t, float x, float y, float size, Color color, bool bold,
                  float wrap = 0) {
    TextStyle st;
    st.size = size * s;
    st.color = Ink(color);
    st.bold = bold;
    st.wrapWidth = wrap * s;
    Text(t, at(x, y), st);
  };
  const bool closable = now >= ov.closableAt;
  std::u16string closeText = ov.closeLabel;
  if (!closable) {
    int left = static_cast<int>(std::ceil(ov.closableAt - now));
    closeText += u" (" + platform::Decimal(left) + u")";
  }

  if (!ov.blocksGame) {
    // A notice: a toast near the bottom that a tap dismisses.
    // It grows upward from a fixed bottom edge with its text, so a long notice (a shared link)
    // stays inside it.
    float rows = 0;
    for (auto& line : ov.lines) rows += 1.0f + static_cast<float>(line.size() / 44);
    const float bodyH = rows * 18 * 1.2f, bottom = -390;
    const float h = ov.lines.empty() ? 120 : 84 + bodyH;
    Box area = box(0, bottom + h / 2, 480, h);
    canvas_->FillRoundRect(area, 22 * s, Ink({0.06f, 0.07f, 0.12f, 0.94f}));
    canvas_->StrokeRoundRect(area, 22 * s, 2 * s, Ink(kCardEdge));
    text(ov.title, 0, ov.lines.empty() ? bottom + h / 2 : bottom + h - 32, 22, kAccent, true, 440);
    std::u16string body;
    for (auto& line : ov.lines) body += (body.empty() ? u"" : u"\n") + line;
    if (!body.empty()) text(body, 0, bottom + 22 + bodyH / 2, 18, kText, false, 440);
    overlays_.push_back({ov.id, area, area, closable});
    return;
  }

  canvas_->FillRoundRect(frame_.box, 0, Ink(kDim));
  const bool ad = ov.kind == platform::Overlay::Kind::Interstitial ||
                  ov.kind == platform::Overlay::Kind::Rewarded;
  const bool board = ov.kind == platform::Overlay::Kind::Leaderboard;
  const float rows = static_cast<float>(std::min<size_t>(ov.lines.size(), 9));
  const bool tabbed = board && !ov.tabs.empty();
  // A tabbed board keeps one height, so that choosing a tab never moves the tabs themselves.
  // A board's own buttons go in rows of up to three above its close button.
  const size_t actionRows = (ov.actions.size() + 2) / 3;
  const float actionsH = 66.0f * static_cast<float>(actionRows);
  const float cardH = tabbed  ? 840
                      : board ? std::clamp(230 + 60 * rows + actionsH, 380.0f, 840.0f)
                      : ad    ? 600
                              : 360;
  const float top = cardH / 2;
  Box card = box(0, 0, 480, cardH);
  canvas_->FillRoundRect(card, 28 * s, Ink(kCard));
  canvas_->StrokeRoundRect(card, 28 * s, 3 * s, Ink(kCardEdge));

  std::u16string body;
  for (auto& line : ov.lines) body += (body.empty() ? u"" : u"\n") + line;
  if (ad) {
    const bool rewarded = ov.kind == platform::Overlay::Kind::Rewarded;
    float y = top - 46;
    Box tag = box(0, y, rewarded ? 120 : 150, 34);
    canvas_->FillRoundRect(tag, 17 * s, Ink(kAccent));
    text(rewarded ? u"ÖDÜL" : u"DORVANTİ", 0, y, 17, kInk, true);
    text(ov.title, 0, top - 104, 28, kText, true, 430);
    // The game's honeycomb, seven cells of it, where a card of ours has its picture.
    const float r = 46, w = r * std::sqrt(3.0f);
    const Point centres[] = {{0, 0},
                             {w, 0},
                             {-w, 0},
                             {w / 2, 1.5f * r},
                             {-w / 2, 1.5f * r},
                             {w / 2, -1.5f * r},
                             {-w / 2, -1.5f * r}};
    const char16_t* letters[] = {u"D", u"O", u"R", u"V", u"A", u"N", u"T"};
    for (int i = 0; i < 7; ++i) {
      Point c = at(centres[i].x, top - 262 + centres[i].y);
      std::vector<Point> hex;
      for (int k = 0; k < 6; ++k) {
        const float a = 3.14159265f / 6 + k * 3.14159265f / 3;
        hex.push_back({c.x + (r - 3) * s * std::cos(a), c.y + (r - 3) * s * std::sin(a)});
      }
      canvas_->FillPolygon(hex, Ink(i == 0 ? kAccent : kRow));
      text(letters[i], centres[i].x, top - 262 + centres[i].y, 30, i == 0 ? kInk : kText, true);
    }
    if (!body.empty()) text(body, 0, top - 420, 20, kMuted, false, 420);
  } else if (board) {
    text(ov.title, 0, top - 56, 30, kAccent, true, 430);
    float y = top - 124;
    std::vector<Box> tabs;
    Box field;
    if (tabbed) {
      const float w = 420.0f / static_cast<float>(ov.tabs.size());
      for (size_t i = 0; i < ov.tabs.size(); ++i) {
        const float x = -210 + w * (static_cast<float>(i) + 0.5f);
        const bool shown = static_cast<int32_t>(i) == ov.tab;
        tabs.push_back(box(x, y, w - 12, 56));
        canvas_->FillRoundRect(tabs.back(), 26 * s, Ink(shown ? kAccent : kRow));
        text(ov.tabs[i], x, y, 21, shown ? kInk : kText, true);
      }
      y -= 74;
    }
    if (!ov.fieldLabel.empty()) {
      text(ov.fieldLabel, -180, y, 20, kMuted, true);
      field = box(40, y, 330, 54);
      canvas_->FillRoundRect(field, 12 * s, Ink(kInk));
      canvas_->StrokeRoundRect(field, 12 * s, (ov.fieldEditing ? 3 : 1.5f) * s,
                               Ink(ov.fieldEditing ? kAccent : kMuted));
      text(ov.fieldText + (ov.fieldEditing ? u"_" : u""), 40, y, 21, kText, false, 310);
      y -= 50;
      if (!ov.fieldNote.empty()) text(ov.fieldNote, 0, y, 16, kMuted, false, 430);
      y -= 36;
    }
    // Rows close up when there are many, down to a height that still reads at 18 units.
    const float floor = -top + 110 + actionsH;
    const float room = y - (floor + 20) + 30;
    const float step = ov.lines.empty()
                           ? 60
                           : std::clamp(room / static_cast<float>(ov.lines.size()), 32.0f, 60.0f);
    for (size_t i = 0; i < ov.lines.size() && y > floor; ++i) {
      Box row = box(0, y, 430, step - 6);
      canvas_->FillRoundRect(row, 14 * s, Ink(i % 2 ? kCard : kRow));
      text(ov.lines[i], 0, y, step < 50 ? 18 : 20, kText, false, 410);
      y -= step;
    }
    std::vector<Box> actions;
    for (size_t i = 0; i < ov.actions.size(); ++i) {
      const size_t row = i / 3, inRow = std::min<size_t>(3, ov.actions.size() - row * 3);
      const float w = 430.0f / static_cast<float>(inRow);
      const float x = -215 + w * (static_cast<float>(i % 3) + 0.5f);
      const float ay = -top + 130 + 66.0f * static_cast<float>(actionRows - 1 - row);
      actions.push_back(box(x, ay, w - 10, 54));
      canvas_->FillRoundRect(actions.back(), 24 * s, Ink(kRow));
      canvas_->StrokeRoundRect(actions.back(), 24 * s, 1.5f * s, Ink(kAccent));
      text(ov.actions[i], x, ay, 18, kText, true, w - 22);
    }
    Box close = box(0, -top + 60, 260, 68);
    canvas_->FillRoundRect(close, 32 * s, Ink(closable ? kAccent : kWaiting));
    text(closeText, 0, -top + 60, 22, closable ? kInk : kMuted, true);
    overlays_.push_back(
        {ov.id, window_, close, closable, std::move(tabs), field, std::move(actions)});
    return;
  } else {
    text(ov.title, 0, top - 70, 26, kText, true, 430);
    if (!body.empty()) text(body, 0, top - 150, 20, kMuted, false, 420);
  }
  Box close = box(0, -top + 60, 260, 68);
  canvas_->FillRoundRect(close, 32 * s, Ink(closable ? kAccent : kWaiting));
  text(closeText, 0, -top + 60, 22, closable ? kInk : kMuted, true);
  overlays_.push_back({ov.id, window_, close, closable});
}

namespace {

// A straight stroke as a filled quad: the canvas strokes only closed outlines.
void Segment(Canvas& canvas, Point a, Point b, float width, Color color) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len < 1e-3f) return;
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  const float ex = dx / len * width / 2, ey = dy / len * width / 2;
  const Point quad[] = {{a.x + nx - ex, a.y + ny - ey},
                        {b.x + nx + ex, b.y + ny + ey},
                        {b.x - nx + ex, b.y - ny + ey},
                        {a.x - nx - ex, a.y - ny - ey}};
  canvas.FillPolygon(quad, color);
}

}  // namespace

// A dark disc on the slot's upper right corner with a light tick, cross or dot: it reads on
// every slot colour and leaves the letter free.
void SceneRenderer::DrawSlotMark(SlotMark mark, const Affine& m) {
  if (mark == SlotMark::None) return;
  const float scale = (std::hypot(m.a, m.b) + std::hypot(m.c, m.d)) * 0.5f;
  const Point c{15, 24};
  auto at = [&](float x, float y) { return m.Apply({c.x + x, c.y + y}); };
  const Color disc = Ink(kInk), line = Ink(kText);
  canvas_->FillCircle(at(0, 0), 11 * scale, disc);
  const float w = 3 * scale;
  switch (mark) {
    case SlotMark::Tick:
      Segment(*canvas_, at(-5, 0), at(-1.5f, -4), w, line);
      Segment(*canvas_, at(-1.5f, -4), at(5.5f, 5), w, line);
      break;
    case SlotMark::Cross:
      Segment(*canvas_, at(-4.5f, -4.5f), at(4.5f, 4.5f), w, line);
      Segment(*canvas_, at(-4.5f, 4.5f), at(4.5f, -4.5f), w, line);
      break;
    case SlotMark::Dot:
      canvas_->FillCircle(at(0, 0), 4 * scale, line);
      break;
    case SlotMark::None:
      break;
  }
}

Box SceneRenderer::ShapeBox(const GameObject& o) const {
  Box out;
  for (size_t i = 0; i < shapeCount_; ++i)
    if (shapes_[i].object == &o) out = out.Union(BoundsOf(shapes_[i].outline));
  return out;
}

void SceneRenderer::DrawKeyboardAids() {
  const float s = frame_.scale;
  if (assist_.askingToLeave) {
    // Over the needle, between the slots and the honeycomb: the clue and the letters stay
    // readable while the clock runs on.
    const Point c = toPixels_.Apply({0, 16});
    const Box card{c.x - 200 * s, c.y - 29 * s, 400 * s, 58 * s};
    canvas_->FillRoundRect(card, 20 * s, Ink(kCard));
    canvas_->StrokeRoundRect(card, 20 * s, 3 * s, Ink(kCardEdge));
    TextStyle st;
    st.size = 24 * s;
    st.bold = true;
    st.color = Ink(kText);
    canvas_->DrawText(u"Oyundan çık? Esc: evet", c, st);
  }
  Box ring;
  if (assist_.focusOnOverlayClose && !overlays_.empty())
    ring = OverlayStop(assist_.overlayStop);
  else if (assist_.focus)
    ring = ShapeBox(*assist_.focus);
  if (!ring.Empty()) {
    const float pad = 6 * s;
    ring = {ring.x - pad, ring.y - pad, ring.w + 2 * pad, ring.h + 2 * pad};
    const float r = std::min(ring.w, ring.h) / 2;
    canvas_->StrokeRoundRect(ring, r, 9 * s, kRingDark);
    canvas_->StrokeRoundRect(ring, r, 4.5f * s, kRingLight);
  }
  // The hints last, so that the ring never hides the key of the button it is on.
  hintBadges_.clear();
  for (const auto& [object, key] : assist_.keyHints) {
    const Box b = ShapeBox(*object);
    if (b.Empty()) continue;
    const float h = 26 * s, w = std::max(28.0f, 12.0f * static_cast<float>(key.size()) + 14) * s;
    // A count a button carries on its shoulder (a joker's stock: the shape of a child of the
    // button, no button itself and much smaller than it, unlike its shadow) stays readable: the
    // key takes the first place that hides none, its button's right corner, its left one, or
    // above its middle.
    auto hidesACount = [&](const Box& at) {
      for (size_t i = 0; i < shapeCount_; ++i) {
        const GameObject* o = shapes_[i].object;
        const Box box = BoundsOf(shapes_[i].outline);
        if (!o->button && o->Parent() && o->Parent()->button && box.Overlaps(at) &&
            box.w * 1.5f < ShapeBox(*o->Parent()).w)
          return true;
      }
      return false;
    };
    const Box places[] = {{b.Right() - w * 0.7f, b.y - h * 0.3f, w, h},
                          {b.x - w * 0.3f, b.y - h * 0.3f, w, h},
                          {b.x + (b.w - w) / 2, b.y - h * 0.8f, w, h}};
    Box badge = places[0];
    for (const Box& at : places)
      if (!hidesACount(at)) {
        badge = at;
        break;
      }
    // The whole key inside the frame, also for a button at its edge.
    badge.x = std::clamp(badge.x, frame_.box.x + 2 * s, frame_.box.Right() - w - 2 * s);
    hintBadges_.push_back({object, badge});
    canvas_->FillRoundRect(badge, h / 2, Ink(kInk));
    canvas_->StrokeRoundRect(badge, h / 2, 1.5f * s, Ink(kText));
    TextStyle st;
    st.size = 17 * s;
    st.bold = true;
    st.color = Ink(kText);
    canvas_->DrawText(key, {badge.x + w / 2, badge.y + h / 2}, st);
  }
}

std::vector<Point>& SceneRenderer::NextShape(GameObject* o) {
  if (atRest_) {
    // The drawing at rest is only seen, never tapped: the taps go by the drawing in place.
    restShape_.clear();
    return restShape_;
  }
  if (shapeCount_ == shapes_.size()) shapes_.push_back({});
  Shape& s = shapes_[shapeCount_++];
  s.object = o;
  s.outline.clear();
  return s.outline;
}

const std::vector<Point>& SceneRenderer::OutlineOf(const GameObject& o) {
  const Look& l = *o.look;
  const bool flipped = o.sprite && o.sprite->flipY;
  auto same = [&](const Outline& c) {
    const Look& k = c.look;
    return c.flipped == flipped && k.shape == l.shape && k.width == l.width &&
           k.height == l.height && k.radius == l.radius && k.pivotY == l.pivotY &&
           k.points == l.points;
  };
  // A picture asks for the outlines in the order the last one did: the one asked for at this
  // point last time is tried before the search.
  if (outlineCall_ < recentOutlines_.size()) {
    Outline* c = recentOutlines_[outlineCall_];
    if (c->object == &o && same(*c)) {
      ++outlineCall_;
      return c->points;
    }
  }
  auto it = outlines_.find(&o);
  Outline* c = it != outlines_.end() ? &it->second : nullptr;
  if (!c || !same(*c)) {
    if (outlines_.size() > 4096) {
      outlines_.clear();
      recentOutlines_.clear();
      outlineCall_ = 0;
    }
    c = &outlines_[&o];
    c->object = &o;
    c->look = l;
    c->flipped = flipped;
    c->points = LocalOutline(o);
  }
  if (outlineCall_ < recentOutlines_.size())
    recentOutlines_[outlineCall_] = c;
  else
    recentOutlines_.push_back(c);
  ++outlineCall_;
  return c->points;
}

platform::GameObject* SceneRenderer::ButtonAt(Point p) const {
  if (!frame_.box.Contains(p)) return nullptr;
  for (auto it = shapes_.rbegin() + static_cast<long>(shapes_.size() - shapeCount_);
       it != shapes_.rend(); ++it) {
    if (!Inside(it->outline, p)) continue;
    for (GameObject* o = it->object; o; o = o->Parent())
      if (o->button) return o;
    return nullptr;
  }
  return nullptr;
}

uint64_t SceneRenderer::OverlayCloseAt(Point p) const {
  if (overlays_.empty()) return 0;
  const OverlayArea& top = overlays_.back();
  return top.closable && top.close.Contains(p) ? top.id : 0;
}

int32_t SceneRenderer::OverlayTabAt(Point p) const {
  if (overlays_.empty()) return -1;
  const auto& tabs = overlays_.back().tabs;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].Contains(p)) return static_cast<int32_t>(i);
  return -1;
}

int32_t SceneRenderer::OverlayActionAt(Point p) const {
  if (overlays_.empty()) return -1;
  const auto& actions = overlays_.back().actions;
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i].Contains(p)) return static_cast<int32_t>(i);
  return -1;
}

Box SceneRenderer::OverlayStop(int32_t stop) const {
  if (overlays_.empty()) return {};
  const OverlayArea& top = overlays_.back();
  const int32_t tabs = static_cast<int32_t>(top.tabs.size());
  if (stop >= 0 && stop < tabs) return top.tabs[static_cast<size_t>(stop)];
  if (stop == tabs && !top.field.Empty()) return top.field;
  const int32_t firstAction = tabs + (top.field.Empty() ? 0 : 1);
  if (stop >= firstAction && stop - firstAction < static_cast<int32_t>(top.actions.size()))
    return top.actions[static_cast<size_t>(stop - firstAction)];
  return top.close;
}

uint64_t SceneRenderer::OverlayAt(Point p) const {
  if (overlays_.empty()) return 0;
  return overlays_.back().area.Contains(p) ? overlays_.back().id : 0;
}

std::optional<Point> SceneRenderer::CentreOf(const GameObject& object) const {
  for (auto it = shapes_.rbegin() + static_cast<long>(shapes_.size() - shapeCount_);
       it != shapes_.rend(); ++it)
    if (it->object == &object) {
      Box b = BoundsOf(it->outline);
      return Point{b.x + b.w / 2, b.y + b.h / 2};
    }
  return std::nullopt;
}

}  // namespace render

namespace render {

const Affine* SceneRenderer::MovingRest(const GameObject& o, const Affine& local) {
  if (!movingLayers_ || moving_) return nullptr;
  auto it = movers_.find(&o);
  if (it == movers_.end()) {
    // Objects are followed from their second picture on, when there is a pose to compare.
    movers_.emplace(&o, Mover{local, local, picture_, 0, 0});
    return nullptr;
  }
  Mover& mv = it->second;
  const Affine& was = mv.last;
  const bool turned = was.a != local.a || was.b != local.b || was.c != local.c || was.d != local.d;
  const bool moved = was.tx != local.tx || was.ty != local.ty;
  mv.seen = picture_;
  mv.last = local;
  if (moved) mv.changes = 0;  // a part that slides is not one that turns or breathes in place
  if (turned && !moved) {
    ++mv.changes;
    mv.changed = picture_;
  }
  // Two changes in a row, and then for a second after the last: a pulse or a wheel, not a
  // button pressed once.
  if (mv.changes < 2 || picture_ - mv.changed > 30) {
    if (picture_ - mv.changed > 30) mv.changes = 0;
    return nullptr;
  }
  const float sx = std::hypot(local.a, local.b), sy = std::hypot(local.c, local.d);
  mv.rest = local;
  if (o.look && o.look->shape == Look::Shape::Needle) return &mv.rest;  // its look is its length
  // At rest: upright at the largest scale seen, so that its text is never drawn smaller than
  // it shows.
  mv.maxX = std::max(mv.maxX, sx);
  mv.maxY = std::max(mv.maxY, sy);
  const bool mirrored = local.a * local.d - local.b * local.c < 0;
  mv.rest.a = mv.maxX, mv.rest.b = 0, mv.rest.c = 0, mv.rest.d = mirrored ? -mv.maxY : mv.maxY;
  return &mv.rest;
}

void SceneRenderer::DrawMoving(GameObject& o, const Affine& now, const Affine& rest,
                               float opacity) {
  // The drawing at rest mapped onto the drawing now: now after the inverse of rest.
  const float det = rest.a * rest.d - rest.b * rest.c;
  const Affine inv{rest.d / det,
                   -rest.b / det,
                   -rest.c / det,
                   rest.a / det,
                   (rest.c * rest.ty - rest.d * rest.tx) / det,
                   (rest.b * rest.tx - rest.a * rest.ty) / det};
  const Affine w = now.Then(inv);
  const float toNow[6] = {w.a, w.b, w.c, w.d, w.tx, w.ty};
  moving_ = true;
  canvas_->BeginMoving(reinterpret_cast<uintptr_t>(&o), toNow);
  DrawBody(o, now, opacity);
  canvas_->MovingContent();
  atRest_ = true;
  DrawBody(o, rest, opacity);
  atRest_ = false;
  canvas_->EndMoving();
  moving_ = false;
}

}  // namespace render
