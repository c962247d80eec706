// The screens at the larger text sizes. Every text that grows is given the room it may take (a
// box the renderer shrinks it into, never below the size it has at normal), so that a text
// grows as far as its place allows and never into its neighbour. At normal every look and
// place is put back exactly as built.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/ayarlar.h"
#include "engine/text.h"
#include "scene/sahne_parca.h"

namespace sahne {

namespace {

// What the layout changes of an object, as built; the rest of its look (its colours, which the
// game sets) is never touched.
struct Asil {
  float fontSize, minFontSize, width, height, textWidth, pivotY;
  platform::Vec3 yer;
  bool tasindi = false;  // moved here: a panel that slides keeps the place the game gave it
};

class Yerlesim {
 public:
  explicit Yerlesim(GameObject& root) : root_(root) {}

  void Uygula(float k) {
    if (k != k_) sayfa_ = 0;
    k_ = k;
    for (auto& [o, a] : asil_) {
      Look& l = *o->look;
      l.fontSize = a.fontSize, l.minFontSize = a.minFontSize, l.width = a.width;
      l.height = a.height, l.textWidth = a.textWidth, l.pivotY = a.pivotY;
      if (a.tasindi) o->localPosition = a.yer;
    }
    // Only the rules' sections are hidden here (the game shows and hides other objects itself).
    for (GameObject* o : bolumler_) o->SetActive(true);
    if (sayfaDugme_) sayfaDugme_->SetActive(false);
    if (k <= 1.0f) return;
    OyunUstu();
    Menu();
    Bilgi();
    Paneller();
  }

  // The info panel's page, at the sizes that need more than one.
  void SonrakiSayfa() {
    sayfa_ = sayfaSayisi_ > 0 ? (sayfa_ + 1) % sayfaSayisi_ : 0;
    Uygula(k_);
  }
  // The button that turns the info panel's pages, shown only at the sizes that have them.
  void SayfaDugmesi(GameObject& button, platform::Label* yazi) {
    sayfaDugme_ = &button;
    sayfaYazi_ = yazi;
  }

 private:
  GameObject& root_;
  float k_ = 1;
  int sayfa_ = 0, sayfaSayisi_ = 0;
  GameObject* sayfaDugme_ = nullptr;
  platform::Label* sayfaYazi_ = nullptr;
  std::map<GameObject*, Asil> asil_;
  std::vector<GameObject*> bolumler_;

  // The object, its look and place kept as built before anything is changed.
  GameObject* Al(std::string_view path) {
    GameObject* o = root_.Find(path);
    if (!o || !o->look) return nullptr;
    const Look& l = *o->look;
    asil_.try_emplace(o, Asil{l.fontSize, l.minFontSize, l.width, l.height, l.textWidth, l.pivotY,
                              o->localPosition});
    return o;
  }
  // A text grown by the size's factor into a box of w x h units (no limit where 0), never
  // drawn smaller than it is at normal.
  GameObject* Buyut(std::string_view path, float w, float h) {
    GameObject* o = Al(path);
    if (!o || o->look->shape != Look::Shape::None) return nullptr;
    const float normal = asil_.at(o).fontSize;
    o->look->fontSize = normal * k_;
    o->look->minFontSize = normal;
    o->look->width = w;
    o->look->height = h;
    return o;
  }
  void Tasi(std::string_view path, float x, float y) {
    if (GameObject* o = Al(path)) {
      asil_.at(o).tasindi = true;
      o->localPosition = {x, y, 0};
    }
  }
  void Goster(GameObject* o, bool gorunur) {
    if (!o) return;
    if (std::find(bolumler_.begin(), bolumler_.end(), o) == bolumler_.end()) bolumler_.push_back(o);
    o->SetActive(gorunur);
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
    // The menu button a little nearer the frame's edge: its key badge then stays clear of the
    // score's caption beside it.
    const std::pair<const char*, float> buttons[] = {
        {"MenuButon", -12}, {"SesButon", 0}, {"MuzikButon", 0}};
    for (const auto& [b, dx] : buttons)
      if (GameObject* o = root_.Find(ust + "/" + b)) Tasi(ust + "/" + b, o->localPosition.x + dx, kSira);
    const char* chips[][3] = {{"kutu0", "puanEtiket", "txPuan"},
                              {"kutu1", "kelimeEtiket", "txKelimePuan"},
                              {"kutu2", "saatEtiket", "txGeriSay"}};
    for (const auto& c : chips) {
      GameObject* kutu = Al(ust + "/" + c[0]);
      if (!kutu) continue;
      const float x = kutu->localPosition.x;
      Tasi(ust + "/" + c[0], x, kSira);
      kutu->look->height = 70;
      Tasi(ust + "/" + c[1], x, kSira + 19);
      Buyut(ust + "/" + c[1], 104, 26);
      Tasi(ust + "/" + c[2], x, kSira - 14);
      Buyut(ust + "/" + c[2], 104, 38);
    }
    const std::string kutu = ust + "/ipucuKutusu";
    if (GameObject* o = Al(kutu)) {
      Tasi(kutu, 0, -164.5f);
      o->look->width = 520;
      o->look->height = 273;
    }
    // The question's tags just inside the card's top edge, the clue under them.
    for (const char* t : {"ipucuEtiket", "txSoruNo", "goGunlukEtiket"}) {
      GameObject* o = root_.Find(kutu + "/" + t);
      if (o) Tasi(kutu + "/" + t, o->localPosition.x * 188.0f / 176.0f, 117);
    }
    if (GameObject* o = Buyut(kutu + "/txAciklama", 0, 234)) {
      Tasi(kutu + "/txAciklama", 0, -17);
      o->look->textWidth = 500;
      // The largest size's longest clues give way, down to the large size's, before they
      // would leave the card.
      o->look->minFontSize = 25 * Ayarlar::kBoylar[1];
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

  // The rules in headed sections, as many to a page as the page holds at this size; a
  // section's lines are reckoned from its lines at normal (fewer letters to a line, taller
  // lines), and its text is shrunk into that room should the reckoning fall short.
  void Bilgi() {
    const std::string p = "goBilgiPanel/";
    for (const char* b : {"paylas", "dorvanti", "YuksekKontrast", "HareketiAzalt", "YaziBoyu",
                          "Kapat", "Sayfa"})
      Hap(p + b);
    Tasi(p + "baslik", -62, 436);
    Buyut(p + "baslik", 320, 38);
    const struct {
      const char* ad;
      bool baslik;
      int satir;
    } bolumler[] = {{"metin", false, 3}, {"puan", true, 5}, {"jokerler", true, 4},
                    {"sure", true, 5},   {"klavye", true, 5}};
    constexpr float kUst = 410, kAlt = -176, kYazi = 17, kBaslik = 19;
    const float baslikH = kBaslik * k_ * 1.2f + 2;
    auto yukseklik = [&](int satir) {
      return static_cast<float>(static_cast<int>(std::ceil(static_cast<float>(satir) * k_ * 1.05f))) *
             kYazi * k_ * 1.2f;
    };
    int sayfa = 0;
    float y = kUst;
    for (const auto& b : bolumler) {
      const float h = yukseklik(b.satir), hepsi = (b.baslik ? baslikH : 0) + h;
      if (y != kUst && y - hepsi < kAlt) ++sayfa, y = kUst;
      const bool gorunur = sayfa == sayfa_;
      if (b.baslik) {
        const std::string ad = p + b.ad + "_baslik";
        Tasi(ad, -228, y - kBaslik * k_ * 0.6f);
        Buyut(ad, 456, baslikH);
        Goster(root_.Find(ad), gorunur);
        y -= baslikH;
      }
      Tasi(p + b.ad, -228, y - h / 2);
      Buyut(p + b.ad, 456, h);
      Goster(root_.Find(p + b.ad), gorunur);
      y -= h + 9;
    }
    sayfaSayisi_ = sayfa + 1;
    if (sayfaDugme_ && sayfaSayisi_ > 1) {
      sayfaDugme_->SetActive(true);
      sayfaYazi_->text = u"Sayfa " + platform::Decimal(sayfa_ + 1) + u"/" +
                         platform::Decimal(sayfaSayisi_) + u" ›";
    }
  }

  void Paneller() {
    for (const char* p : {"goOyunBitti/TekrarOyna", "goOyunBitti/SonucPaylas",
                          "goOyunBitti/MenuButon", "goDestek/DestekOl", "goDestek/SonraHatirlat",
                          "goDestek/DestekOlma", "goIstatistik/Kapat"})
      Hap(p);
    Buyut("goOyunBitti/baslik", 440, 46);
    // The two cards under the score: their captions and figures.
    Buyut("goOyunBitti/sureEtiket", 190, 26);
    Buyut("goOyunBitti/rekorEtiket", 190, 26);
    Buyut("goOyunBitti/tmObSure", 190, 56);
    Buyut("goOyunBitti/tmObRekorSure", 190, 60);
    Buyut("goIstatistik/baslik", 440, 40);
    // The table's heads, rows and figures within their columns' pitch and the rows' 36 units.
    const std::string tablo = "goIstatistik/tablo/";
    for (const char* m : {"normal", "hizli", "gunluk"}) {
      Buyut(tablo + "sutun_" + m, 96, 30);
      for (const char* r : {"oyun", "eniyi", "ort", "dogru"})
        Buyut(tablo + "is_" + m + "_" + r, 96, 34);
    }
    for (const char* r : {"oyun", "eniyi", "ort", "dogru"}) Buyut(tablo + "satir_" + r, 130, 34);
    for (const char* k : {"is_gun", "is_seri", "is_eniyiseri"}) {
      const std::string kutu = std::string("goIstatistik/") + k + "_kutu/";
      Buyut(kutu + k, 130, 44);
      Buyut(kutu + "etiket", 130, 22);
    }
    Buyut("goIstatistik/gunlukBaslik", 460, 30);
    Buyut("goIstatistik/dagilimBaslik", 460, 30);
    for (int i = 0; i < 8; ++i) Buyut("goIstatistik/barNo" + std::to_string(i), 40, 32);
    Buyut("goDestek/baslik", 440, 42);
    if (GameObject* o = Buyut("goDestek/mesaj", 0, 118)) o->look->textWidth = 430;
  }
};

}  // namespace

void YaziBoyuKur(GameObject& root, Ayarlar& ayar) {
  auto yerlesim = std::make_shared<Yerlesim>(root);
  if (GameObject* bilgi = root.Find("goBilgiPanel")) {
    GameObject& sayfa = Pill(*bilgi, "Sayfa", 180, 436, 140, 48, kKart, u"", kEnAzYazi);
    Edge(*sayfa.look, kBal, 2);
    Bind(sayfa, "SayfaButon", [yerlesim](const std::u16string&) { yerlesim->SonrakiSayfa(); });
    sayfa.SetActive(false);
    yerlesim->SayfaDugmesi(sayfa, sayfa.Find("yazi")->label.get());
  }
  ayar.boyaGore = [yerlesim](float k) { yerlesim->Uygula(k); };
}

}  // namespace sahne
