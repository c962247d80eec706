// The game's window and how a picture reaches it: by default straight into the window's own
// software surface, sending only the changed boxes; with the GPU path, through an SDL
// renderer and one streaming texture.
#pragma once
#include <string>
#include <vector>

#include "render/canvas.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace desktop {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Open(const char* title, int width, int height, bool gpu, std::string& error);

  // The surface the next picture is drawn on, of the window's size.
  SDL_Surface* Surface();
  // Shows the boxes of the picture that changed.
  void Present(const std::vector<render::Box>& changed);

  int Width() const;
  int Height() const;
  SDL_Window* Sdl() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* own_ = nullptr;  // our pixels when the window's cannot be drawn on directly
  SDL_Surface* target_ = nullptr;
};

}  // namespace desktop
