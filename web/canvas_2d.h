// The drawing interface on the page's HTML canvas. Drawing calls are recorded as numbers in a
// buffer in the module's memory and the page draws the whole buffer with one call per frame,
// so a frame costs one crossing into JavaScript however much it draws.
//
// Text is laid out here, from the advance widths of the page's font (asked once per letter and
// weight, with kerning and ligatures left out of the served font), so measuring never waits on
// the page and the wrapped lines are the ones drawn.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "render/canvas.h"

namespace web {

class Canvas2D : public render::Canvas {
 public:
  // The served font's vertical metrics, in em (DejaVu Sans: ascender 1901, descender 483 of
  // 2048 units, no line gap).
  static constexpr float kAscent = 0.928f;
  static constexpr float kDescent = 0.236f;
  static constexpr float kLineHeight = kAscent + kDescent;

  // Op codes of the buffer, read by host.js.
  enum Op : int {
    kFillPolygon = 1,
    kStrokePolygon,
    kFillRoundRect,
    kStrokeRoundRect,
    kFillCircle,
    kStrokeCircle,
    kText,
    kPushClip,
    kPopClip,
    kSaveLayer,
    kRestoreLayer,
    kLayerContent,  // id, x, y, w, h: the ops up to kLayerDone draw layer `id`
    kLayerDone,
    kPlaceLayer,    // id, m0..m5
    kHideLayer,     // id
  };

  void FillPolygon(std::span<const render::Point> points, render::Color color) override;
  void StrokePolygon(std::span<const render::Point> points, float width,
                     render::Color color) override;
  void FillRoundRect(const render::Box& box, float radius, render::Color color) override;
  void StrokeRoundRect(const render::Box& box, float radius, float width,
                       render::Color color) override;
  void FillCircle(render::Point centre, float radius, render::Color color) override;
  void StrokeCircle(render::Point centre, float radius, float width, render::Color color) override;
  void DrawText(std::u16string_view text, render::Point at,
                const render::TextStyle& style) override;
  render::Point MeasureText(std::u16string_view text, const render::TextStyle& style) override;
  void PushClip(const render::Box& box) override;
  void PopClip() override;
  // The page keeps the copy in a second canvas; the copy is taken where the op stands in the
  // frame's buffer, so it holds exactly what was drawn before it.
  bool SaveLayer() override;
  void RestoreLayer(const render::Box& box) override;

  // The page keeps each moving part on a small canvas of its own above the game's, moved by
  // a CSS transform (host.js); `movingLayers` off draws everything on the game's canvas.
  bool movingLayers = true;
  bool MovingLayers() override { return movingLayers; }
  void LayerContent(uint64_t key, const render::Box& box) override;
  void LayerDone() override;
  void PlaceLayer(uint64_t key, const float (&m)[6]) override;
  void HideLayer(uint64_t key) override;

  // Hands the recorded frame to the page and starts an empty one. False when nothing was
  // recorded (nothing changed on screen).
  bool Flush();

  struct Line {
    size_t begin = 0, length = 0;
    float width = 0;
  };
  // The lines DrawText draws: broken at line feeds and, with a wrap width, between words (a
  // word wider than the wrap width is broken between letters).
  std::vector<Line> Layout(std::u16string_view text, const render::TextStyle& style);

 private:
  float Advance(char16_t unit, bool bold);
  void Begin(Op op, const render::Color& color);
  void Points(std::span<const render::Point> points);

  std::vector<float> ops_;
  std::vector<uint16_t> text_;
  std::unordered_map<uint32_t, float> advances_;  // per 100 px, keyed by unit and weight
  // Layers by small numbers, which a float of the buffer holds exactly.
  float LayerId(uint64_t key);
  std::unordered_map<uint64_t, float> layerIds_;
};

}  // namespace web
