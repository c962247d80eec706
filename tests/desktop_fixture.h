// The desktop app offscreen around the headless driver's engine: the real renderer, canvas,
// fonts and input path, with no window. Screens are drawn into a surface of the phone frame's
// size; pointer and key events go through App::HandleEvent as the window's would.
#pragma once
#ifdef DORVANTI_DESKTOP_APP
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/app.h"
#include "desktop/fonts.h"
#include "driver/driver.h"
#include "engine/input.h"
#include "game/oyun.h"

// Fonts are loaded once for the whole test binary.
inline desktop::Fonts& TestFonts() {
  // The static's initialiser runs on the first call only. A failed load is reported as a failure
  // of whichever test made that call, and the pointer is still returned. The object is never
  // deleted, so it outlives each App holding a reference to it.
  static desktop::Fonts* fonts = [] {
    if (TTF_Init() != 0) ADD_FAILURE() << TTF_GetError();
    desktop::FontFiles files;
    std::string error;
    auto* f = new desktop::Fonts;
    if (!desktop::FindFonts("", files, error) || !f->Load(files, error)) ADD_FAILURE() << error;
    return f;
  }();
  return *fonts;
}

class DesktopTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 540, kHeight = 960;

  DesktopTest() : driver(out, err), app(driver.engine(), TestFonts()) {
    driver.device().logToStderr = false;
    app.Resize(kWidth, kHeight);
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // Ticks stepped through the driver reach the app by this hook, but it doesn't draw: the
    // surface stays as it was until Draw is called.
    driver.afterTick = [this] { app.AfterTick(); };
  }
  ~DesktopTest() override { SDL_FreeSurface(surface); }

  // A failing step ends this call and skips the remaining steps, but the calling test carries on.
  // The line number runs on across calls.
  void Run(std::initializer_list<std::string> steps) {
    for (const std::string& s : steps)
      ASSERT_TRUE(driver.Step(s, ++line)) << s << "\n" << err.str();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      Run({"tick"});
      Draw();
    }
  }
  // Ticks until the state is reached; false after `limit` ticks.
  bool TickUntil(int32_t state, int limit = 3000) {
    // The state is checked before each tick, so a state already reached costs none. The one Draw
    // afterwards lets CentreOf find objects where they are now.
    for (int i = 0; i < limit && Oyun::oyunDurumu != state; ++i) Run({"tick"});
    Draw();
    return Oyun::oyunDurumu == state;
  }
  std::vector<render::Box> Draw() { return app.Draw(surface); }

  platform::GameObject& Obj(const std::string& path) {
    platform::GameObject* o = platform::FindByPath(driver.engine().Root(), path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Where the object was drawn in the last picture.
  render::Point CentreOf(const std::string& path) {
    auto c = app.picture().CentreOf(Obj(path));
    EXPECT_TRUE(c.has_value()) << path << " was not drawn";
    return c.value_or(render::Point{-1, -1});
  }

  void Send(SDL_Event e) { app.HandleEvent(e); }
  void Click(render::Point p) { Click(p, p); }
  void Click(render::Point down, render::Point up) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID; 0 is a real mouse.
    e.button.which = 0;
    e.button.x = static_cast<int>(down.x);
    e.button.y = static_cast<int>(down.y);
    Send(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = static_cast<int>(up.x);
    e.button.y = static_cast<int>(up.y);
    Send(e);
  }
  void Tap(render::Point p) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: x 270 of 540 is sent as 0.5.
    e.tfinger.x = p.x / kWidth;
    e.tfinger.y = p.y / kHeight;
    Send(e);
    e.type = SDL_FINGERUP;
    Send(e);
  }
  void Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    Send(e);
  }
  void Type(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field holds 32 bytes with the terminator, so longer input is cut: 15 two-byte
    // letters such as ş fit.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
    Send(e);
  }
  uint32_t Pixel(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
  }
  std::vector<uint32_t> Pixels() const {
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    std::vector<uint32_t> out;
    // Rows are packed without the surface's padding, so pixel (x, y) is at y * kWidth + x. The
    // mask drops alpha.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out.push_back(p[y * (surface->pitch / 4) + x] & 0xFFFFFF);
    return out;
  }

  // Declaration order matters: the driver takes both streams and the app takes the driver's
  // engine, so each must be built first and destroyed later.
  std::ostringstream out, err;
  Driver driver;
  desktop::App app;
  SDL_Surface* surface = nullptr;
  int line = 0;
};
#endif
