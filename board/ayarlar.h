// The player's display switches, saved: a high-contrast palette, "hareketi azalt" and the text
// size. Only the drawing reads them; the game's rules, colours, states and timings never do.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {
class Engine;
struct Label;
}  // namespace platform

class Ayarlar {
 public:
  static constexpr const char* kYuksekKontrast = "yuksekKontrast";
  static constexpr const char* kHareketiAzalt = "hareketiAzalt";
  static constexpr const char* kYaziBoyu = "yaziBoyu";
  // The text sizes, normal, large and larger, as factors of the sizes the screens are drawn at.
  static constexpr float kBoylar[3] = {1.0f, 1.3f, 1.6f};

  bool yuksekKontrast = false;
  bool hareketiAzalt = false;
  int32_t yaziBoyu = 0;  // an index of kBoylar
  platform::Label* kontrastYazi = nullptr;
  platform::Label* hareketYazi = nullptr;
  platform::Label* boyYazi = nullptr;
  // Lays the screens out for a text size (the scene's), whenever the size is read or changed.
  std::function<void(float)> boyaGore;

  // Reads the stored switches; a value other than 0 or 1 (an edited file) reads as off, a text
  // size other than 0, 1 or 2 as normal.
  void Start();
  void KontrastButon();
  void HareketButon();
  // Normal, large, larger, and round again.
  void BoyButon();
  float Boy() const { return kBoylar[yaziBoyu]; }
  // The platform asks for more contrast: the palette follows it while the player has never
  // chosen one.
  void Sistem(bool dahaKontrast);

  // The scene's switches, or null in a scene without them.
  static Ayarlar* Bul(platform::Engine& engine);

 private:
  void Yaz();
};
