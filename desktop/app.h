// The desktop game around an engine: it draws the scene, follows its sounds and turns the
// window's events (pointer, touch, keys, typed text, focus, size) into what a phone would
// report. It holds no game rule. main() runs one in a window; tests and screenshots run one
// offscreen around the headless driver's engine.
#pragma once
#include <SDL2/SDL_events.h>

#include <vector>

#include "desktop/audio.h"
#include "desktop/fonts.h"
#include "desktop/sdl_canvas.h"
#include "engine/engine.h"
#include "render/display_list.h"
#include "render/input.h"
#include "render/keyboard.h"
#include "render/scene_renderer.h"

struct SDL_Surface;
struct SDL_Cursor;

namespace desktop {

class App {
 public:
  App(platform::Engine& engine, Fonts& fonts, Audio* audio = nullptr);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The picture's size in pixels. The camera is fitted again to every new size, as a phone's
  // screen never changes but a window does; a size of height 0 (minimised) keeps the last fit.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  void HandleEvent(const SDL_Event& event);
  // After every tick of the engine: typed letters reach the board one by one.
  void AfterTick();
  // After every frame: the sounds follow the scene.
  void AfterFrame();

  // Draws onto a surface of the app's size; returns the boxes that changed.
  std::vector<render::Box> Draw(SDL_Surface* surface);
  // The next Draw redraws everything.
  void Invalidate() { list_.Invalidate(); }

  const render::SceneRenderer& picture() const { return renderer_; }
  const render::Keyboard& keyboard() const { return keyboard_; }
  // Draws what another app's keyboard shows (its ring, hints and question), for comparing two
  // pictures of one engine.
  void DrawKeyboardOf(const App& other) { keyboard_ = other.keyboard_; }
  bool Minimised() const { return minimised_; }

 private:
  void Hover(render::Point p);
  void Key(const SDL_KeyboardEvent& key);

  platform::Engine& engine_;
  SdlCanvas canvas_;
  render::DisplayList list_;
  render::SceneRenderer renderer_;
  render::Pointer pointer_;
  render::TypingQueue typing_;
  render::Keyboard keyboard_;
  Audio* audio_;
  int width_ = 0, height_ = 0;
  bool minimised_ = false;
  long long finger_ = -1;  // the one touch followed as a pointer
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool handShown_ = false;
};

}  // namespace desktop
