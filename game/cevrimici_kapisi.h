// The game's door to the online daily board: the scored daily tells it when its try starts and
// when it ends with the presses it acted on, and the platform sends them when it can. Nothing
// here runs when no board is set (the desktop without a server address, the headless driver).
#pragma once
#include <cstdint>
#include <string>

struct CevrimiciKapisi {
  // The scored try's start press, before its first question: the board's start token is asked
  // for here.
  static inline void (*gunlukBasladi)(int32_t bulmacaNo) = nullptr;
  // The scored try's end (the clock or the last question): the log's JSON text, with the score
  // and the seconds left the game gave.
  static inline void (*gunlukBitti)(int32_t bulmacaNo, const std::string& kayitJson,
                                    int32_t puan, int32_t kalanSaniye) = nullptr;
  // A line the daily's result card ends with: the link of the league the player chose to
  // share, or empty.
  static inline std::u16string (*kartEki)() = nullptr;
};
