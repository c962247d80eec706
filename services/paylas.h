// Share: recommends the game through the phone's share sheet.
#pragma once

class Paylas {
 public:
  bool paylasiliyorMu = false;
  bool isFocus = false;
  void PaylasButon() {}
  void OnFocus(bool f) { isFocus = f; }
};
