/*
 * Feeds SDL window events to an engine as pointer, key, text and focus input, and paints the
 * engine's scene onto an SDL surface. HandleEvent passes each event to the pointer, the keyboard
 * or the typing queue; AfterTick then lets the queue and the keyboard act on the engine's new
 * state, and AfterFrame brings the sounds in line. Resize must have stored a size first, because
 * touch positions are scaled by it and Draw returns nothing without it.
 */
#include "desktop/app.h"

#include <SDL2/SDL.h>

#include "board/hareket.h"
#include "engine/text.h"
#include "render/assist.h"

namespace desktop {

// list_ is built from canvas_, so canvas_ has to stay declared before it in the class. audio may
// be null, which means no sound, and is not freed here.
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
  // Set before the cameras are fitted, since KameraAyar::Start reads them. It reads them from
  // Engine::Current(), so engine_ has to be the current engine. Only cameras directly under the
  // root are fitted.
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
          // The window's old content may be gone after it was hidden or covered, so painting only
          // the changes would leave holes.
          list_.Invalidate();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches come as finger events; SDL's copies of them as mouse clicks are left out.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      keyboard_.PointerPressed();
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
      // While one finger is followed, further ones are ignored, and only the lift of that same
      // finger frees the place.
      if (finger_ != -1) break;
      finger_ = static_cast<long long>(e.tfinger.fingerId);
      keyboard_.PointerPressed();
      // SDL gives touch positions as fractions of the window: x = 0.5 in a window 800 wide is
      // pixel 400.
      pointer_.Down(renderer_, engine_, {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_FINGERUP:
      if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
      finger_ = -1;
      pointer_.Up(renderer_, engine_, {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_KEYDOWN:
      Key(e.key);
      break;
    case SDL_TEXTINPUT:
      // A text field being edited gets the whole text at once. Otherwise it is split, as an input
      // method may send several characters in one event, and each is tried as a shortcut before it
      // is queued as a letter.
      if (render::EditField(engine_, platform::FromUtf8(e.text.text))) break;
      for (char16_t c : platform::FromUtf8(e.text.text)) {
        if (keyboard_.Shortcut(engine_, renderer_, c)) continue;
        typing_.Push(std::u16string(1, c));
        keyboard_.Typed();
      }
      break;
    default:
      break;
  }
}

void App::Key(const SDL_KeyboardEvent& key) {
  using render::KeyCode;
  const SDL_Keycode k = key.keysym.sym;
  // Only the delete key repeats while held, as a phone's would.
  if (k == SDLK_BACKSPACE) {
    keyboard_.Press(engine_, renderer_, KeyCode::Backspace);
    return;
  }
  if (key.repeat) return;
  // Left unset on purpose: every case below either sets it or returns.
  KeyCode code;
  switch (k) {
    case SDLK_TAB:
      code = (key.keysym.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      code = KeyCode::Enter;
      break;
    case SDLK_SPACE:
      code = KeyCode::Space;
      break;
    case SDLK_ESCAPE:
      // Letters still waiting in the queue are dropped, so none reach the board after Escape.
      typing_.Clear();
      code = KeyCode::Escape;
      break;
    case SDLK_F1:
      code = KeyCode::F1;
      break;
    case SDLK_F2:
      code = KeyCode::F2;
      break;
    case SDLK_F3:
      code = KeyCode::F3;
      break;
    case SDLK_F4:
      code = KeyCode::F4;
      break;
    case SDLK_F5:
      code = KeyCode::F5;
      break;
    case SDLK_F6:
      code = KeyCode::F6;
      break;
    case SDLK_1:
    case SDLK_KP_1:
      code = KeyCode::One;
      break;
    case SDLK_2:
    case SDLK_KP_2:
      code = KeyCode::Two;
      break;
    case SDLK_3:
    case SDLK_KP_3:
      code = KeyCode::Three;
      break;
    default:
      return;
  }
  keyboard_.Press(engine_, renderer_, code);
}

void App::Hover(render::Point p) {
  // An app drawing offscreen may run without SDL's video part, and then there is no cursor to
  // change.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  bool hand = false;
  // An overlay that blocks, or lies under the pointer, hides the buttons behind it, so only its
  // close control can show the hand. Beside an overlay that does not block, the scene's buttons
  // still count.
  if (engine_.overlays().Top() && (engine_.overlays().Blocking() || renderer_.OverlayAt(p))) {
    hand = renderer_.OverlayCloseAt(p) != 0;
  } else if (platform::GameObject* b = renderer_.ButtonAt(p)) {
    hand = b->button->interactable && b->ActiveInHierarchy();
  }
  // Most motion events end here. Both cursors are made on the first change to the hand and kept
  // for later changes.
  if (hand == handShown_) return;
  if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(hand ? hand_ : arrow_);
  handShown_ = hand;
}

void App::AfterTick() {
  typing_.AfterTick(engine_);
  keyboard_.AfterTick();
}

void App::AfterFrame() {
  if (audio_) audio_->Sync(engine_.Root());
}

std::vector<render::Box> App::Draw(SDL_Surface* surface) {
  if (!surface || width_ <= 0 || height_ <= 0) return {};
  const bool lock = SDL_MUSTLOCK(surface);
  // A failed lock returns no boxes, the same answer as a frame in which nothing changed.
  if (lock && SDL_LockSurface(surface) != 0) return {};
  canvas_.SetTarget(surface);
  list_.Begin(width_, height_);
  render::Assist assist;
  render::DescribeAssist(engine_, renderer_, keyboard_, false, assist);
  // Handed over before Draw, so this frame already shows the current keyboard state.
  renderer_.SetAssist(std::move(assist));
  renderer_.Draw(engine_, list_, width_, height_);
  // Draw only fills the list; the pixels are written here, so the target must stay set and the
  // surface locked until this returns.
  std::vector<render::Box> changed = list_.Flush(canvas_);
  // Cleared before the unlock, so the canvas keeps no pointer to a surface that the caller may
  // free or replace.
  canvas_.SetTarget(nullptr);
  if (lock) SDL_UnlockSurface(surface);
  // An input method's window opens beside the field being typed into, not over it.
  const platform::Overlay* top = engine_.overlays().Top();
  if (top && top->fieldEditing) {
    // Asked for after Draw, so the box is where this frame put the field.
    const render::Box b = renderer_.OverlayField();
    SDL_Rect r{static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.w),
               static_cast<int>(b.h)};
    SDL_SetTextInputRect(&r);
  }
  return changed;
}

}  // namespace desktop
