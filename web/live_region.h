// What a screen reader hears of a game drawn on a canvas: the page mirrors these texts in an
// ARIA live region. Each frame the game is looked at once, and what changed becomes a text:
// the clue when a question opens, the letters typed so far, each check's result, the clock
// and the needle at their marks, each joker as it acts, each word's result with the points it
// gave or took and the score after it, the switches as they change, reaching the menu, and the
// game-over score and a record. While a panel or a notice stands over the game nothing behind
// it is said; what changed there is said once it has gone.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

class Oyun;

namespace web {

class LiveRegion {
 public:
  // Looks at the game after a frame; returns the new texts, oldest first (often none).
  // `covered`: a panel or an overlay is on top, and says its own text.
  std::vector<std::u16string> Look(platform::Engine& engine, const Oyun& oyun, bool covered);

  // The board's letters, as the "." key reads them; the clue, as the "," key repeats it.
  static std::u16string Board(const Oyun& oyun);
  static std::u16string Clue();
  // A typed letter that no cell of the board can take now, in words; empty when one can.
  static std::u16string Untypable(platform::Engine& engine, const Oyun& oyun, char16_t letter);

 private:
  void Switches(platform::Engine& engine, const Oyun& oyun, std::vector<std::u16string>& out);

  int32_t state_ = -1;
  int answered_ = 0;  // words of this game that reached their result
  int lastSecond_ = -1;
  int lastNeedle_ = -1;  // the needle's whole seconds left at the last look, -1 before DUR
  int needleHalf_ = 0;   // the needle's half mark, in seconds, set at DUR
  std::u16string typed_;
  // The question last said and its word: a look may come only after the player has stopped
  // the clock, or even passed, so a question is said when the board holds one not yet said,
  // not when the look happens to find the clock running.
  int saidQuestion_ = 0;
  std::u16string saidWord_;
  uint32_t hinted_ = 0;  // slots a letter hint filled, as said
  int32_t yardim_ = -1, degistir_ = -1;
  // The switches as last said: sound, music, high contrast, less motion; -1 before the first look.
  int switches_[5] = {-1, -1, -1, -1, -1};
};

}  // namespace web
