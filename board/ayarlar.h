// The player's display switches, saved: a high-contrast palette and "hareketi azalt". Only the
// drawing reads them; the game's rules, colours, states and timings never do.
#pragma once
#include <cstdint>

namespace platform {
class Engine;
struct Label;
}  // namespace platform

class Ayarlar {
 public:
  static constexpr const char* kYuksekKontrast = "yuksekKontrast";
  static constexpr const char* kHareketiAzalt = "hareketiAzalt";

  bool yuksekKontrast = false;
  bool hareketiAzalt = false;
  platform::Label* kontrastYazi = nullptr;
  platform::Label* hareketYazi = nullptr;

  // Reads the stored switches; a value other than 0 or 1 (an edited file) reads as off.
  void Start();
  void KontrastButon();
  void HareketButon();
  // The platform asks for more contrast: the palette follows it while the player has never
  // chosen one.
  void Sistem(bool dahaKontrast);

  // The scene's switches, or null in a scene without them.
  static Ayarlar* Bul(platform::Engine& engine);

 private:
  void Yaz();
};
