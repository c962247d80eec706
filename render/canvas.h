// The few drawing operations the scene needs. The desktop implements them on SDL surfaces, the
// browser on an HTML canvas; nothing above this line knows which. Pixels, origin top-left,
// y down. Colours are straight (not premultiplied) RGBA floats 0..1.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/scene.h"

namespace render {

using platform::Color;

struct Point {
  float x = 0, y = 0;
};

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  bool Empty() const { return w <= 0 || h <= 0; }
  bool Contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool Overlaps(const Box& o) const {
    return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  Box Intersect(const Box& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
  }
  Box Union(const Box& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    float l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
  }
};

enum class Align { Left, Center, Right };

struct TextStyle {
  float size = 24;  // font size in pixels
  Color color{1, 1, 1, 1};
  Align align = Align::Center;
  float wrapWidth = 0;  // pixels; 0 breaks lines only at '\n'
  bool bold = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Polygons may be concave; overlapping parts are filled once.
  virtual void FillPolygon(std::span<const Point> points, Color color) = 0;
  // The closed outline, `width` pixels wide, centred on the edges.
  virtual void StrokePolygon(std::span<const Point> points, float width, Color color) = 0;
  virtual void FillRoundRect(const Box& box, float radius, Color color) = 0;
  virtual void StrokeRoundRect(const Box& box, float radius, float width, Color color) = 0;
  virtual void FillCircle(Point centre, float radius, Color color) = 0;
  virtual void StrokeCircle(Point centre, float radius, float width, Color color) = 0;

  // The text block is centred vertically on `at`; horizontally `at` is its left edge, its
  // centre or its right edge, and wrapped lines are aligned the same way.
  virtual void DrawText(std::u16string_view text, Point at, const TextStyle& style) = 0;
  // Width and height of the block DrawText would draw.
  virtual Point MeasureText(std::u16string_view text, const TextStyle& style) = 0;

  // Drawing is limited to the intersection of every pushed box.
  virtual void PushClip(const Box& box) = 0;
  virtual void PopClip() = 0;

  // Optional: keeps a copy of the picture as drawn so far and later puts parts of it back,
  // which spares drawing again what lies under everything that moves. A canvas that cannot
  // answers false and is drawn on in full.
  virtual bool SaveLayer() { return false; }
  virtual void RestoreLayer(const Box& box) { (void)box; }

  // Optional: parts that move on their own from picture to picture (a pulse, a turning wheel)
  // kept on layers of their own above the picture, drawn once and then only moved, so that a
  // frame in which nothing else changes draws nothing. A canvas that can answers true.
  virtual bool MovingLayers() { return false; }

  // How a picture says what moves (called only when MovingLayers() holds): the part keyed
  // `key` is drawn twice between BeginMoving and EndMoving, first where it stands now, then,
  // after MovingContent, in its pose at rest; `toNow` maps the second drawing onto the first
  // (x' = m0 x + m2 y + m4, y' = m1 x + m3 y + m5).
  virtual void BeginMoving(uint64_t key, const float (&toNow)[6]) { (void)key, (void)toNow; }
  virtual void MovingContent() {}
  virtual void EndMoving() {}

  // How a layer is drawn: what comes between LayerContent and LayerDone is drawn on layer
  // `key`, which covers `box` of the picture in the pose at rest; PlaceLayer shows it mapped
  // by `m` onto the picture, HideLayer takes it away.
  virtual void LayerContent(uint64_t key, const Box& box) { (void)key, (void)box; }
  virtual void LayerDone() {}
  virtual void PlaceLayer(uint64_t key, const float (&m)[6]) { (void)key, (void)m; }
  virtual void HideLayer(uint64_t key) { (void)key; }
};

}  // namespace render
