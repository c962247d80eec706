// The canvas on an SDL surface of 32-bit pixels, drawn by our own antialiasing rasteriser and
// SDL_ttf text, so the same picture comes out with or without a window.
#pragma once
#include <vector>

#include "desktop/fonts.h"
#include "desktop/raster.h"
#include "render/canvas.h"

struct SDL_Surface;

namespace desktop {

class SdlCanvas : public render::Canvas {
 public:
  explicit SdlCanvas(Fonts& fonts) : fonts_(fonts) {}

  // The surface drawn on: ARGB8888 or RGB888 (XRGB). Null stops drawing.
  void SetTarget(SDL_Surface* surface);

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
  bool SaveLayer() override;
  void RestoreLayer(const render::Box& box) override;

 private:
  IntBox Clip() const;
  void FillContours(const std::vector<render::Point>& points, const std::vector<int>& sizes,
                    render::Color color);

  Fonts& fonts_;
  Pixels px_;
  Rasterizer raster_;
  std::vector<IntBox> clips_;
  std::vector<render::Point> points_;
  std::vector<int> sizes_;
  std::vector<uint32_t> layer_;
  int layerWidth_ = 0, layerHeight_ = 0;
};

// Points of a rounded rectangle's outline, clockwise on screen, fine enough for its size.
void AppendRoundRect(std::vector<render::Point>& out, const render::Box& box, float radius);
void AppendCircle(std::vector<render::Point>& out, render::Point centre, float radius);

}  // namespace desktop
