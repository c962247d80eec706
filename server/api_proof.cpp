// The proof of a submitted try: its press log played again by the game's own core, which must
// end where the client said it did.
#include "api_internal.h"

#include <chrono>

#include "board.h"
#include "metrics.h"

namespace server::api {

// The replay, timed for the metrics.
replay::Result TimedReplay(const std::string& log, const replay::Limits& limits) {
  auto t0 = std::chrono::steady_clock::now();
  replay::Result r = replay::RunJson(log, limits);
  metrics::Replay(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return r;
}

Proof Prove(const Context& c, const json& log, int32_t puzzle, int32_t score,
            int32_t secondsLeft) {
  auto logPuzzle = log.find("puzzle");
  if (logPuzzle == log.end() || !logPuzzle->is_number_integer() ||
      logPuzzle->get<int64_t>() != puzzle)
    Refuse(422, "bad_log", "Oyun kaydı bu bulmacanın değil.");
  replay::Result played = TimedReplay(Dump(log), {c.o.maxTicks, c.o.maxPresses});
  if (!played.ok) Refuse(422, "bad_log", "Oyun kaydı yeniden oynatılamadı.", played.error);
  std::optional<int64_t> value =
      board::Value(board::RuleOf(puzzle), played.score, played.secondsLeft, played.secondsUsed);
  if (!value) Refuse(422, "bad_log", "Oyunun puanı tablonun sınırları dışında.");
  if (played.score != score || played.secondsLeft != secondsLeft) {
    Log("score_mismatch player=" + c.player + " puzzle=" + std::to_string(puzzle) +
        " claimed=" + std::to_string(score) + "/" + std::to_string(secondsLeft) +
        " replayed=" + std::to_string(played.score) + "/" + std::to_string(played.secondsLeft) +
        " address=" + c.address);
    Refuse(409, "score_mismatch", "Bildirilen puan oyunun yeniden oynatılmasıyla uyuşmuyor.");
  }
  return {std::move(played), *value};
}

}  // namespace server::api
