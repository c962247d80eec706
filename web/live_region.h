// What a screen reader hears of a game drawn on a canvas: the page mirrors these texts in an
// ARIA live region. Each frame the game is looked at once, and what changed becomes a text:
// the clue when a question opens, the letters typed so far, the time left at every 30 s mark
// and in the last 10 s, each word's result, the game-over score and a record.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace web {

class LiveRegion {
 public:
  // Looks at the game after a frame; returns the new texts, oldest first (often none).
  std::vector<std::u16string> Look(platform::Engine& engine);

 private:
  int32_t state_ = -1;
  int answered_ = 0;  // words of this game that reached their result
  int lastSecond_ = -1;
  std::u16string typed_;
  // The question last said and its word: a look may come only after the player has stopped
  // the clock, so a question is said when the board holds one not yet said, not when the look
  // happens to find the clock running.
  int saidQuestion_ = 0;
  std::u16string saidWord_;
};

}  // namespace web
