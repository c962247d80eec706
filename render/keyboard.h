// The whole game by keyboard: a focus ring that Tab moves over the buttons a tap would reach,
// keys that stand for buttons, and Esc that closes what is on top. Every key ends in the path a
// tap takes (platform::Press, or the overlay's close), and only on what the last picture shows
// as pressable, so a key can never reach more than a finger could at that tick. Which button a
// key stands for is part of the scene contract, like the cells' names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "render/scene_renderer.h"

namespace render {

enum class KeyCode {
  Tab,
  BackTab,
  Enter,
  Space,
  Escape,
  Backspace,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  One,
  Two,
  Three
};

// The stops of the focus ring on the screen the picture shows: the shown, interactable buttons
// that a tap at their centre reaches (a panel on top covers the ones under it), in reading
// order, without the honeycomb cells and the answer slots, which typed letters reach.
std::vector<platform::GameObject*> FocusOrder(platform::Engine& engine,
                                              const SceneRenderer& picture);

// The button's name for a screen reader, in Turkish; empty for a button the ring never reaches.
std::u16string AccessibleName(platform::GameObject& root, platform::GameObject& button);

class Keyboard {
 public:
  // The question over a running game lasts 3 s of ticks (it never stops the clock).
  static constexpr int kAskTicks = 150;

  // One key, not a repeat. True when the key is one of the game's (the page keeps it from the
  // browser), whether or not a button took it.
  bool Press(platform::Engine& engine, const SceneRenderer& picture, KeyCode key);
  // A typed letter where nothing is typed: L is the leaderboard, P share, in the menu. True
  // when the letter was taken so; otherwise it goes to the board.
  bool Shortcut(platform::Engine& engine, const SceneRenderer& picture, char16_t letter);
  // A typed letter that went to the board also dismisses the question.
  void Typed() { askTicks_ = 0, used_ = true; }
  // A mouse or touch press hides the ring.
  void PointerPressed() { ring_ = false; }
  void AfterTick();

  // What the picture adds for the keyboard: the ring, the key hints, the question.
  void Describe(platform::Engine& engine, const SceneRenderer& picture, Assist& out) const;

  bool RingShown() const { return ring_; }
  bool Asking() const { return askTicks_ > 0; }
  // The focused button, when the ring shows it on this screen.
  platform::GameObject* Focused(platform::Engine& engine, const SceneRenderer& picture) const;
  // The name of the ring's stop on the top overlay (a tab, the field, an action or the close
  // button), when the ring is on one; empty otherwise.
  std::u16string OverlayStopName(platform::Engine& engine) const;

 private:
  bool PressFocused(platform::Engine& engine, const SceneRenderer& picture);
  // A key while the top overlay's field is edited; false when none is.
  bool FieldKey(platform::Engine& engine, KeyCode key);
  bool Escape(platform::Engine& engine, const SceneRenderer& picture);

  platform::GameObject* focus_ = nullptr;  // compared, never followed, unless on the screen
  // The ring's stop on the overlay `overlayId_` (SceneRenderer::OverlayStop), -1 its close.
  int32_t overlayStop_ = -1;
  uint64_t overlayId_ = 0;
  bool ring_ = false;
  bool used_ = false;
  int askTicks_ = 0;
};

}  // namespace render
