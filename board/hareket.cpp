/*
 * Pulses an object's scale and fits a camera's viewport to the screen. Start must record the
 * resting scale first, since every FixedUpdate computes from it and not from the current scale.
 */
#include "board/hareket.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

void Hareket::Start() {
  ilkOlcek.x = owner_->localScale.x;
  ilkOlcek.y = owner_->localScale.y;
}

void Hareket::FixedUpdate() {
  sayHrket = sayHrket + platform::Engine::Current().GetClock().TickLength() * hiz;
  if (yontem != 1) return;
  // r is the phase in a period of 4 and p folds it into a 0-2-0 triangle: r = 1 gives p = 1 and a
  // scale of 0.95.
  float r = sayHrket - 4.0f * std::floor(sayHrket / 4.0f);
  r = std::clamp(r, 0.0f, 4.0f);
  float p = 2.0f - std::fabs(r - 2.0f);
  owner_->localScale = {ilkOlcek.x * 0.88f + ilkOlcek.x * p * 0.07f,
                        ilkOlcek.y * 0.88f + ilkOlcek.y * p * 0.07f, 1.0f};
}

void KameraAyar::Start() {
  platform::Engine& e = platform::Engine::Current();
  if (!owner_->camera || e.screenHeight <= 0) return;
  float w = static_cast<float>(e.screenWidth), h = static_cast<float>(e.screenHeight);
  // At 1080x2160 a is 0.889: full width, with bands of 5.6 % above and below.
  float a = (w / h) / 0.5625f;
  platform::Rect r;
  if (a < 1.0f) {
    r = {0.0f, (1.0f - a) * 0.5f, 1.0f, a};
  } else {
    r = {(1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f};
  }
  owner_->camera->viewport = r;
}
