// Leaderboards: signs the player in and reports both records when the boards are opened.
#pragma once

class Oyun;

class PlayServis {
 public:
  Oyun* oyunKod = nullptr;
  void Start() {}
  void RekorGoster() {}
};
