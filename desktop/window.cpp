/*
 * Opens an SDL window, hands out a 32-bit surface to draw on and shows the parts that changed.
 * Surface decides on every call whether the caller draws on the window's own pixels or on a
 * separate buffer, and keeps the choice in target_. Present reads it to know whether pixels must
 * be uploaded, blitted or only shown. A picture therefore goes Surface, draw, Present, after Open
 * has succeeded.
 */
#include "desktop/window.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace desktop {

namespace {

// The alpha mask is not tested, so pixels with and without alpha both pass.
bool DrawableDirectly(const SDL_Surface* s) {
  return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 &&
         s->format->Gmask == 0xFF00 && s->format->Bmask == 0xFF;
}

// Rounds outwards so that partly covered pixels are included: x 10.4 to right 20.2 gives x 10 and
// width 11.
SDL_Rect Whole(const render::Box& b) {
  int x = static_cast<int>(std::floor(b.x)), y = static_cast<int>(std::floor(b.y));
  return {x, y, static_cast<int>(std::ceil(b.Right())) - x,
          static_cast<int>(std::ceil(b.Bottom())) - y};
}

}  // namespace

// A texture belongs to its renderer and a renderer to its window, hence the order. target_ is only
// an alias and is not freed.
Window::~Window() {
  if (own_) SDL_FreeSurface(own_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const char* title, int width, int height, bool gpu, std::string& error) {
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  if (gpu) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Not an error: renderer_ stays null, which sends the other methods down the software path.
    if (!renderer_) {
      SDL_Log("no GPU renderer (%s); drawing in software", SDL_GetError());
    }
  }
  return true;
}

int Window::Width() const {
  int w = 0, h = 0;
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::Height() const {
  int w = 0, h = 0;
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
  return h;
}

SDL_Surface* Window::Surface() {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return nullptr;
  if (!renderer_) {
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (DrawableDirectly(ws)) {
      target_ = ws;
      return ws;
    }
  }
  // Buffer and texture must agree in size, so both are replaced together. A surface handed out
  // before a resize is then no longer valid.
  if (!own_ || own_->w != w || own_->h != h) {
    if (own_) SDL_FreeSurface(own_);
    own_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, w, h)
                         : nullptr;
  }
  target_ = own_;
  return own_;
}

void Window::Present(const std::vector<render::Box>& changed) {
  if (changed.empty() || !target_) return;
  std::vector<SDL_Rect> rects;
  for (const render::Box& b : changed) rects.push_back(Whole(b));
  if (renderer_ && texture_) {
    for (const SDL_Rect& r : rects) {
      // Pitch is in bytes: with a pitch of 400, box corner (10, 2) starts at byte 840. Nothing is
      // clipped here, so boxes must lie within the surface.
      const auto* p = static_cast<const uint8_t*>(own_->pixels) + r.y * own_->pitch + r.x * 4;
      SDL_UpdateTexture(texture_, &r, p, own_->pitch);
    }
    // The whole texture is copied because a renderer does not promise to keep its last frame; the
    // texture still holds the unchanged parts.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return;
  }
  if (target_ == own_) {
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws) return;
    for (SDL_Rect r : rects) {
      SDL_Rect d = r;
      SDL_BlitSurface(own_, &r, ws, &d);
    }
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace desktop
