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

  void PaylasButon();
  void OnFocus(bool odakta) { isFocus = odakta; }

  // The title, a space, a line feed, a space, then the store address.
  std::u16string PaylasimMetni() const;

 private:
  platform::Task PaylasEkran();
  platform::TaskId gorev_ = 0;
};
