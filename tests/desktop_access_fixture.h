// What the desktop's seeing tests share: contrast as WCAG 2 computes it, a canvas that
// records every fill and text with what lies under it, and the app offscreen with the keys,
// the switches and pictures of its screens.
#pragma once
#ifdef DORVANTI_DESKTOP_APP
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "board/ayarlar.h"
#include "desktop/png_file.h"
#include "desktop_fixture.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "platform/prefs.h"
#include "render/assist.h"
#include "render/keyboard.h"

namespace seeing {

// ---- contrast, as WCAG 2 computes it ----

inline double Channel(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double Luminance(const platform::Color& c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
inline double Contrast(const platform::Color& a, const platform::Color& b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}
inline platform::Color Over(const platform::Color& top, const platform::Color& under) {
  const float a = top.a;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
          top.b * a + under.b * (1 - a), 1};
}

// A canvas that keeps what is drawn: every fill with its area, every text with its colour, so
// that each text can be measured against what lies under it when it is drawn.
class RecordingCanvas : public render::Canvas {
 public:
  struct Fill {
    render::Box box;
    std::vector<render::Point> polygon;  // empty: the box is the shape
    platform::Color color;
  };
  struct Text {
    std::u16string text;
    render::Point at;
    float size;
    platform::Color color, under;
  };
  std::vector<Fill> fills;
  std::vector<Text> texts;
  platform::Color background{0, 0, 0, 1};

  void FillPolygon(std::span<const render::Point> p, platform::Color c) override {
    Fill f{{}, {p.begin(), p.end()}, c};
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (auto& q : p)
      l = std::min(l, q.x), t = std::min(t, q.y), r = std::max(r, q.x), b = std::max(b, q.y);
    f.box = {l, t, r - l, b - t};
    fills.push_back(f);
  }
  void StrokePolygon(std::span<const render::Point>, float, platform::Color) override {}
  void FillRoundRect(const render::Box& box, float, platform::Color c) override {
    fills.push_back({box, {}, c});
  }
  // The strokes of rounded boxes (the focus ring's), with the number of fills drawn before.
  struct Stroke {
    render::Box box;
    float width;
    platform::Color color;
    size_t after;
  };
  std::vector<Stroke> strokes;
  void StrokeRoundRect(const render::Box& box, float, float width, platform::Color c) override {
    strokes.push_back({box, width, c, fills.size()});
  }
  void FillCircle(render::Point c, float r, platform::Color color) override {
    fills.push_back({{c.x - r, c.y - r, 2 * r, 2 * r}, {}, color});
  }
  void StrokeCircle(render::Point, float, float, platform::Color) override {}
  void DrawText(std::u16string_view text, render::Point at,
                const render::TextStyle& style) override {
    texts.push_back({std::u16string(text), at, style.size, style.color, Under(at)});
  }
  render::Point MeasureText(std::u16string_view text, const render::TextStyle& style) override {
    return {static_cast<float>(text.size()) * style.size * 0.55f, style.size * 1.2f};
  }
  void PushClip(const render::Box&) override {}
  void PopClip() override {}

 private:
  static bool Inside(const std::vector<render::Point>& poly, render::Point p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
          p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
        in = !in;
    return in;
  }
  // What the fills drawn so far make of the point, blended in order.
  platform::Color Under(render::Point p) const {
    platform::Color c = background;
    for (const Fill& f : fills) {
      if (!f.box.Contains(p)) continue;
      if (!f.polygon.empty() && !Inside(f.polygon, p)) continue;
      c = Over(f.color, c);
    }
    return c;
  }
};

inline std::string ScreensDir() {
  std::string dir = std::string(DORVANTI_BINARY_DIR) + "/screens";
  mkdir(dir.c_str(), 0755);
  return dir;
}

}  // namespace seeing

using seeing::Contrast;
using seeing::Luminance;
using seeing::Over;
using seeing::RecordingCanvas;
using seeing::ScreensDir;

class AccessTest : public DesktopTest {
 protected:
  void Key(SDL_Keycode k) {
    Draw();
    DesktopTest::Key(k);
    Draw();
  }
  Ayarlar& Switches() { return *Ayarlar::Bul(driver.engine()); }
  std::string Focus() {
    platform::GameObject* o = app.keyboard().Focused(driver.engine(), app.picture());
    return o ? platform::UniquePath(driver.engine().Root(), *o) : "";
  }
  // Draws the current screen into a recording canvas with the app's keyboard state.
  RecordingCanvas Record(bool highContrast) {
    render::SceneRenderer renderer;
    RecordingCanvas canvas;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass knows the first's hit areas
      canvas = RecordingCanvas{};
      render::Assist assist;
      render::DescribeAssist(driver.engine(), renderer, app.keyboard(), false, assist);
      assist.highContrast = highContrast;
      renderer.SetAssist(assist);
      renderer.Draw(driver.engine(), canvas, kWidth, kHeight);
    }
    return canvas;
  }
  void Shot(const std::string& name, int width = kWidth, int height = kHeight) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    app.Resize(width, height);
    app.Draw(s);  // the keyboard's aids follow the last picture
    app.Invalidate();
    app.Draw(s);
    std::string error;
    EXPECT_TRUE(desktop::SavePng(ScreensDir() + "/access_" + name + ".png",
                                 static_cast<const uint32_t*>(s->pixels), width, height,
                                 s->pitch / 4, error))
        << error;
    SDL_FreeSurface(s);
    app.Resize(kWidth, kHeight);
    Draw();
  }
};

#endif
