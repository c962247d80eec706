// What stands on top of the game as a dialog: an overlay (the leaderboard, a notice, a house
// card) or a panel (support, statistics, the info panel), by its title and its texts. The page
// says it when it opens or changes and keeps it in the accessibility tree while it shows, as a
// dialog with that name; a screen reader sees nothing of the canvas.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace web {

struct DialogText {
  std::u16string title;
  std::vector<std::u16string> lines;  // none empty
  bool Empty() const { return title.empty() && lines.empty(); }
  bool operator==(const DialogText&) const = default;
  // The title, then each line, one per line.
  std::u16string Joined() const;
};

DialogText TopDialog(platform::Engine& engine);

}  // namespace web
