// The scene: every object, label, text mesh and sound the game expects, their looks, and the
// binding of every button. Headless runs, the desktop app and the browser all build this one.
#pragma once
#include <memory>
#include <string>

namespace platform {
class Engine;
}
class Oyun;
class Soru;
class PlayServis;
class Paylas;
class HatirlatMesaj;
class ReklamYonetici;

struct Sahne {
  Oyun* oyun = nullptr;
  Soru* soru = nullptr;
  PlayServis* playServis = nullptr;
  Paylas* paylas = nullptr;
  HatirlatMesaj* hatirlat = nullptr;
};

// The design frame: 540 x 960 units, origin at the centre, y up.
inline constexpr float kSahneGenislik = 540;
inline constexpr float kSahneYukseklik = 960;

// Creates the scene in the engine, runs every component's creation work and registers their
// hooks; start-up follows with the engine's first tick.
Sahne SahneKur(platform::Engine& engine);

// The game's class-wide state is the thread's own (a server replays dailies on many threads at
// once), so a game made on one thread and played on another takes it along: taken where the
// scene was made and started, given to the thread that goes on to tick it (with
// Engine::MakeCurrent). A replay inside a running game keeps it aside the same way.
class SinifDurumu {
 public:
  static SinifDurumu Al();  // this thread's, as it is now
  void Ver() const;         // becomes this thread's

 private:
  struct Veri;
  std::shared_ptr<const Veri> veri_;
};
