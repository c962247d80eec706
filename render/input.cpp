#include "render/input.h"

#include <algorithm>
#include <string>

#include "engine/input.h"
#include "engine/text.h"
#include "game/oyun.h"

namespace render {

namespace {

using platform::GameObject;

bool Tappable(const GameObject& o) {
  return o.button && o.button->interactable && o.ActiveInHierarchy();
}

// Searches depth first, testing a child before its descendants and those before the next sibling;
// `at` itself is not tested. A bound button that cannot be tapped is passed over, but its subtree
// is still searched.
GameObject* FirstBoundTo(GameObject& at, std::string_view operation) {
  for (auto& c : at.Children()) {
    if (c->button && c->button->operation == operation && Tappable(*c)) return c.get();
    if (GameObject* g = FirstBoundTo(*c, operation)) return g;
  }
  return nullptr;
}

bool PressPath(platform::Engine& engine, std::string_view path) {
  GameObject* o = platform::FindByPath(engine.Root(), path);
  return o && platform::Press(*o) == platform::PressResult::Pressed;
}

}  // namespace

void Pointer::Down(const SceneRenderer& picture, platform::Engine& engine, Point p) {
  down_ = true;
  downOn_ = nullptr;
  downOnOverlay_ = 0;
  if (engine.overlays().Top() && (engine.overlays().Blocking() || picture.OverlayAt(p))) {
    downOnOverlay_ = picture.OverlayCloseAt(p);
    downOnTab_ = picture.OverlayTabAt(p);
    downOnField_ = picture.OverlayField().Contains(p);
    downOnAction_ = picture.OverlayActionAt(p);
    return;
  }
  downOn_ = picture.ButtonAt(p);
}

bool Pointer::Up(const SceneRenderer& picture, platform::Engine& engine, Point p) {
  if (!down_) return false;
  down_ = false;
  if (engine.overlays().Top() && (engine.overlays().Blocking() || picture.OverlayAt(p))) {
    platform::OverlayStack& overlays = engine.overlays();
    const int32_t tab = picture.OverlayTabAt(p);
    if (tab >= 0 && tab == downOnTab_) return overlays.ChooseTab(overlays.Top()->id, tab);
    if (downOnField_ && picture.OverlayField().Contains(p)) return BeginFieldEdit(engine);
    const int32_t action = picture.OverlayActionAt(p);
    if (action >= 0 && action == downOnAction_) return overlays.Act(overlays.Top()->id, action);
    uint64_t id = picture.OverlayCloseAt(p);
    return id && id == downOnOverlay_ && overlays.Close(id);
  }
  GameObject* target = picture.ButtonAt(p);
  // Only the pointer is compared here: the object pressed at the start may be gone.
  if (!target || target != downOn_) return false;
  return platform::Press(*target) == platform::PressResult::Pressed;
}

bool BeginFieldEdit(platform::Engine& engine) {
  platform::OverlayStack& overlays = engine.overlays();
  const platform::Overlay* top = overlays.Top();
  if (!top || top->fieldLabel.empty()) return false;
  platform::Overlay* o = overlays.Find(top->id);
  o->fieldEditing = true;
  o->fieldNote.clear();
  return true;
}

bool EditField(platform::Engine& engine, std::u16string_view typed, bool erase) {
  platform::OverlayStack& overlays = engine.overlays();
  const platform::Overlay* top = overlays.Top();
  if (!top || !top->fieldEditing) return false;
  platform::Overlay* o = overlays.Find(top->id);
  // Erasing comes before appending, so "ab" with erase set and "c" typed becomes "ac".
  if (erase && !o->fieldText.empty()) o->fieldText.pop_back();
  for (char16_t c : typed)
    // Control characters never reach a name; the length is the board's bound with room to
    // spare for spaces that the trim takes away.
    if (c >= 0x20 && c != 0x7F && o->fieldText.size() < kFieldMaxLength) o->fieldText += c;
  return true;
}

bool PressKey(platform::Engine& engine, Key key) {
  platform::OverlayStack& overlays = engine.overlays();
  if (const platform::Overlay* top = overlays.Top()) {
    // Returns even when it is too early to close, so the menu key never reaches a scene button
    // under an overlay.
    if (key == Key::Menu)
      return engine.GetClock().RealTime() >= top->closableAt && overlays.Close(top->id);
    if (overlays.Blocking()) return false;
  }
  switch (key) {
    case Key::Delete:
      return PressPath(engine, "goSil");
    case Key::Stop:
      return PressPath(engine, "goDur");
    case Key::Menu: {
      GameObject* o = FirstBoundTo(engine.Root(), "MenuButon");
      return o && platform::Press(*o) == platform::PressResult::Pressed;
    }
  }
  return false;
}

bool TypeLetter(platform::Engine& engine, char16_t letter) {
  if (engine.overlays().Blocking()) return false;
  const char16_t wanted = platform::TurkishUpper(letter);
  GameObject& root = engine.Root();
  for (int i = 0; i < 18; ++i) {
    GameObject* cell = platform::FindByPath(root, "cells/" + std::to_string(i));
    if (!cell || !Tappable(*cell)) continue;
    platform::Label* label = cell->FindLabel();
    // Exactly one UTF-16 unit is required, which also guarantees that text[0] exists. Both sides
    // are upper-cased, so the case of the cell's label does not matter.
    if (!label || label->text.size() != 1 || platform::TurkishUpper(label->text[0]) != wanted)
      continue;
    return platform::Press(*cell) == platform::PressResult::Pressed;
  }
  return false;
}

namespace {

thread_local platform::FindCache slotsRow;

bool OpenSlot(size_t i) {
  return i >= Oyun::sCevap.size() || Oyun::sCevap[i].empty() || Oyun::sCevap[i] == u" ";
}

// A slot the letter hint wrote: green, with a letter no cell gave.
bool HintedSlot(platform::GameObject* row, size_t i) {
  if (OpenSlot(i) || Oyun::iCevapVerenPetek[i] >= 0) return false;
  platform::GameObject* slot = row->Find(std::to_string(i));
  return slot && slot->ActiveSelf() && slot->image &&
         renk::Eslesir(slot->image->color, renk::kYesil);
}

}  // namespace

bool TypingQueue::Type(platform::Engine& engine, char16_t letter) {
  const int32_t d = Oyun::oyunDurumu;
  platform::GameObject* row = slotsRow.Deep(engine.Root(), "slots");
  if ((d == 12 || d == 13) && row && !engine.overlays().Blocking()) {
    const size_t L = std::min<size_t>(static_cast<size_t>(std::max(0.0f, Oyun::fHarfSay)), 10);
    size_t open = 0;  // the first open slot: every slot before it is filled
    while (open < L && !OpenSlot(open)) ++open;
    // A confirmation holds only while the slots before its hint stay filled.
    confirmedHints_ &= (1u << open) - 1;
    size_t first = open;  // the hints the cursor has just passed over
    while (first > 0 && HintedSlot(row, first - 1)) --first;
    // Only where the cursor stands: a slot the player chose by a tap takes the letter itself.
    const auto cursor = static_cast<size_t>(std::max(0, Oyun::seciliHarf));
    const bool atRun = d == 13 || (cursor >= first && cursor <= open);
    for (size_t i = first; atRun && i < open; ++i) {
      if (confirmedHints_ & (1u << i)) continue;
      if (Oyun::sCevap[i].size() == 1 &&
          platform::TurkishUpper(Oyun::sCevap[i][0]) == platform::TurkishUpper(letter)) {
        confirmedHints_ |= 1u << i;
        return true;
      }
      break;  // the player types only the missing letters
    }
  }
  return TypeLetter(engine, letter);
}

void TypingQueue::Push(std::u16string_view text) {
  for (char16_t c : text)
    if (c > u' ') pending_.push_back(c);
}

void TypingQueue::AfterTick(platform::Engine& engine) {
  // Off a question's answer there is nothing to confirm; the next question starts afresh.
  if (Oyun::oyunDurumu < 12 || Oyun::oyunDurumu > 15) confirmedHints_ = 0;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  // A letter no cell shows is dropped at once and costs no pause.
  while (!pending_.empty()) {
    char16_t c = pending_.front();
    pending_.erase(pending_.begin());
    if (Type(engine, c)) {
      wait_ = kTicksBetweenLetters - 1;
      return;
    }
  }
}

}  // namespace render
