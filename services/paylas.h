// Share: recommends the game through the phone's share sheet, one sheet per press.
#pragma once
#include <string>

#include "engine/engine.h"

class Paylas {
 public:
  bool paylasiliyorMu = false;
  bool isFocus = false;

  // The store page of the game itself, set with the scene.
  std::u16string magazaAdresi;
  std::u16string paketAdi;

  Paylas() = default;
  ~Paylas();
  Paylas(const Paylas&) = delete;
  Paylas& operator=(const Paylas&) = delete;

  // Shares the game itself, or with `kart` a result card (the address goes under it).
  void PaylasButon(const std::u16string& kart = u"");
  void OnFocus(bool odakta) { isFocus = odakta; }

  // The title, a space, a line feed, a space, then the store address; for a result card, the
  // card and the address on the line under it.
  std::u16string PaylasimMetni() const;

 private:
  platform::Task PaylasEkran();
  platform::TaskId gorev_ = 0;
  std::u16string kart_;
};
