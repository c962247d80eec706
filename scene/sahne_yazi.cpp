// The screens at the larger text sizes. Every text that grows is given the room it may take (a
// box the renderer shrinks it into, never below the size it has at normal), so that a text
// grows as far as its place allows and never into its neighbour. At normal every look and
// place is put back exactly as built.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/ayarlar.h"
#include "scene/sahne_parca.h"

namespace sahne {

namespace {

struct Asil {
  Look look;
  platform::Vec3 yer;
};

class Yerlesim {
 public:
  explicit Yerlesim(GameObject& root) : root_(root) {}

  void Uygula(float k) {
    for (auto& [o, asil] : asil_) {
      *o->look = asil.look;
      o->localPosition = asil.yer;
    }
    if (k <= 1.0f) return;
    k_ = k;
    OyunUstu();
    Menu();
    Bilgi();
    Paneller();
  }

 private:
  GameObject& root_;
  float k_ = 1;
  std::map<GameObject*, Asil> asil_;

  // The object, its look and place kept as built before anything is changed.
  GameObject* Al(std::string_view path) {
    GameObject* o = root_.Find(path);
    if (!o || !o->look) return nullptr;
    asil_.try_emplace(o, Asil{*o->look, o->localPosition});
    return o;
  }
  // A text grown by the size's factor into a box of w x h units (no limit where 0), never
  // drawn smaller than it is at normal.
  GameObject* Buyut(std::string_view path, float w, float h) {
    GameObject* o = Al(path);
    if (!o || o->look->shape != Look::Shape::None) return nullptr;
    const Look& asil = asil_.at(o).look;
    o->look->fontSize = asil.fontSize * k_;
    o->look->minFontSize = asil.fontSize;
    o->look->width = w;
    o->look->height = h;
    return o;
  }
  void Tasi(std::string_view path, float x, float y) {
    if (GameObject* o = Al(path)) o->localPosition = {x, y, 0};
  }
  // A pill's caption, alone on it, in the pill less its rounded ends.
  void Hap(std::string_view path) {
    GameObject* p = root_.Find(path);
    if (!p || !p->look) return;
    Buyut(std::string(path) + "/yazi", p->look->width - p->look->height * 0.5f,
          p->look->height - 10);
  }

  // The top of the game screen: the chips go up into the margin above the panel, so that the
  // clue's card takes the panel's whole height and holds five lines at the largest size.
  void OyunUstu() {
    const std::string ust = "goOyun/goOyun_Ust";
    if (GameObject* panel = Al(ust)) {
      // From 51 units above the panel's place (the frame's top edge at rest) to 300 below it:
      // still wholly out of sight where the panel slides out to.
      panel->look->height = 351;
      panel->look->pivotY = 0.5f + (351.0f / 2 - 51) / 351;
    }
    constexpr float kSira = 13;  // the chips' row
    for (const char* b : {"MenuButon", "SesButon", "MuzikButon"}) {
      GameObject* o = root_.Find(ust + "/" + b);
      if (o) Tasi(ust + "/" + b, o->localPosition.x, kSira);
    }
    const char* chips[][3] = {{"kutu0", "puanEtiket", "txPuan"},
                              {"kutu1", "kelimeEtiket", "txKelimePuan"},
                              {"kutu2", "saatEtiket", "txGeriSay"}};
    for (const auto& c : chips) {
      GameObject* kutu = Al(ust + "/" + c[0]);
      if (!kutu) continue;
      const float x = kutu->localPosition.x;
      kutu->localPosition = {x, kSira, 0};
      kutu->look->height = 70;
      Tasi(ust + "/" + c[1], x, kSira + 19);
      Buyut(ust + "/" + c[1], 104, 26);
      Tasi(ust + "/" + c[2], x, kSira - 14);
      Buyut(ust + "/" + c[2], 104, 38);
    }
    const std::string kutu = ust + "/ipucuKutusu";
    if (GameObject* o = Al(kutu)) {
      o->localPosition = {0, -164.5f, 0};
      o->look->width = 520;
      o->look->height = 273;
    }
    // The question's tags just inside the card's top edge, the clue under them.
    for (const char* t : {"ipucuEtiket", "txSoruNo", "goGunlukEtiket"}) {
      GameObject* o = root_.Find(kutu + "/" + t);
      if (o) Tasi(kutu + "/" + t, o->localPosition.x * 188.0f / 176.0f, 117);
    }
    if (GameObject* o = Buyut(kutu + "/txAciklama", 0, 234)) {
      o->localPosition = {0, -17, 0};
      o->look->textWidth = 488;
      // The largest size's clue gives way to the large size's before it would leave its card.
      o->look->minFontSize = 24 * 1.3f;
    }
  }

  void Menu() {
    for (const char* p : {"goMenu/NormalOyun", "goMenu/HizliOyun", "goMenu/GunlukOyun"}) {
      Buyut(std::string(p) + "/yazi", 286, 34);
      Buyut(std::string(p) + "/aciklama", 286, 24);
    }
    Hap("goMenu/goDegistirKazanBtn");
    Buyut("goMenu/altbaslik", 500, 34);
    for (const char* r : {"goRekST", "goRekSB", "goRekDK", "goRekBB"})
      Buyut(std::string("goMenu/") + r + "/yazi", 0, 86);
  }

  void Bilgi() {
    for (const char* p : {"goBilgiPanel/paylas", "goBilgiPanel/dorvanti",
                          "goBilgiPanel/YuksekKontrast", "goBilgiPanel/HareketiAzalt",
                          "goBilgiPanel/YaziBoyu", "goBilgiPanel/Kapat"})
      Hap(p);
    Buyut("goBilgiPanel/baslik", 460, 36);
  }

  void Paneller() {
    for (const char* p : {"goOyunBitti/TekrarOyna", "goOyunBitti/SonucPaylas",
                          "goOyunBitti/MenuButon", "goDestek/DestekOl", "goDestek/SonraHatirlat",
                          "goDestek/DestekOlma", "goIstatistik/Kapat"})
      Hap(p);
    Buyut("goOyunBitti/baslik", 440, 46);
    Buyut("goIstatistik/baslik", 440, 40);
    Buyut("goDestek/baslik", 440, 42);
  }
};

}  // namespace

void YaziBoyuKur(GameObject& root, Ayarlar& ayar) {
  auto yerlesim = std::make_shared<Yerlesim>(root);
  ayar.boyaGore = [yerlesim](float k) { yerlesim->Uygula(k); };
}

}  // namespace sahne
