#include "scene/sahne.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bank/soru.h"
#include "board/hareket.h"
#include "board/petek.h"
#include "game/oyun.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "scene/sesler.h"
#include "services/hatirlat_mesaj.h"
#include "services/paylas.h"
#include "services/play_servis.h"
#include "services/reklam_yonetici.h"

using platform::Color;
using platform::GameObject;
using platform::Look;

namespace {

constexpr const char16_t* kMagazaAdresi = u"https://play.google.com";
constexpr const char16_t* kPaketDorvanti = u"com.velmora.dorvanti";

// ---- palette ----
constexpr Color kGece{0.078f, 0.094f, 0.19f, 1};        // background
constexpr Color kGeceDesen{0.098f, 0.118f, 0.232f, 1};  // the honeycomb drawn on it
constexpr Color kPanel{0.13f, 0.155f, 0.29f, 1};        // panels
constexpr Color kKart{0.19f, 0.225f, 0.40f, 1};         // cards and buttons on panels
constexpr Color kKartKenar{0.27f, 0.31f, 0.53f, 1};     // their edges
constexpr Color kBal{1.0f, 0.77f, 0.22f, 1};            // honey: the game's accent
constexpr Color kBalKoyu{0.78f, 0.50f, 0.06f, 1};       // honey's edges
constexpr Color kTuruncu{0.98f, 0.53f, 0.20f, 1};
constexpr Color kMavi{0.27f, 0.58f, 0.98f, 1};
constexpr Color kYesil{0.20f, 0.74f, 0.45f, 1};
constexpr Color kKirmizi{0.91f, 0.31f, 0.35f, 1};
constexpr Color kBeyaz{1, 1, 1, 1};
constexpr Color kKoyu{0.12f, 0.11f, 0.17f, 1};          // text on honey and on white
constexpr Color kSoluk{0.70f, 0.75f, 0.90f, 1};         // quiet text
constexpr Color kKarartma{0.03f, 0.04f, 0.09f, 0.80f};  // dims what lies under a panel
constexpr Color kHucreKenar{0.80f, 0.82f, 0.90f, 1};    // edge of an answer slot

Color Koyu(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

GameObject& Obj(GameObject& parent, const std::string& name, float x, float y) {
  GameObject& o = parent.AddChild(name);
  o.localPosition = {x, y, 0};
  return o;
}

// Sets the object's shape; a text look set before is kept.
Look& Shape(GameObject& o, Look::Shape s, float w, float h, Color fill, float radius = 0) {
  if (!o.look) o.look = std::make_unique<Look>();
  o.look->shape = s;
  o.look->width = w;
  o.look->height = h;
  o.look->fill = fill;
  o.look->radius = radius;
  return *o.look;
}

Look& Edge(Look& l, Color c, float width) {
  l.stroke = c;
  l.strokeWidth = width;
  return l;
}

platform::Label* Text(GameObject& o, const std::u16string& text, float size, Color color = kBeyaz,
                      float wrap = 0) {
  o.label = std::make_unique<platform::Label>();
  o.label->text = text;
  if (!o.look) o.look = std::make_unique<Look>();
  o.look->fontSize = size;
  o.look->textColor = color;
  o.look->textWidth = wrap;
  return o.label.get();
}

platform::TextMesh* Mesh(GameObject& o, const std::u16string& text, float size,
                         Color color = kBeyaz) {
  o.textMesh = std::make_unique<platform::TextMesh>();
  o.textMesh->text = text;
  if (!o.look) o.look = std::make_unique<Look>();
  o.look->fontSize = size;
  o.look->textColor = color;
  return o.textMesh.get();
}

// A text of its own, on a parent: titles, captions, labels of cards.
GameObject& Caption(GameObject& parent, const std::string& name, float x, float y,
                    const std::u16string& text, float size, Color color = kSoluk, bool bold = false,
                    float wrap = 0) {
  GameObject& o = Obj(parent, name, x, y);
  Text(o, text, size, color, wrap);
  o.look->bold = bold;
  return o;
}

template <class F>
void Bind(GameObject& o, const std::string& operation, F fn, std::u16string argument = u"") {
  o.button = std::make_unique<platform::Button>();
  o.button->operation = operation;
  o.button->argument = std::move(argument);
  o.button->onClick = [fn](const std::u16string& arg) { fn(arg); };
}

// A darker copy of the object's shape just below it, so that buttons stand off the page.
void Shadow(GameObject& o, float drop) {
  GameObject& g = Obj(o, "golge", 0, -drop);
  Shape(g, o.look->shape, o.look->width, o.look->height, Koyu(o.look->fill, 0.6f), o.look->radius)
      .order = -1;
}

// A labelled pill button.
GameObject& Pill(GameObject& parent, const std::string& name, float x, float y, float w, float h,
                 Color fill, const std::u16string& caption, float size = 22,
                 Color textColor = kBeyaz) {
  GameObject& o = Obj(parent, name, x, y);
  Shape(o, Look::Shape::RoundRect, w, h, fill, h * 0.5f);
  Shadow(o, 5);
  GameObject& t = Obj(o, "yazi", 0, 0);
  Text(t, caption, size, textColor);
  t.look->bold = true;
  return o;
}

// A round icon button; `caption`, when given, is written under it.
GameObject& Round(GameObject& parent, const std::string& name, float x, float y, float r,
                  Color fill, const std::u16string& glyph, float size = 20,
                  const std::u16string& caption = u"") {
  GameObject& o = Obj(parent, name, x, y);
  Shape(o, Look::Shape::Circle, r * 2, r * 2, fill, r);
  Shadow(o, 4);
  GameObject& t = Obj(o, "yazi", 0, 0);
  Text(t, glyph, size, kBeyaz);
  t.look->bold = true;
  if (!caption.empty()) Caption(o, "etiket", 0, -r - 16, caption, 13, kSoluk, true);
  return o;
}

// A joker's stock in a red dot on the button's shoulder.
platform::Label* Badge(GameObject& button, const std::string& name, float r) {
  GameObject& o = Obj(button, name, r * 0.74f, r * 0.74f);
  Edge(Shape(o, Look::Shape::Circle, 28, 28, kKirmizi, 14), kPanel, 2.5f).order = 3;
  platform::Label* l = Text(o, u"0", 15, kBeyaz);
  o.look->bold = true;
  return l;
}

// The diagonal "off" mark over a switch.
GameObject& OffMark(GameObject& parent, const std::string& name, float r) {
  GameObject& o = Obj(parent, name, 0, 0);
  Look& l = Shape(o, Look::Shape::Polygon, 0, 0, kKirmizi, 1.5f);
  float w = 3.2f, k = r * 0.72f;
  l.points = {{-k - w, k - w}, {-k + w, k + w}, {k + w, -k + w}, {k - w, -k - w}};
  Edge(l, kPanel, 1.5f);
  l.order = 5;
  return o;
}

// A cog wheel of `teeth` teeth.
std::vector<std::pair<float, float>> Cog(int teeth, float outer, float inner) {
  std::vector<std::pair<float, float>> p;
  const float step = 6.2831853f / static_cast<float>(teeth);
  for (int i = 0; i < teeth; ++i) {
    float a = step * static_cast<float>(i);
    for (auto [da, r] : {std::pair{-0.30f, inner}, {-0.17f, outer}, {0.17f, outer}, {0.30f, inner}})
      p.push_back({r * std::cos(a + da * step), r * std::sin(a + da * step)});
  }
  return p;
}

// A filled triangle pointing right: the play sign.
std::vector<std::pair<float, float>> Play(float size) {
  return {{-size * 0.45f, size * 0.55f}, {size * 0.6f, 0}, {-size * 0.45f, -size * 0.55f}};
}

// Centres the shown children of a row (the answer slots of a word's length) by moving the
// row itself, so the slots and the cursor under them keep their own places in it.
void CentreShown(GameObject& row) {
  float lo = 0, hi = 0;
  bool any = false;
  for (auto& c : row.Children()) {
    if (!c->image || !c->ActiveSelf()) continue;
    float x = c->localPosition.x;
    lo = any ? std::min(lo, x) : x;
    hi = any ? std::max(hi, x) : x;
    any = true;
  }
  if (any) row.localPosition.x = -(lo + hi) * 0.5f;
}

template <class T>
T& Component(platform::Engine& e, GameObject& o, auto&&... args) {
  (void)e;
  return o.AddComponent<T>(args...);
}

}  // namespace

Sahne SahneKur(platform::Engine& e) {
  Sahne s;
  GameObject& root = e.Root();

  // ---- camera and the controller ----
  GameObject& cam = Obj(root, "Main Camera", 0, 0);
  cam.camera = std::make_unique<platform::Camera>();
  Shape(cam, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kGece).order = -100;
  {
    // A faint honeycomb over the whole background.
    GameObject& desen = Obj(cam, "desen", 0, 0);
    int n = 0;
    for (int row = -6; row <= 6; ++row)
      for (int col = -3; col <= 3; ++col) {
        float x = static_cast<float>(col) * 112.0f + (row % 2 ? 56.0f : 0.0f);
        float y = static_cast<float>(row) * 97.0f;
        if (std::fabs(x) > 330) continue;
        GameObject& h = Obj(desen, "hex" + std::to_string(n++), x, y);
        Shape(h, Look::Shape::Hexagon, 104, 120, kGeceDesen);
      }
  }

  Oyun& oyun = cam.AddComponent<Oyun>();
  // The store pages the game links to.
  oyun.magazaAdresi = kMagazaAdresi;
  oyun.gelistiriciKimligi = u"Velmora+Oyunlar";
  oyun.paketDorvanti = kPaketDorvanti;
  oyun.paketZibrano = u"com.velmora.zibrano";
  oyun.paketQuallet = u"com.quallet.game";
  oyun.paketTandepo = u"com.tandepo.blocks";
  oyun.paketFlorbesi = u"com.velmora.florbesi";
  s.oyun = &oyun;

  // ---- sounds ----
  GameObject& sesler = Obj(root, "Sesler", 0, 0);
  auto sound = [&](const char* name) {
    for (const SesTanimi& t : kSesler)
      if (std::string(t.ad) == name) {
        GameObject& o = Obj(sesler, name, 0, 0);
        o.sound = std::make_unique<platform::Sound>(&e.GetClock(), t.sure, t.dongu);
        o.sound->clipName = name;
        return o.sound.get();
      }
    return static_cast<platform::Sound*>(nullptr);
  };
  oyun.asMuzik = sound("asMuzik");
  oyun.asHarf = sound("asHarf");
  oyun.asTahmin = sound("asTahmin");
  oyun.asDogru = sound("asDogru");
  oyun.asYanlis = sound("asYanlis");
  oyun.asPas = sound("asPas");
  oyun.asDur = sound("asDur");
  oyun.asSureBitti = sound("asSureBitti");
  oyun.asOyunBitti = sound("asOyunBitti");
  oyun.asAlkis = sound("asAlkis");

  // ---- the components without looks ----
  GameObject& soruObj = Obj(root, "Soru", 0, 0);
  s.soru = &soruObj.AddComponent<Soru>();
  GameObject& playObj = Obj(root, "PlayServis", 0, 0);
  s.playServis = &playObj.AddComponent<PlayServis>();
  GameObject& paylasObj = Obj(root, "Paylas", 0, 0);
  s.paylas = &paylasObj.AddComponent<Paylas>();
  s.paylas->magazaAdresi = kMagazaAdresi;
  s.paylas->paketAdi = kPaketDorvanti;
  GameObject& reklamObj = Obj(root, "ReklamYonetici", 0, 0);
  ReklamYonetici& reklam = reklamObj.AddComponent<ReklamYonetici>();
  // No ad account of the game's own: test mode without a test device serves the network's
  // published test units.
  reklam.testModu = true;
  reklam.bannerPozisyonu = platform::AdPosition::Bottom;
  GameObject& hatirlatObj = Obj(root, "HatirlatMesaj", 0, 0);
  s.hatirlat = &hatirlatObj.AddComponent<HatirlatMesaj>();

  // ---- menu ----
  // No background of its own: the menu's cards float on the camera's honeycomb, so the few
  // units it stops short of its slide target show nothing.
  GameObject& menu = Obj(root, "goMenu", 0, 0);
  oyun.goMenu = &menu;
  {
    // The name on honeycomb tiles.
    GameObject& baslik = Obj(menu, "baslik", 0, 392);
    const std::u16string ad = u"DORVANTİ";
    for (int i = 0; i < 8; ++i) {
      GameObject& karo = Obj(baslik, "karo" + std::to_string(i),
                             -201.25f + 57.5f * static_cast<float>(i), i % 2 ? -9.0f : 9.0f);
      Edge(Shape(karo, Look::Shape::Hexagon, 55, 63, i % 2 ? kTuruncu : kBal, 8), kBalKoyu, 2.5f);
      Shadow(karo, 4);
      Caption(karo, "harf", 0, 0, ad.substr(static_cast<size_t>(i), 1), 32, kKoyu, true);
    }
    Caption(menu, "altbaslik", 0, 330, u"İpucunu oku, kelimeyi bul!", 20, kSoluk);

    // Rotating panels: one of four tips at a time.
    const struct {
      const char* name;
      const char16_t* icon;
      Color color;
      const char16_t* text;
    } panels[] = {
        {"goRekST", u"⚡", kTuruncu, u"Süreye karşı yarış!\nHer harf 100 puan değerinde."},
        {"goRekSB", u"✔", kYesil, u"Cevabı bildin mi? DUR'a bas,\niğne bitmeden harfleri seç."},
        {"goRekDK", u"⇄", kMavi,
         u"Zor mu geldi? Değiştir jokeri\naynı uzunlukta yeni soru getirir."},
        {"goRekBB", u"?", kYesil, u"Yardım jokeri, cevapta olmayan\nharfleri petekten atar."},
    };
    GameObject* rek[4];
    for (int i = 0; i < 4; ++i) {
      GameObject& p = Obj(menu, panels[i].name, 0, 252);
      Edge(Shape(p, Look::Shape::RoundRect, 470, 92, kKart, 22), kKartKenar, 2);
      GameObject& ikon = Obj(p, "ikon", -190, 0);
      Shape(ikon, Look::Shape::Circle, 54, 54, panels[i].color, 27);
      Text(ikon, panels[i].icon, 26, kBeyaz);
      ikon.look->bold = true;
      GameObject& t = Caption(p, "yazi", 32, 0, panels[i].text, 18, kBeyaz, false, 370);
      t.look->height = 80;
      p.SetActive(i == 0);
      rek[i] = &p;
    }
    oyun.goRekST = rek[0];
    oyun.goRekSB = rek[1];
    oyun.goRekDK = rek[2];
    oyun.goRekBB = rek[3];

    GameObject& normal = Pill(menu, "NormalOyun", 0, 138, 410, 88, kBal, u"NORMAL OYUN", 29, kKoyu);
    normal.Find("yazi")->localPosition = {18, 11, 0};
    Caption(normal, "aciklama", 18, -21, u"14 soru · 5 dakika", 17, Koyu(kKoyu, 1.6f));
    GameObject& nIkon = Obj(normal, "ikon", -160, 0);
    Shape(nIkon, Look::Shape::Circle, 54, 54, kBalKoyu, 27);
    GameObject& nPlay = Obj(nIkon, "ok", 3, 0);
    Shape(nPlay, Look::Shape::Polygon, 0, 0, kBeyaz, 3).points = Play(26);
    Bind(normal, "OyunaBasla", [&oyun](const std::u16string&) { oyun.OyunaBasla(); });

    GameObject& hizli = Pill(menu, "HizliOyun", 0, 34, 410, 88, kTuruncu, u"HIZLI OYUN", 29);
    hizli.Find("yazi")->localPosition = {18, 11, 0};
    Caption(hizli, "aciklama", 18, -21, u"7 soru · 2,5 dakika", 17, {1, 0.92f, 0.84f, 1});
    GameObject& hIkon = Obj(hizli, "ikon", -160, 0);
    Shape(hIkon, Look::Shape::Circle, 54, 54, Koyu(kTuruncu, 0.78f), 27);
    GameObject& hPlay = Obj(hIkon, "ok", 0, 0);
    Text(hPlay, u"⚡", 28, kBeyaz);
    Bind(hizli, "HizliOyunaBasla", [&oyun](const std::u16string&) { oyun.HizliOyunaBasla(); });

    // Records card: each mode's best score with the time that was left.
    GameObject& rekorlar = Obj(menu, "rekorlar", 0, -82);
    Edge(Shape(rekorlar, Look::Shape::RoundRect, 470, 122, kPanel, 22), kKartKenar, 2);
    Caption(rekorlar, "baslik", 0, 40, u"REKORLAR", 14, kSoluk, true);
    GameObject& ayrac = Obj(rekorlar, "ayrac", 0, -14);
    Shape(ayrac, Look::Shape::Rect, 2, 70, kKartKenar);
    Caption(rekorlar, "normal", -117, 16, u"Normal", 16, kSoluk);
    Caption(rekorlar, "hizli", 117, 16, u"Hızlı", 16, kSoluk);
    GameObject& tmN = Obj(rekorlar, "tmNormalRekor", -117, -14);
    oyun.tmNormalRekor = Mesh(tmN, u"2000", 30, kBal);
    tmN.look->bold = true;
    GameObject& tmNS = Obj(rekorlar, "tmNormalKSure", -117, -43);
    oyun.tmNormalKSure = Mesh(tmNS, u"2:00", 16, kSoluk);
    GameObject& tmH = Obj(rekorlar, "tmHizliRekor", 117, -14);
    oyun.tmHizliRekor = Mesh(tmH, u"1000", 30, kBal);
    tmH.look->bold = true;
    GameObject& tmHS = Obj(rekorlar, "tmHizliKSure", 117, -43);
    oyun.tmHizliKSure = Mesh(tmHS, u"1:00", 16, kSoluk);
    GameObject& oynRek = Obj(rekorlar, "goOynRek", 160, 50);
    Shape(oynRek, Look::Shape::RoundRect, 136, 28, kYesil, 14);
    Shadow(oynRek, 3);
    Caption(oynRek, "yazi", 0, 0, u"★ REKOR SENİN", 13, kBeyaz, true);
    oyun.goOynRek = &oynRek;

    // Jokers and their production while online.
    GameObject& jokerler = Obj(menu, "jokerler", 0, -222);
    Edge(Shape(jokerler, Look::Shape::RoundRect, 470, 128, kPanel, 22), kKartKenar, 2);
    GameObject& yIkon = Obj(jokerler, "yardimIkon", -196, 14);
    Shape(yIkon, Look::Shape::Circle, 40, 40, kYesil, 20);
    Text(yIkon, u"?", 22, kBeyaz);
    yIkon.look->bold = true;
    GameObject& ySay = Obj(jokerler, "txMenuYardimSay", -150, 14);
    oyun.txMenuYardimSay = Text(ySay, u"0", 30, kBal);
    ySay.look->bold = true;
    Caption(jokerler, "yardim", -172, -30, u"Yardım", 15, kSoluk);
    GameObject& dIkon = Obj(jokerler, "degistirIkon", -86, 14);
    Shape(dIkon, Look::Shape::Circle, 40, 40, kTuruncu, 20);
    Text(dIkon, u"⇄", 22, kBeyaz);
    dIkon.look->bold = true;
    GameObject& dSay = Obj(jokerler, "txMenuDegistirSay", -40, 14);
    oyun.txMenuDegistirSay = Text(dSay, u"0", 30, kBal);
    dSay.look->bold = true;
    Caption(jokerler, "degistir", -62, -30, u"Değiştir", 15, kSoluk);
    GameObject& ayrac2 = Obj(jokerler, "ayrac", 4, 0);
    Shape(ayrac2, Look::Shape::Rect, 2, 96, kKartKenar);
    GameObject& carkB = Obj(jokerler, "goCarkB", 46, 22);
    // The wheels turn on every tick: plain fills, cheap to draw again and again.
    Shape(carkB, Look::Shape::Polygon, 0, 0, kBal).points = Cog(9, 19, 13.5f);
    GameObject& carkBGoz = Obj(carkB, "goz", 0, 0);
    Shape(carkBGoz, Look::Shape::Circle, 10, 10, kPanel, 5);
    oyun.goCarkB = &carkB;
    GameObject& carkK = Obj(jokerler, "goCarkK", 68, -6);
    Shape(carkK, Look::Shape::Polygon, 0, 0, kTuruncu).points = Cog(7, 12, 8.5f);
    GameObject& carkKGoz = Obj(carkK, "goz", 0, 0);
    Shape(carkKGoz, Look::Shape::Circle, 6, 6, kPanel, 3);
    oyun.goCarkK = &carkK;
    GameObject& sure = Obj(jokerler, "txMenuYardimSure", 158, 26);
    oyun.txMenuYardimSure = Text(sure, u"40:00", 26, kBeyaz);
    sure.look->bold = true;
    Caption(jokerler, "uretimEtiket", 158, 2, u"sonraki jokere", 12, kSoluk);
    GameObject& internet = Obj(jokerler, "txInternet", 96, -36);
    oyun.txInternet = Text(internet, u"İNTERNET\nVAR", 11, kSoluk);
    internet.look->bold = true;
    GameObject& uretim = Obj(jokerler, "txUretim", 184, -36);
    oyun.txUretim = Text(uretim, u"ÜRETİM\nBAŞLADI", 11, kSoluk);
    uretim.look->bold = true;

    GameObject& kazan = Pill(menu, "goDegistirKazanBtn", 0, -316, 340, 54, kYesil,
                             u"▶  Reklam izle, +1 Değiştir", 18);
    Bind(kazan, "RewardedReklamGoster",
         [](const std::u16string&) { ReklamYonetici::RewardedReklamGoster(false); });
    kazan.SetActive(false);
    oyun.goDegistirKazanBtn = &kazan;

    // Bottom row: switches, info, boards, share, quit.
    const float y = -392;
    GameObject& ses = Round(menu, "SesButon", -200, y, 27, kKart, u"♪", 24);
    Bind(ses, "SesButon", [&oyun](const std::u16string&) { oyun.SesButon(); });
    oyun.goSesKapali = &OffMark(ses, "goSesKapali", 27);
    GameObject& muzik = Round(menu, "MuzikButon", -120, y, 27, kKart, u"♫", 24);
    Bind(muzik, "MuzikButon", [&oyun](const std::u16string&) { oyun.MuzikButon(); });
    oyun.goMuzikKapali = &OffMark(muzik, "goMuzikKapali", 27);
    GameObject& bilgi = Round(menu, "BilgiButon", -40, y, 27, kKart, u"i", 26);
    Bind(bilgi, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
    GameObject& tablo = Round(menu, "RekorGoster", 40, y, 27, kKart, u"★", 24);
    PlayServis* ps = s.playServis;
    Bind(tablo, "RekorGoster", [ps](const std::u16string&) { ps->RekorGoster(); });
    GameObject& paylas = Round(menu, "PaylasButon", 120, y, 27, kKart, u"↗", 24);
    Paylas* pay = s.paylas;
    Bind(paylas, "PaylasButon", [pay](const std::u16string&) { pay->PaylasButon(); });
    GameObject& kapat = Round(menu, "Kapat", 200, y, 27, Koyu(kKirmizi, 0.85f), u"✕", 22);
    Bind(kapat, "Kapat", [&oyun](const std::u16string&) { oyun.Kapat(); });
    const char16_t* captions[] = {u"Ses", u"Müzik", u"Bilgi", u"Sıralama", u"Paylaş", u"Çıkış"};
    for (int i = 0; i < 6; ++i)
      Caption(menu, "etiket" + std::to_string(i), -200.0f + 80.0f * static_cast<float>(i), y - 44,
              captions[i], 13, kSoluk);
  }

  // ---- game screen ----
  // The two panels hang from the frame's top edge; each has its pivot on its own top edge.
  GameObject& oyunKok = Obj(root, "goOyun", -144, 480);
  oyun.goOyun = &oyunKok;
  GameObject& ust = Obj(oyunKok, "goOyun_Ust", 144, -51.2f);
  oyun.goOyun_Ust = &ust;
  {
    Look& l = Edge(Shape(ust, Look::Shape::RoundRect, 524, 284, kPanel, 26), kKartKenar, 2);
    l.pivotY = 1;
    GameObject& menuBtn = Round(ust, "MenuButon", -226, -40, 23, kKart, u"≡", 26);
    Bind(menuBtn, "MenuButon", [&oyun](const std::u16string&) { oyun.MenuButon(); });
    // Score, the word's points and the clock in three chips.
    const float chips[] = {-128, -8, 112};
    for (int i = 0; i < 3; ++i) {
      GameObject& c = Obj(ust, "kutu" + std::to_string(i), chips[i], -40);
      Shape(c, Look::Shape::RoundRect, 112, 58, kGece, 16);
    }
    Caption(ust, "puanEtiket", chips[0], -23, u"PUAN", 12, kSoluk, true);
    GameObject& puan = Obj(ust, "txPuan", chips[0], -49);
    oyun.txPuan = Text(puan, u"0", 25, kBal);
    puan.look->bold = true;
    puan.look->width = 104;
    Caption(ust, "kelimeEtiket", chips[1], -23, u"SORU", 12, kSoluk, true);
    GameObject& kelime = Obj(ust, "txKelimePuan", chips[1], -49);
    oyun.txKelimePuan = Text(kelime, u"0", 25, kBeyaz);
    kelime.look->bold = true;
    kelime.look->width = 104;
    Caption(ust, "saatEtiket", chips[2], -23, u"SÜRE", 12, kSoluk, true);
    GameObject& saat = Obj(ust, "txGeriSay", chips[2], -49);
    oyun.txGeriSay = Text(saat, u"5:00", 25, kBeyaz);
    saat.look->bold = true;
    GameObject& ses = Round(ust, "SesButon", 196, -40, 17, kKart, u"♪", 17);
    Bind(ses, "SesButon", [&oyun](const std::u16string&) { oyun.SesButon(); });
    oyun.goOyunSesKapali = &OffMark(ses, "goOyunSesKapali", 17);
    GameObject& muzik = Round(ust, "MuzikButon", 236, -40, 17, kKart, u"♫", 17);
    Bind(muzik, "MuzikButon", [&oyun](const std::u16string&) { oyun.MuzikButon(); });
    oyun.goOyunMuzikKapali = &OffMark(muzik, "goOyunMuzikKapali", 17);

    // The clue, in a large box; long clues wrap and, if they must, get smaller.
    GameObject& kutu = Obj(ust, "ipucuKutusu", 0, -174);
    Edge(Shape(kutu, Look::Shape::RoundRect, 500, 194, kBeyaz, 20), kBal, 3);
    GameObject& aciklama = Obj(kutu, "txAciklama", 0, -4);
    oyun.txAciklama = Text(aciklama, u"", 25, kKoyu, 456);
    aciklama.look->height = 164;
    GameObject& etiket = Obj(kutu, "ipucuEtiket", -182, 97);
    Shape(etiket, Look::Shape::RoundRect, 92, 26, kBal, 13);
    Text(etiket, u"İPUCU", 13, kKoyu);
    etiket.look->bold = true;
  }

  GameObject& alt = Obj(oyunKok, "goOyun_Alt", 144, -555.5f);
  oyun.goOyun_Alt = &alt;
  GameObject* sira = nullptr;
  {
    // Answer slots in one row; the row centres the slots of the word's length.
    GameObject& cevaplar = Obj(alt, "slots", 0, 167.5f);
    sira = &cevaplar;
    for (int i = 0; i < 10; ++i) {
      GameObject& slot =
          Obj(cevaplar, std::to_string(i), -229.5f + 51.0f * static_cast<float>(i), 0);
      Look& sl = Edge(Shape(slot, Look::Shape::RoundRect, 46, 60, kBeyaz, 10), kHucreKenar, 2);
      sl.useImageColor = true;
      slot.image = std::make_unique<platform::Image>();
      slot.image->color = renk::kDuz;
      GameObject& t = Obj(slot, "harf", 0, 0);
      Text(t, u"", 32, kKoyu);
      t.look->bold = true;
      Petek& p = slot.AddComponent<Petek>(&slot);
      Bind(slot, "CevapButon", [&p](const std::u16string&) { p.CevapButon(); });
      oyun.goCevap[i] = &slot;
    }
    GameObject& imlec = Obj(cevaplar, "goImlec", -229.5f, -52);
    Shape(imlec, Look::Shape::Polygon, 0, 0, kBal, 2).points = {{-13, -6}, {13, -6}, {0, 8}};
    oyun.goImlec = &imlec;

    // The needle: a bar that grows rightwards from the track's left end, 460 units when full.
    GameObject& ibreKutu = Obj(alt, "ibreKutusu", 0, 89.5f);
    Edge(Shape(ibreKutu, Look::Shape::RoundRect, 470, 20, kGece, 10), kKartKenar, 2);
    GameObject& ibre = Obj(alt, "goIbre", -230, 89.5f);
    Shape(ibre, Look::Shape::Needle, 460.0f / 37.6f, 12.0f / 39.0f, kBal);
    ibre.localScale = {37.6f, 39, 1};
    oyun.goIbre = &ibre;

    // The honeycomb: rows of five and four, pointy-top cells touching with a small gap.
    GameObject& petekler = Obj(alt, "cells", 0, -93.5f);
    for (int i = 0; i < 18; ++i) {
      const int row = i < 5 ? 0 : i < 9 ? 1 : i < 14 ? 2 : 3;
      const int first = row == 0 ? 0 : row == 1 ? 5 : row == 2 ? 9 : 14;
      const int count = row % 2 ? 4 : 5;
      float x = (static_cast<float>(i - first) - static_cast<float>(count - 1) * 0.5f) * 90.0f;
      float y = 117.0f - static_cast<float>(row) * 78.0f;
      GameObject& cell = Obj(petekler, std::to_string(i), x, y);
      Look& cl = Edge(Shape(cell, Look::Shape::Hexagon, 86, 99, kBal, 9), kBalKoyu, 3);
      cl.useImageColor = true;
      cell.image = std::make_unique<platform::Image>();
      cell.image->color = renk::kDuz;
      GameObject& t = Obj(cell, "harf", 0, 0);
      Text(t, u"", 38, kKoyu);
      t.look->bold = true;
      Petek& p = cell.AddComponent<Petek>(&cell);
      Bind(cell, "PetekButon", [&p](const std::u16string&) { p.PetekButon(); });
      cell.button->interactable = false;
      oyun.goPetek[i] = &cell;
    }

    // The word's result over the honeycomb: a thumb up, turned down for no points or less.
    GameObject& begeni = Obj(alt, "goBegeni", 0, -78);
    Look& bl = Edge(Shape(begeni, Look::Shape::Polygon, 0, 0, kBal, 5), kBalKoyu, 4);
    bl.points = {{-52, -42}, {-52, 20}, {-30, 20},  {-14, 34}, {-4, 52},  {2, 64},   {14, 66},
                 {22, 56},   {20, 38},  {14, 26},   {44, 26},  {54, 18},  {54, 8},   {48, 3},
                 {55, -2},   {55, -12}, {48, -17},  {53, -22}, {53, -32}, {46, -37}, {49, -42},
                 {49, -51},  {40, -58}, {-30, -58}, {-30, -42}};
    bl.order = 10;
    begeni.sprite = std::make_unique<platform::Sprite>();
    GameObject& begeniT = Obj(begeni, "puan", 0, -112);  // the game writes the first child
    Edge(Shape(begeniT, Look::Shape::RoundRect, 210, 54, kBeyaz, 27), kBal, 3).order = 11;
    Mesh(begeniT, u"", 28, kKoyu);
    begeniT.look->bold = true;
    GameObject& zemin = Obj(begeni, "zemin", 0, 4);
    Edge(Shape(zemin, Look::Shape::Circle, 176, 176, kPanel, 88), kBal, 4).order = -1;
    begeni.SetActive(false);
    oyun.goBegeni = &begeni;

    // Controls row.
    const float y = -316.5f;
    GameObject& harfAl = Round(alt, "goHarfAl", -205, y, 32, kMavi, u"A+", 23, u"HARF AL");
    Bind(harfAl, "HarfAlButon", [&oyun](const std::u16string&) { oyun.HarfAlButon(); });
    oyun.goHarfAl = &harfAl;
    GameObject& sil = Round(alt, "goSil", -205, y, 32, kKirmizi, u"⌫", 28, u"SİL");
    Bind(sil, "CevapSilButon", [&oyun](const std::u16string&) { oyun.CevapSilButon(); });
    sil.SetActive(false);
    oyun.goSil = &sil;
    GameObject& yardim = Round(alt, "goYardim", -105, y, 32, kYesil, u"?", 32, u"YARDIM");
    Bind(yardim, "YardimButon", [&oyun](const std::u16string&) { oyun.YardimButon(); });
    oyun.txYardim = Badge(yardim, "txYardim", 32);
    oyun.goYardim = &yardim;
    GameObject& dur = Round(alt, "goDur", 0, y, 44, kKirmizi, u"DUR", 27, u"BİLDİM!");
    Edge(*dur.look, {1, 0.55f, 0.55f, 1}, 3);
    Bind(dur, "DurButon", [&oyun](const std::u16string&) { oyun.DurButon(); });
    oyun.goDur = &dur;
    GameObject& degistir = Round(alt, "goDegistir", 105, y, 32, kTuruncu, u"⇄", 30, u"DEĞİŞTİR");
    Bind(degistir, "DegistirButon", [&oyun](const std::u16string&) { oyun.DegistirButon(); });
    oyun.txDegistir = Badge(degistir, "txDegistir", 32);
    oyun.goDegistir = &degistir;
    GameObject& bedava = Round(alt, "goBedavaDegistir", 105, y, 32, kYesil, u"▶", 26, u"İZLE, AL");
    Bind(bedava, "RewardedReklamGoster",
         [](const std::u16string&) { ReklamYonetici::RewardedReklamGoster(true); });
    bedava.SetActive(false);
    oyun.goBedavaDegistir = &bedava;
    GameObject& pas = Round(alt, "goPas", 205, y, 32, kKart, u"»", 34, u"PAS");
    Edge(*pas.look, kKartKenar, 2);
    Bind(pas, "PasButon", [&oyun](const std::u16string&) { oyun.PasButon(); });
    oyun.goPas = &pas;
    GameObject& sure = Obj(alt, "txYardimSure", -105, y - 66);
    oyun.txYardimSure = Text(sure, u"40:00", 12, kSoluk);
  }
  oyunKok.SetActive(false);

  // ---- game over ----
  GameObject& bitti = Obj(root, "goOyunBitti", 0, 900);
  oyun.goOyunBitti = &bitti;
  {
    Edge(Shape(bitti, Look::Shape::RoundRect, 490, 800, kPanel, 30), kBal, 3);
    Caption(bitti, "baslik", 0, 346, u"OYUN BİTTİ", 40, kBal, true);
    // The trophy stands in a honeycomb cell that is there with or without it.
    GameObject& madalya = Obj(bitti, "madalya", 0, 200);
    Edge(Shape(madalya, Look::Shape::Hexagon, 196, 226, kKart, 22), kKartKenar, 3);
    Caption(madalya, "yildiz", 0, 36, u"★", 64, kKartKenar);
    GameObject& kupa = Obj(bitti, "goKupa", 0, 204);
    Look& kl = Edge(Shape(kupa, Look::Shape::Polygon, 0, 0, kBal, 3), kBalKoyu, 3);
    kl.points = {{-54, 72}, {54, 72},  {52, 50},  {44, 30},  {30, 13},   {12, 3},    {8, -4},
                 {8, -24},  {26, -30}, {32, -38}, {32, -54}, {-32, -54}, {-32, -38}, {-26, -30},
                 {-8, -24}, {-8, -4},  {-12, 3},  {-30, 13}, {-44, 30},  {-52, 50}};
    GameObject& kupaT = Obj(kupa, "yazi", 0, -84);
    Shape(kupaT, Look::Shape::RoundRect, 176, 34, kYesil, 17);
    Text(kupaT, u"YENİ REKOR!", 17, kBeyaz);
    kupaT.look->bold = true;
    for (float side : {-1.0f, 1.0f}) {
      GameObject& kulp = Obj(kupa, side < 0 ? "kulpSol" : "kulpSag", side * 52, 46);
      Look& k = Edge(Shape(kulp, Look::Shape::Circle, 40, 44, {0, 0, 0, 0}, 20), kBal, 9);
      k.order = -1;
    }
    Caption(kupa, "yildiz", 0, 40, u"★", 34, kBalKoyu);
    kupa.SetActive(false);
    oyun.goKupa = &kupa;
    Caption(bitti, "puanEtiket", 0, 66, u"PUAN", 18, kSoluk, true);
    GameObject& puan = Obj(bitti, "tmObPuan", 0, 22);
    oyun.tmObPuan = Mesh(puan, u"0", 58, kBeyaz);
    puan.look->bold = true;
    for (float side : {-1.0f, 1.0f}) {
      GameObject& kart = Obj(bitti, side < 0 ? "sureKart" : "rekorKart", side * 112, -92);
      Edge(Shape(kart, Look::Shape::RoundRect, 204, 112, kKart, 20), kKartKenar, 2);
    }
    Caption(bitti, "sureEtiket", -112, -58, u"KALAN SÜRE", 14, kSoluk, true);
    GameObject& sure = Obj(bitti, "tmObSure", -112, -102);
    oyun.tmObSure = Mesh(sure, u"0:00", 32, kBeyaz);
    sure.look->bold = true;
    Caption(bitti, "rekorEtiket", 112, -58, u"REKOR", 14, kSoluk, true);
    GameObject& rekor = Obj(bitti, "tmObRekorSure", 112, -104);
    oyun.tmObRekorSure = Mesh(rekor, u"", 21, kBal);
    rekor.look->bold = true;
    GameObject& tekrar =
        Pill(bitti, "TekrarOyna", 0, -226, 370, 78, kBal, u"TEKRAR OYNA", 27, kKoyu);
    Bind(tekrar, "OyunaBasla", [&oyun](const std::u16string&) { oyun.OyunaBasla(); });
    GameObject& menuB = Pill(bitti, "MenuButon", 0, -322, 370, 64, kKart, u"ANA MENÜ", 22);
    Edge(*menuB.look, kKartKenar, 2);
    Bind(menuB, "MenuButon", [&oyun](const std::u16string&) { oyun.MenuButon(); });
  }
  bitti.SetActive(false);

  // ---- support offer ----
  GameObject& destek = Obj(root, "goDestek", 0, 0);
  oyun.goDestek = &destek;
  {
    Look& l = Edge(Shape(destek, Look::Shape::RoundRect, 480, 600, kPanel, 30), kBal, 3);
    l.order = 50;
    GameObject& karartma = Obj(destek, "karartma", 0, 0);
    Shape(karartma, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kKarartma).order = -1;
    GameObject& kalp = Obj(destek, "kalp", 0, 218);
    Shape(kalp, Look::Shape::Circle, 96, 96, Koyu(kKirmizi, 0.9f), 48);
    Text(kalp, u"♥", 54, kBeyaz);
    Caption(destek, "baslik", 0, 136, u"Tebrikler, rekor!", 32, kBal, true);
    Caption(destek, "mesaj", 0, 52,
            u"Dorvanti'yi beğendiysen mağazada puan verip bir yorum yazar mısın? "
            u"Teşekkür olarak 2 yardım jokeri senin!",
            19, kBeyaz, false, 410);
    GameObject& ol =
        Pill(destek, "DestekOl", 0, -60, 390, 70, kYesil, u"DESTEK OL (+2 Yardım)", 22);
    Bind(
        ol, "DestekButon", [&oyun](const std::u16string& a) { oyun.DestekButon(a); }, u"destek ol");
    GameObject& sonra =
        Pill(destek, "SonraHatirlat", 0, -150, 390, 60, kKart, u"Sonra hatırlat", 20);
    Edge(*sonra.look, kKartKenar, 2);
    Bind(
        sonra, "DestekButon", [&oyun](const std::u16string& a) { oyun.DestekButon(a); },
        u"sonra hatırlat");
    GameObject& olma =
        Pill(destek, "DestekOlma", 0, -228, 390, 54, kPanel, u"Hayır, teşekkürler", 18, kSoluk);
    Edge(*olma.look, kKartKenar, 2);
    Bind(
        olma, "DestekButon", [&oyun](const std::u16string& a) { oyun.DestekButon(a); },
        u"destek olma");
  }
  destek.SetActive(false);

  // ---- info panel with the store links ----
  GameObject& bilgi = Obj(root, "goBilgiPanel", 0, 0);
  oyun.goBilgiPanel = &bilgi;
  {
    Look& l = Edge(Shape(bilgi, Look::Shape::RoundRect, 504, 840, kPanel, 30), kBal, 3);
    l.order = 40;
    GameObject& karartma = Obj(bilgi, "karartma", 0, 0);
    Shape(karartma, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kKarartma).order = -1;
    Caption(bilgi, "baslik", 0, 372, u"NASIL OYNANIR?", 30, kBal, true);
    GameObject& m = Caption(bilgi, "metin", 0, 186,
                            u"İpucunu oku, cevabı bildiğinde DUR'a bas. Saat durur, iğne akmaya "
                            u"başlar: iğne bitmeden petekteki harflere dokunarak cevabı yaz.\n"
                            u"Her harf 100 puan; aldığın her harf ipucu kelimenin değerini 100 "
                            u"puan düşürür. Yardım jokeri cevapta olmayan harfleri petekten "
                            u"atar; Değiştir jokeri aynı uzunlukta yeni bir soru getirir.\n"
                            u"DUR'dan önce pas geçersen puan almazsın. DUR'dan sonra pas "
                            u"geçersen ya da iğne biterse kelimenin değeri puanından düşer; "
                            u"toplam eksiye de inebilir.\n"
                            u"Normal oyun 14 soru ve 5 dakika, hızlı oyun 7 soru ve 2,5 dakika; "
                            u"saat yalnızca sen düşünürken işler, süre biterse oyun biter.\n"
                            u"Rekor daha çok puandır, eşit puanda daha çok kalan süre. Her yeni "
                            u"rekor 1 yardım ve 1 değiştir jokeri kazandırır.\n"
                            u"İnternet varken oyun açık kaldıkça her 40 dakikada 1 yardım ve 1 "
                            u"değiştir jokeri üretilir.\n"
                            u"Klavyeyle de oynanır: harfleri yaz; Enter DUR, geri tuşu SİL, "
                            u"Esc menü.",
                            17, kBeyaz, false, 440);
    m.look->height = 324;
    Caption(bilgi, "digerleri", 0, 6, u"Diğer oyunlarımız", 19, kSoluk, true);
    const struct {
      const char* name;
      const char16_t* caption;
      const char16_t* key;
    } links[] = {{"velmora", u"Velmora Oyunlar", u"velmora"},
                 {"zibrano", u"Zibrano", u"zibrano"},
                 {"quallet", u"Quallet", u"quallet"},
                 {"tandepo", u"Tandepo", u"tandepo"},
                 {"florbesi", u"Florbesi", u"florbesi"},
                 {"dorvanti", u"Dorvanti'yi puanla ★", u"dorvanti"}};
    for (int i = 0; i < 6; ++i) {
      float x = i % 2 ? 114.0f : -114.0f, y = -54.0f - static_cast<float>(i / 2) * 66.0f;
      GameObject& b = Pill(bilgi, links[i].name, x, y, 214, 54, kKart, links[i].caption, 17);
      Edge(*b.look, kKartKenar, 2);
      Bind(
          b, "VelmoraOyunlar", [&oyun](const std::u16string& a) { oyun.VelmoraOyunlar(a); },
          links[i].key);
    }
    GameObject& kapat = Pill(bilgi, "Kapat", 0, -330, 240, 62, kBal, u"TAMAM", 22, kKoyu);
    Bind(kapat, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
  }
  bilgi.SetActive(false);

  // ---- engine hooks, in the order the components were created ----
  oyun.Awake();
  // The manager registers itself and survives scene loads; a second one, from the scene
  // loaded again, removes its object at once.
  if (reklam.Awake(&reklamObj))
    e.AddBehaviour({&reklamObj, nullptr, nullptr, [&reklam] { reklam.Update(); }, nullptr});
  e.AddBehaviour(
      {&cam, [&oyun] { oyun.Start(); }, [&oyun] { oyun.FixedUpdate(); }, nullptr, nullptr});
  KameraAyar& kamera = cam.AddComponent<KameraAyar>(&cam);
  e.AddBehaviour({&cam, [&kamera] { kamera.Start(); }, nullptr, nullptr, nullptr});
  Soru* soru = s.soru;
  e.AddBehaviour({&soruObj, [soru] { soru->Start(); }, nullptr, nullptr, nullptr});
  e.AddBehaviour({&playObj, [ps = s.playServis] { ps->Start(); }, nullptr, nullptr, nullptr});
  e.AddBehaviour(
      {&paylasObj, nullptr, nullptr, nullptr, [pay = s.paylas](bool f) { pay->OnFocus(f); }});
  e.AddBehaviour({&hatirlatObj, [h = s.hatirlat] { h->Start(); }, nullptr, nullptr, nullptr});

  // The pulse on the menu's first call to play and on the trophy: one thing breathing on a
  // screen draws the eye, two would compete (and each costs a redraw on every frame).
  for (GameObject* o : {menu.Find("NormalOyun"), oyun.goKupa}) {
    Hareket& h = o->AddComponent<Hareket>(o);
    h.yontem = 1;
    e.AddBehaviour({o, [&h] { h.Start(); }, [&h] { h.FixedUpdate(); }, nullptr, nullptr});
  }
  // After the game's tick, so that the slots it has just shown stand centred when drawn.
  e.AddBehaviour({sira, nullptr, [sira] { CentreShown(*sira); }, nullptr, nullptr});
  return s;
}
