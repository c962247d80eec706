#include "desktop/app.h"

#include <SDL2/SDL.h>

#include "board/hareket.h"
#include "engine/text.h"

namespace desktop {

App::App(platform::Engine& engine, Fonts& fonts, Audio* audio)
    : engine_(engine), canvas_(fonts), list_(canvas_), audio_(audio) {}

App::~App() {
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
}

void App::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  engine_.screenWidth = width;
  engine_.screenHeight = height;
  for (auto& c : engine_.Root().Children())
    if (c->camera)
      if (KameraAyar* fit = c->GetComponent<KameraAyar>()) fit->Start();
  list_.Invalidate();
}

void App::HandleEvent(const SDL_Event& e) {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Resize(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine_.ReportFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine_.ReportFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          minimised_ = false;
          list_.Invalidate();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches come as finger events; SDL's copies of them as mouse clicks are left out.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer_.Down(renderer_, engine_,
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer_.Up(renderer_, engine_,
                  {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        Hover({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
      if (finger_ != -1) break;
      finger_ = static_cast<long long>(e.tfinger.fingerId);
      pointer_.Down(renderer_, engine_, {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_FINGERUP:
      if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
      finger_ = -1;
      pointer_.Up(renderer_, engine_, {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_BACKSPACE) {
        render::PressKey(engine_, render::Key::Delete);
      } else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !e.key.repeat) {
        render::PressKey(engine_, render::Key::Stop);
      } else if (k == SDLK_ESCAPE && !e.key.repeat) {
        typing_.Clear();
        render::PressKey(engine_, render::Key::Menu);
      }
      break;
    }
    case SDL_TEXTINPUT:
      typing_.Push(platform::FromUtf8(e.text.text));
      break;
    default:
      break;
  }
}

void App::Hover(render::Point p) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  bool hand = false;
  if (engine_.overlays().Top() && (engine_.overlays().Blocking() || renderer_.OverlayAt(p))) {
    hand = renderer_.OverlayCloseAt(p) != 0;
  } else if (platform::GameObject* b = renderer_.ButtonAt(p)) {
    hand = b->button->interactable && b->ActiveInHierarchy();
  }
  if (hand == handShown_) return;
  if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(hand ? hand_ : arrow_);
  handShown_ = hand;
}

void App::AfterTick() {
  typing_.AfterTick(engine_);
}

void App::AfterFrame() {
  if (audio_) audio_->Sync(engine_.Root());
}

std::vector<render::Box> App::Draw(SDL_Surface* surface) {
  if (!surface || width_ <= 0 || height_ <= 0) return {};
  const bool lock = SDL_MUSTLOCK(surface);
  if (lock && SDL_LockSurface(surface) != 0) return {};
  canvas_.SetTarget(surface);
  list_.Begin(width_, height_);
  renderer_.Draw(engine_, list_, width_, height_);
  std::vector<render::Box> changed = list_.Flush(canvas_);
  canvas_.SetTarget(nullptr);
  if (lock) SDL_UnlockSurface(surface);
  return changed;
}

}  // namespace desktop
