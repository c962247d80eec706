// Turns a pointer or a key into a press of a scene button, through the same path a tap takes
// headless (platform::Press). What a key stands for is part of the scene contract: the cells
// "cells/0".."cells/17", the delete and stop buttons, the buttons bound to the menu.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "render/scene_renderer.h"

namespace render {

// Follows one pointer from down to up: a tap presses the button that was under the pointer at
// both ends, like a phone's button, so a drag off a button cancels it.
class Pointer {
 public:
  void Down(const SceneRenderer& picture, platform::Engine& engine, Point p);
  // True when the release pressed a button or closed an overlay.
  bool Up(const SceneRenderer& picture, platform::Engine& engine, Point p);

 private:
  platform::GameObject* downOn_ = nullptr;
  uint64_t downOnOverlay_ = 0;
  int32_t downOnTab_ = -1, downOnAction_ = -1;
  bool downOnField_ = false;
  bool down_ = false;
};

enum class Key { Delete, Stop, Menu };

// The text field of the top overlay (the player's name): editing starts with a tap or Enter on
// it; typed text and Backspace go to it while it is edited. False when there is no field or it
// is not being edited.
inline constexpr size_t kFieldMaxLength = 24;
bool BeginFieldEdit(platform::Engine& engine);
bool EditField(platform::Engine& engine, std::u16string_view typed, bool erase = false);

// Presses the button a key stands for: delete, stop, or the first shown button bound to the
// menu operation. An open overlay takes the menu key as its close button. False when nothing
// was pressed.
bool PressKey(platform::Engine& engine, Key key);

// Taps the first cell that can be tapped and shows the letter, upper-cased the Turkish way
// (i to İ, ı to I). False when no such cell is shown.
bool TypeLetter(platform::Engine& engine, char16_t letter);

// Typed letters reach the board no faster than a finger taps: one letter, then a pause of a few
// ticks, so that a fast typist's letters land one by one as the cursor moves on.
//
// A player types the whole word, letters a hint already shows included: a typed letter equal to
// the hinted slot the cursor has just passed over (every slot before that hint filled) confirms
// the hint and is not written again, where it would have gone into the next slot and shifted
// every later letter. Where a word reads both ways (ANNE, N hinted in the second slot, typed
// A N E), the whole word wins. Only typing does this; a tap on a cell writes as it always did.
class TypingQueue {
 public:
  static constexpr int kTicksBetweenLetters = 4;
  void Push(std::u16string_view text);
  // Called after every tick of the engine.
  void AfterTick(platform::Engine& engine);
  bool Empty() const { return pending_.empty(); }
  void Clear() { pending_.clear(); }
  // Types one letter now: confirms a hint or taps a cell. False when neither happened.
  bool Type(platform::Engine& engine, char16_t letter);

 private:
  std::u16string pending_;
  int wait_ = 0;
  uint32_t confirmedHints_ = 0;  // one bit per slot
};

}  // namespace render
