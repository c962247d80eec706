/*
 * Draws one picture of the scene by walking the object tree depth first, and notes on the way the
 * outlines and texts that later questions about the picture are answered from. Draw resets the
 * counters, fits the frame, paints the background past it, then walks the root's children under
 * the frame's clip before the overlay, the focus ring and the keyboard aids. DrawObject settles an
 * object's transform and opacity and passes it to DrawBody, or to DrawMoving for a moving part;
 * DrawBody recurses into the children around the object's own shape and text. The walk shares
 * depth_, layer_, outlined_, pastFrame_ and the clip stack, so each change made on the way down
 * has to be undone on the way up.
 */
#include "render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "board/hareket.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "render/scene_renderer_parts.h"

namespace render {

using namespace parts;

// Looks for the nearest palette entry by squared RGB distance; alpha takes no part in the match
// and is carried over.
Color HighContrast(Color c) {
  // Shades made from the palette (a darker red for the quit button) take their nearest colour.
  const InkPair* best = nullptr;
  // The limit is a squared distance, so about 0.17 in one channel: a red off by 0.15 gives 0.0225
  // and is mapped, one off by 0.2 gives 0.04 and is returned unchanged.
  float bestD = 0.03f;
  for (const InkPair& p : kInks) {
    const float dr = c.r - p.normal.r, dg = c.g - p.normal.g, db = c.b - p.normal.b;
    const float d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = &p;
  }
  if (!best) return c;
  return {best->contrast.r, best->contrast.g, best->contrast.b, c.a};
}

void SceneRenderer::Draw(platform::Engine& engine, Canvas& canvas, int windowWidth,
                         int windowHeight) {
  canvas_ = &canvas;
  drawnPicture_ = ++picture_;
  ++walks_;
  drawsSinceRecord_ = std::min(drawsSinceRecord_ + 1, 2);
  movingLayers_ = canvas.MovingLayers();
  // The shapes and texts are counted from zero again instead of being cleared, so the strings and
  // point lists of the last picture lend their storage to this one.
  shapeCount_ = 0;
  textCount_ = 0;
  layer_ = 0;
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
  // The scene's y grows upwards and the window's downwards, hence the negative scale. With scale 2
  // and the box at 0,0 the scene's origin lands at (540, 960), and the point (0, 480) at y = 960 -
  // 480 x 2 = 0, the top edge.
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
  // Leaving here is balanced: no clip has been pushed yet, and the counters are already zero, so
  // no shape or text of the previous picture is reported for this one.
  if (frame_.box.Empty()) return;
  if (camera) {
    // While this is set DrawObject lets window-filling objects through and DrawPattern covers the
    // window instead of the frame. The camera is met again in the walk of the root below, where
    // the same objects are skipped.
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
  // The list being looped over belongs to the current depth; without this step the first child's
  // own call to InDrawingOrder would overwrite it in mid-loop.
  ++depth_;
  for (GameObject* c : children) DrawObject(*c, toPixels_, 1.0f);
  --depth_;
  // A button's ring goes under whatever overlay is on top: it belongs to the scene (it was
  // drawn over the share notice's text).
  if (assist_.focus && !assist_.focusOnOverlayClose) DrawRing(ShapeBox(*assist_.focus));
  if (const platform::Overlay* top = engine.overlays().Top())
    DrawOverlay(*top, engine.GetClock().RealTime());
  if (assist_.focusOnOverlayClose && !overlays_.empty()) DrawRing(OverlayStop(assist_.overlayStop));
  layer_ = kAidsLayer;  // the key badges and the Esc question lie over everything
  DrawKeyboardAids();
  canvas.PopClip();
  // The parts followed but no longer drawn are forgotten now and then.
  if (picture_ >= nextSweep_) {
    // Sweeps are at least 256 pictures apart, so an entry can outlive its limit for a while: one
    // last seen at picture 256 is exactly 256 old at a sweep on 512, stays, and goes at the next
    // sweep.
    std::erase_if(movers_, [&](const auto& kv) { return picture_ - kv.second.seen > 256; });
    nextSweep_ = picture_ + 256;
  }
}

// Fills and returns the list that belongs to the current depth_. The caller must raise depth_
// before drawing the children and lower it only when it has finished with the list.
const std::vector<GameObject*>& SceneRenderer::InDrawingOrder(const GameObject& o) {
  // The depth rises one step at a time, so it can be at most one past the lists there are, and
  // adding a single list is enough.
  if (depth_ == childLists_.size()) childLists_.emplace_back();
  std::vector<GameObject*>& out = childLists_[depth_];
  out.clear();
  for (auto& c : o.Children()) out.push_back(c.get());
  // Children of equal order keep the order they have in the parent, which is why the sort has to
  // be a stable one: among them the later child covers the earlier.
  auto byOrder = [](GameObject* x, GameObject* y) { return OrderOf(*x) < OrderOf(*y); };
  // Most objects' children are made in the order they are drawn in.
  if (!std::is_sorted(out.begin(), out.end(), byOrder))
    std::stable_sort(out.begin(), out.end(), byOrder);
  return out;
}

// `parent` takes the parent's units to pixels, and `opacity` is the product of what the ancestors
// left. A return from here skips the whole subtree, so its shapes cannot be hit either.
void SceneRenderer::DrawObject(GameObject& o, const Affine& parent, float opacity) {
  if (!o.ActiveSelf()) return;
  if (o.look && o.look->fillsWindow && !pastFrame_) return;  // drawn before the frame's clip
  // This may lower the opacity under reduced motion, so it has to come before the test for a faded
  // object.
  const Affine local = LocalDrawn(o, opacity);
  const Affine m = parent.Then(local);
  if (opacity <= 0.01f) return;                          // faded out: neither drawn nor tapped
  // The determinant is the area scale. Stopping near zero also keeps DrawPattern, which divides by
  // it, from dividing by zero.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return;  // scaled to nothing
  // The outermost waiting button wins: while outlined_ is set, a button inside it cannot take over
  // the colour. Such an inner button, if not interactable, is faded by the branch below.
  const bool waiting = o.button && !o.button->interactable && !outlined_ && o.look &&
                       std::find(assist_.waiting.begin(), assist_.waiting.end(), &o) != assist_.waiting.end();
  if (waiting) {
    outlined_ = &o;
    outlineInk_ = Ink(o.look->fill);
    if (o.look->useImageColor && o.image) outlineInk_ = Times(outlineInk_, Ink(o.image->color));
  } else if (o.button && !o.button->interactable) {
    opacity *= kDisabledOpacity;
  }
  if (const Affine* rest = MovingRest(o, local)) {
    DrawMoving(o, m, parent.Then(*rest), opacity);
  } else {
    DrawBody(o, m, opacity);
  }
  // The object that set the mark clears it, after its whole subtree, so that the texts of its
  // children take the outline's colour too.
  if (waiting) outlined_ = nullptr;
}

// Paints from back to front: with children of order -1, 0 and 2 the sequence is the child at -1,
// the object's shape, its text, then 0 and 2. The list is sorted, so one split point divides it.
void SceneRenderer::DrawBody(GameObject& o, const Affine& m, float opacity) {
  const std::vector<GameObject*>& children = InDrawingOrder(o);
  ++depth_;
  auto firstFront = std::find_if(children.begin(), children.end(),
                                 [](GameObject* c) { return OrderOf(*c) >= 0; });
  for (auto it = children.begin(); it != firstFront; ++it) DrawObject(**it, m, opacity);
  DrawOwnShape(o, m, opacity);
  DrawOwnText(o, m, opacity);
  const bool clip = o.look && o.look->clipChildren && o.look->shape != Look::Shape::None;
  // The clip is the upright bounding box of the outline, not the outline itself, so children may
  // still show in the corners of a round or turned shape. The children behind and the object's own
  // text come before it and are not clipped.
  if (clip) canvas_->PushClip(BoundsOf(Transformed(m, OutlineOf(o))));
  for (auto it = firstFront; it != children.end(); ++it) DrawObject(**it, m, opacity);
  if (clip) canvas_->PopClip();
  --depth_;
  // The marks come after the children and outside the clip, so nothing in this object's subtree
  // covers them.
  for (const auto& [object, mark] : assist_.slotMarks)
    if (object == &o) DrawSlotMark(mark, m);
}

// Without reduced motion this is just Local(o). Otherwise it returns a resting pose, and for a
// sliding screen it also multiplies the caller's opacity.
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
      // Within 2 units of rest the screen is fully opaque; 82 units away it is at 1 - 80 / 160 =
      // 0.5, and from 162 on at 0, where DrawObject leaves it out.
      opacity *= std::clamp(1.0f - (d - 2.0f) / kFadeDistance, 0.0f, 1.0f);
      local.tx = r.x;
      local.ty = r.y;
      return local;
    }
  if (o.name == "goCarkB" || o.name == "goCarkK") {
    // Clearing b and c takes out the turn; the scale and the place stay as they are.
    local.a = o.localScale.x, local.b = 0, local.c = 0, local.d = o.localScale.y;
    return local;
  }
  if (const Hareket* pulse = o.GetComponent<Hareket>()) {
    local.a = pulse->IlkOlcekX(), local.b = 0, local.c = 0, local.d = pulse->IlkOlcekY();
  }
  return local;
}

void SceneRenderer::DrawMarkRow(const std::string& marks, Point centre, float height) {
  const float pitch = height * 1.15f, r = height * 0.55f;
  // Half of the span between the first and last centres lies on each side: three marks at height
  // 10 have a pitch of 11.5 and start 11.5 left of the centre.
  const float x0 = centre.x - pitch * static_cast<float>(marks.size() - 1) / 2;
  TextStyle st;
  st.size = height * 0.7f;
  st.bold = true;
  for (size_t i = 0; i < marks.size(); ++i) {
    const gunluk::IsaretGorunumu& g = gunluk::Gorunum(marks[i]);
    const Point c{x0 + pitch * static_cast<float>(i), centre.y};
    std::vector<Point> hex;
    for (int k = 0; k < 6; ++k) {
      // Starting at 30 degrees puts corners straight above and below the centre. The flat sides
      // are then about 0.95 of the height apart, which leaves a gap of about 0.2 of it between
      // neighbours at this pitch.
      const float a = 3.14159265f / 6 + static_cast<float>(k) * 3.14159265f / 3;
      hex.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    canvas_->FillPolygon(hex, Ink(g.renk));
    canvas_->StrokePolygon(hex, std::max(1.0f, height * 0.08f), Ink(g.kenar));
    st.color = Ink(g.isaretRengi);
    if (*g.isaret) Text(g.isaret, c, st);
  }
}

// The window past the frame, in the dimming's colour: four bands around the frame, outside its
// clip, so the frame itself is dimmed once.
void SceneRenderer::DimPastFrame(Color c) {
  const Box& f = frame_.box;
  const Box& w = window_;
  if (f.Empty() || c.a <= 0) return;
  // The frame's clip must be the one on top of the stack here; it is lifted so the bands can be
  // painted, and put back before returning.
  canvas_->PopClip();
  // The side bands take the full height and the other two just the frame's width, so no corner is
  // dimmed twice. A 1000 x 960 window with a 540 wide frame at x = 230 gets bands at 0 to 230 and
  // 770 to 1000, and the empty ones are skipped.
  const Box bands[] = {{w.x, w.y, f.x - w.x, w.h},
                       {f.x + f.w, w.y, w.x + w.w - f.x - f.w, w.h},
                       {f.x, w.y, f.w, f.y - w.y},
                       {f.x, f.y + f.h, f.w, w.y + w.h - f.y - f.h}};
  for (const Box& b : bands)
    if (b.w > 0.5f && b.h > 0.5f) canvas_->FillRoundRect(b, 0, c);
  canvas_->PushClip(f);
}

void SceneRenderer::DrawOwnShape(GameObject& o, const Affine& m, float opacity) {
  if (!o.look || o.look->shape == Look::Shape::None) return;
  if (o.camera) return;  // its colour already fills the whole window
  const Look& l = *o.look;
  Color fill = Ink(l.fill);
  if (l.useImageColor && o.image) fill = Times(fill, Ink(o.image->color));
  fill = Faded(fill, opacity);
  // Texts recorded from here on count as lying on a higher layer than those already drawn.
  if (l.dimsWindow) DimPastFrame(fill), ++layer_;
  if (l.tileX > 0 && l.tileY > 0) {
    DrawPattern(o, m, fill);
    return;
  }
  Color stroke = Faded(Ink(l.stroke), opacity);
  bool stroked = l.strokeWidth > 0 && stroke.a > 0;
  // The lengths of the transformed axes give the scale even when the object is turned, where m.a
  // and m.d alone would shrink.
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  float strokePx = l.strokeWidth * (sx + sy) * 0.5f;
  if (&o == outlined_) {
    // Waiting: a dim inside and a line of its own colour, so it reads as not yet pressable by
    // its shape, while its text stays readable.
    fill = Faded(fill, 0.18f);
    stroke = Faded(outlineInk_, opacity);
    strokePx = std::max(strokePx, 3.5f * (sx + sy) * 0.5f);
    stroked = true;
  }

  std::vector<Point>& outline = NextShape(&o);
  for (const Point& p : OutlineOf(o)) outline.push_back(m.Apply(p));
  // Measured before the tap area replaces the outline, so the box used for drawing is that of the
  // visible shape.
  const Box box = BoundsOf(outline);
  const bool aligned = AxisAligned(m);
  const float cy = CentreY(l);
  // A button's tap area may reach past what is drawn; drawing still follows the outline.
  const bool tapArea = o.button && l.hitWidth > 0 && l.hitHeight > 0;
  if (tapArea) {
    // The outline is the recorded hit area and is about to be overwritten, so the visible points
    // are saved first.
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
    // A radius over half the shorter side is cut down to it: a 40 x 20 box with radius 15 is drawn
    // with 10.
    r = std::min(r, std::min(box.w, box.h) * 0.5f);
    if (fill.a > 0) canvas_->FillRoundRect(box, r, fill);
    if (stroked) canvas_->StrokeRoundRect(box, r, strokePx, stroke);
  } else if (aligned && l.shape == Look::Shape::Circle && std::fabs(box.w - box.h) < 0.5f) {
    Point c = m.Apply({0, cy});
    if (fill.a > 0) canvas_->FillCircle(c, box.w * 0.5f, fill);
    if (stroked) canvas_->StrokeCircle(c, box.w * 0.5f, strokePx, stroke);
  } else {
    // Turned rectangles, ellipses with unequal sides, hexagons and free polygons end here, drawn
    // from their transformed points because the box calls cannot show a turn or such a form.
    if (fill.a > 0) canvas_->FillPolygon(shape, fill);
    if (stroked) canvas_->StrokePolygon(shape, strokePx, stroke);
  }
}

void SceneRenderer::Text(const std::u16string& text, Point at, const TextStyle& style) {
  canvas_->DrawText(text, at, style);
  // The copy drawn for a part at rest is left out of the list, which holds the texts as drawn in
  // place.
  if (atRest_) return;
  // The texts' storage is kept from picture to picture.
  if (textCount_ == texts_.size()) texts_.emplace_back();
  DrawnText& t = texts_[textCount_++];
  t.text.assign(text);
  t.size = style.size;
  t.at = at;
  t.style = style;
  t.layer = layer_;
}

void SceneRenderer::DrawOwnText(GameObject& o, const Affine& m, float opacity) {
  const std::u16string* text = TextOf(o);
  if (!text || text->empty()) return;
  static const Look kPlain;
  const Look& l = o.look ? *o.look : kPlain;
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  TextStyle style;
  // The font size follows the vertical scale and the wrap width the horizontal one, so an unevenly
  // scaled text wraps differently instead of being stretched.
  style.size = l.fontSize * sy;
  style.color = Faded(outlined_ ? outlineInk_ : Ink(l.textColor), opacity);
  style.align = l.align == Look::Align::Left    ? Align::Left
                : l.align == Look::Align::Right ? Align::Right
                                                : Align::Center;
  style.wrapWidth = l.textWidth * sx;
  style.bold = l.bold;
  if (style.size < 2 || style.color.a <= 0) return;
  if (l.shape == Look::Shape::None && (l.width > 0 || l.height > 0)) {
    const float maxW = l.width * sx, maxH = l.height * sy;
    // Taking the smaller of the two sizes keeps a minimum above the font size from enlarging the
    // text.
    const float floor = std::min(l.fontSize, l.minFontSize) * sy;
    // Each step takes off 8 percent, 40 to 36.8 to about 33.9, and fourteen steps reach about 31
    // percent of the start. The text can therefore still be too large when the floor or the last
    // step is reached. A limit of 0 leaves that side free.
    for (int i = 0; i < 14; ++i) {
      Point size = canvas_->MeasureText(*text, style);
      if (!((maxW > 0 && size.x > maxW) || (maxH > 0 && size.y > maxH))) break;
      if (style.size <= floor) break;
      style.size = std::max(style.size * 0.92f, floor);
    }
  }
  const Point at = m.Apply({0, CentreY(l)});
  Text(*text, at, style);
  // A button without a shape has recorded no hit area in DrawOwnShape, so the measured box of its
  // text, at the final size, becomes one.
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
  // The inverse of m: takes a pixel back to the pattern's own units, so the rows and columns
  // needed can be counted there even when the pattern is turned.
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
  // A copy centred outside the area may still reach into it, so the range is widened by the larger
  // side of the shape.
  const float pad = std::max(l.width, l.height);
  const std::vector<Point>& shape = OutlineOf(o);
  std::vector<Point> copy(shape.size());
  // Rounding outwards keeps the partly visible rows: from y0 = -120 with pad 20 and tileY 50 the
  // first row is floor(-2.8) = -3.
  for (int j = static_cast<int>(std::floor((y0 - pad) / l.tileY));
       j <= static_cast<int>(std::ceil((y1 + pad) / l.tileY)); ++j) {
    // Testing for nonzero matters, as rows can be negative and -3 % 2 is -1 in C++. The shift is
    // taken off the column bounds below, since it is added to each copy.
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

// Hands out the next outline, emptied, for the caller to fill. Finish with the reference before
// the next call: the vector may grow and move its shapes, or the single buffer for shapes at rest
// is reused.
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

// Returns the cached local outline, rebuilt when a field that forms it changes; a new fill or text
// colour does not count. The object must have a look. The reference should not be kept across
// another call, which may empty the cache.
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
    // The recent list points into this map, so both must be emptied together, and the call
    // position restarts with them.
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
  // A miss replaces the guess at this position, so after a change in the scene the next picture
  // finds its outlines without a search again.
  if (outlineCall_ < recentOutlines_.size())
    recentOutlines_[outlineCall_] = c;
  else
    recentOutlines_.push_back(c);
  ++outlineCall_;
  return c->points;
}

}  // namespace render
