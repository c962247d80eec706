// Hareket makes an object breathe: a slow pulse of its scale between 88 % and 102 %.
#pragma once
#include <cstdint>

namespace platform {
class GameObject;
}

class Hareket {
 public:
  explicit Hareket(platform::GameObject* owner) : owner_(owner) { hiz = 0.6f; }
  float hiz = 0.6f;
  int32_t yontem = 0;
  void Start();
  void FixedUpdate();
  float SayHrket() const { return sayHrket; }
  // The scale the pulse breathes around: where a drawing without motion shows it.
  float IlkOlcekX() const { return ilkOlcek.x; }
  float IlkOlcekY() const { return ilkOlcek.y; }

 private:
  platform::GameObject* owner_;
  float sayHrket = 0;
  struct {
    float x = 0, y = 0;
  } ilkOlcek, ilkMevki;
  struct {
    uint8_t r = 0, g = 0, b = 0, a = 0;
  } ilkRenk;
};

// KameraAyar fits the camera's viewport to a portrait 9:16 picture, centred with bands.
class KameraAyar {
 public:
  explicit KameraAyar(platform::GameObject* owner) : owner_(owner) {}
  void Start();

 private:
  platform::GameObject* owner_;
};
