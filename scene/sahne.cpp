#include "scene/sahne.h"

#include <string>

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

// ---- palette ----
constexpr Color kGece{0.09f, 0.11f, 0.20f, 1};      // background
constexpr Color kPanel{0.15f, 0.18f, 0.31f, 1};     // panels
constexpr Color kKart{0.21f, 0.25f, 0.42f, 1};      // cards on panels
constexpr Color kBal{1.0f, 0.76f, 0.20f, 1};        // honey: the game's accent
constexpr Color kTuruncu{0.98f, 0.52f, 0.18f, 1};
constexpr Color kMavi{0.25f, 0.58f, 0.98f, 1};
constexpr Color kYesil{0.22f, 0.75f, 0.45f, 1};
constexpr Color kKirmizi{0.90f, 0.30f, 0.32f, 1};
constexpr Color kBeyaz{1, 1, 1, 1};
constexpr Color kKoyu{0.12f, 0.12f, 0.18f, 1};
constexpr Color kSoluk{0.75f, 0.79f, 0.92f, 1};

GameObject& Obj(GameObject& parent, const std::string& name, float x, float y) {
  GameObject& o = parent.AddChild(name);
  o.localPosition = {x, y, 0};
  return o;
}

Look& Shape(GameObject& o, Look::Shape s, float w, float h, Color fill, float radius = 0) {
  o.look = std::make_unique<Look>();
  o.look->shape = s;
  o.look->width = w;
  o.look->height = h;
  o.look->fill = fill;
  o.look->radius = radius;
  return *o.look;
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

template <class F>
void Bind(GameObject& o, const std::string& operation, F fn, std::u16string argument = u"") {
  o.button = std::make_unique<platform::Button>();
  o.button->operation = operation;
  o.button->argument = std::move(argument);
  o.button->onClick = [fn](const std::u16string& arg) { fn(arg); };
}

// A labelled pill button.
GameObject& Pill(GameObject& parent, const std::string& name, float x, float y, float w, float h,
                 Color fill, const std::u16string& caption, float size = 22) {
  GameObject& o = Obj(parent, name, x, y);
  Shape(o, Look::Shape::RoundRect, w, h, fill, h * 0.5f);
  GameObject& t = Obj(o, "yazi", 0, 0);
  Text(t, caption, size, kBeyaz);
  t.look->bold = true;
  return o;
}

// A small round icon button with a caption under it.
GameObject& Round(GameObject& parent, const std::string& name, float x, float y, float r,
                  Color fill, const std::u16string& glyph, float size = 20) {
  GameObject& o = Obj(parent, name, x, y);
  Shape(o, Look::Shape::Circle, r * 2, r * 2, fill, r);
  GameObject& t = Obj(o, "yazi", 0, 0);
  Text(t, glyph, size, kBeyaz);
  t.look->bold = true;
  return o;
}

// The diagonal "off" mark over a switch.
GameObject& OffMark(GameObject& parent, const std::string& name, float r) {
  GameObject& o = Obj(parent, name, 0, 0);
  Look& l = Shape(o, Look::Shape::Polygon, 0, 0, kKirmizi);
  float w = 3.5f;
  l.points = {{-r * 0.7f - w, r * 0.7f - w}, {-r * 0.7f + w, r * 0.7f + w},
              {r * 0.7f + w, -r * 0.7f + w}, {r * 0.7f - w, -r * 0.7f - w}};
  l.order = 5;
  return o;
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

  Oyun& oyun = cam.AddComponent<Oyun>();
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
  GameObject& reklamObj = Obj(root, "ReklamYonetici", 0, 0);
  (void)reklamObj;  // the advertising manager's object; it survives scene loads
  reklamObj.dontDestroyOnLoad = true;
  GameObject& hatirlatObj = Obj(root, "HatirlatMesaj", 0, 0);
  s.hatirlat = &hatirlatObj.AddComponent<HatirlatMesaj>();

  // ---- menu ----
  GameObject& menu = Obj(root, "goMenu", 0, 0);
  Shape(menu, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kGece);
  oyun.goMenu = &menu;
  {
    GameObject& baslik = Obj(menu, "baslik", 0, 395);
    Text(baslik, u"DORVANTİ", 54, kBal);
    baslik.look->bold = true;
    GameObject& alt = Obj(menu, "altbaslik", 0, 350);
    Text(alt, u"Kelime Avı", 22, kSoluk);

    // Rotating panels: one of four tips at a time.
    const struct {
      const char* name;
      const char16_t* text;
      Color color;
    } panels[] = {
        {"goRekST", u"Süreye karşı yarış!\nHer harf 100 puan.", kKart},
        {"goRekSB", u"Soruyu bilince DUR'a bas,\niğne bitmeden yaz.", kKart},
        {"goRekDK", u"Değiştir jokeri soruyu\naynı uzunlukta yeniler.", kKart},
        {"goRekBB", u"Yardım jokeri fazla\nharfleri tahtadan atar.", kKart},
    };
    GameObject* rek[4];
    for (int i = 0; i < 4; ++i) {
      GameObject& p = Obj(menu, panels[i].name, 0, 260);
      Shape(p, Look::Shape::RoundRect, 460, 90, panels[i].color, 18);
      GameObject& t = Obj(p, "yazi", 0, 0);
      Text(t, panels[i].text, 21, kBeyaz);
      p.SetActive(i == 0);
      rek[i] = &p;
    }
    oyun.goRekST = rek[0];
    oyun.goRekSB = rek[1];
    oyun.goRekDK = rek[2];
    oyun.goRekBB = rek[3];

    GameObject& normal = Pill(menu, "NormalOyun", 0, 140, 400, 84, kBal, u"NORMAL OYUN", 28);
    normal.Find("yazi")->look->textColor = kKoyu;
    normal.Find("yazi")->localPosition.y = 10;
    GameObject& nAlt = Obj(normal, "aciklama", 0, -20);
    Text(nAlt, u"14 soru · 5:00", 17, kKoyu);
    Bind(normal, "OyunaBasla", [&oyun](const std::u16string&) { oyun.OyunaBasla(); });

    GameObject& hizli = Pill(menu, "HizliOyun", 0, 40, 400, 84, kTuruncu, u"HIZLI OYUN", 28);
    hizli.Find("yazi")->localPosition.y = 10;
    GameObject& hAlt = Obj(hizli, "aciklama", 0, -20);
    Text(hAlt, u"7 soru · 2:30", 17, kBeyaz);
    Bind(hizli, "HizliOyunaBasla", [&oyun](const std::u16string&) { oyun.HizliOyunaBasla(); });

    // Records card.
    GameObject& rekorlar = Obj(menu, "rekorlar", 0, -75);
    Shape(rekorlar, Look::Shape::RoundRect, 460, 110, kPanel, 18);
    GameObject& rb = Obj(rekorlar, "baslik", 0, 36);
    Text(rb, u"REKORLAR", 18, kSoluk);
    GameObject& nr = Obj(rekorlar, "normal", -115, 0);
    Text(nr, u"Normal", 17, kSoluk);
    GameObject& hr = Obj(rekorlar, "hizli", 115, 0);
    Text(hr, u"Hızlı", 17, kSoluk);
    GameObject& tmN = Obj(rekorlar, "tmNormalRekor", -115, -28);
    oyun.tmNormalRekor = Mesh(tmN, u"2000", 28, kBal);
    GameObject& tmNS = Obj(rekorlar, "tmNormalKSure", -40, -28);
    oyun.tmNormalKSure = Mesh(tmNS, u"2:00", 18, kSoluk);
    GameObject& tmH = Obj(rekorlar, "tmHizliRekor", 115, -28);
    oyun.tmHizliRekor = Mesh(tmH, u"1000", 28, kBal);
    GameObject& tmHS = Obj(rekorlar, "tmHizliKSure", 190, -28);
    oyun.tmHizliKSure = Mesh(tmHS, u"1:00", 18, kSoluk);
    GameObject& oynRek = Obj(rekorlar, "goOynRek", 0, 62);
    Shape(oynRek, Look::Shape::RoundRect, 150, 26, kYesil, 13);
    GameObject& oynRekT = Obj(oynRek, "yazi", 0, 0);
    Text(oynRekT, u"REKOR SENİN!", 14, kBeyaz);
    oyun.goOynRek = &oynRek;

    // Jokers and production.
    GameObject& jokerler = Obj(menu, "jokerler", 0, -205);
    Shape(jokerler, Look::Shape::RoundRect, 460, 120, kPanel, 18);
    GameObject& yTitle = Obj(jokerler, "yardim", -160, 30);
    Text(yTitle, u"Yardım", 17, kSoluk);
    GameObject& ySay = Obj(jokerler, "txMenuYardimSay", -160, -6);
    oyun.txMenuYardimSay = Text(ySay, u"0", 30, kBal);
    GameObject& dTitle = Obj(jokerler, "degistir", -60, 30);
    Text(dTitle, u"Değiştir", 17, kSoluk);
    GameObject& dSay = Obj(jokerler, "txMenuDegistirSay", -60, -6);
    oyun.txMenuDegistirSay = Text(dSay, u"0", 30, kBal);
    GameObject& sure = Obj(jokerler, "txMenuYardimSure", 70, 30);
    oyun.txMenuYardimSure = Text(sure, u"40:00", 22, kBeyaz);
    GameObject& internet = Obj(jokerler, "txInternet", 40, -20);
    oyun.txInternet = Text(internet, u"İNTERNET\nVAR", 14, kSoluk);
    GameObject& uretim = Obj(jokerler, "txUretim", 130, -20);
    oyun.txUretim = Text(uretim, u"ÜRETİM\nBAŞLADI", 14, kSoluk);
    GameObject& carkB = Obj(jokerler, "goCarkB", 185, 28);
    Shape(carkB, Look::Shape::Polygon, 0, 0, kBal).points = {
        {0, 16}, {5, 5}, {16, 0}, {5, -5}, {0, -16}, {-5, -5}, {-16, 0}, {-5, 5}};
    oyun.goCarkB = &carkB;
    GameObject& carkK = Obj(jokerler, "goCarkK", 205, 8);
    Shape(carkK, Look::Shape::Polygon, 0, 0, kTuruncu).points = {
        {0, 10}, {3, 3}, {10, 0}, {3, -3}, {0, -10}, {-3, -3}, {-10, 0}, {-3, 3}};
    oyun.goCarkK = &carkK;

    GameObject& kazan = Pill(menu, "goDegistirKazanBtn", 0, -300, 300, 48, kYesil,
                             u"▶ İzle, +1 Değiştir", 19);
    Bind(kazan, "RewardedReklamGoster",
         [](const std::u16string&) { ReklamYonetici::RewardedReklamGoster(false); });
    kazan.SetActive(false);
    oyun.goDegistirKazanBtn = &kazan;

    // Bottom row: switches, info, boards, share, quit.
    float y = -390;
    GameObject& ses = Round(menu, "SesButon", -200, y, 28, kKart, u"♪", 24);
    Bind(ses, "SesButon", [&oyun](const std::u16string&) { oyun.SesButon(); });
    oyun.goSesKapali = &OffMark(ses, "goSesKapali", 28);
    GameObject& muzik = Round(menu, "MuzikButon", -120, y, 28, kKart, u"♫", 24);
    Bind(muzik, "MuzikButon", [&oyun](const std::u16string&) { oyun.MuzikButon(); });
    oyun.goMuzikKapali = &OffMark(muzik, "goMuzikKapali", 28);
    GameObject& bilgi = Round(menu, "BilgiButon", -40, y, 28, kKart, u"i", 26);
    Bind(bilgi, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
    GameObject& tablo = Round(menu, "RekorGoster", 40, y, 28, kKart, u"★", 24);
    PlayServis* ps = s.playServis;
    Bind(tablo, "RekorGoster", [ps](const std::u16string&) { ps->RekorGoster(); });
    GameObject& paylas = Round(menu, "PaylasButon", 120, y, 28, kKart, u"↗", 24);
    Paylas* pay = s.paylas;
    Bind(paylas, "PaylasButon", [pay](const std::u16string&) { pay->PaylasButon(); });
    GameObject& kapat = Round(menu, "Kapat", 200, y, 28, kKirmizi, u"✕", 22);
    Bind(kapat, "Kapat", [&oyun](const std::u16string&) { oyun.Kapat(); });
    const char16_t* captions[] = {u"Ses", u"Müzik", u"Bilgi", u"Sıralama", u"Paylaş", u"Çıkış"};
    for (int i = 0; i < 6; ++i) {
      GameObject& c = Obj(menu, "etiket" + std::to_string(i), -200.0f + 80.0f * i, y - 42);
      Text(c, captions[i], 14, kSoluk);
    }
  }

  // ---- game screen ----
  GameObject& oyunKok = Obj(root, "goOyun", -144, 480);
  oyun.goOyun = &oyunKok;
  GameObject& ust = Obj(oyunKok, "goOyun_Ust", 144, -51.2f);
  oyun.goOyun_Ust = &ust;
  {
    Look& l = Shape(ust, Look::Shape::RoundRect, 520, 290, kPanel, 22);
    l.pivotY = 1;
    GameObject& menuBtn = Round(ust, "MenuButon", -225, -30, 22, kKart, u"≡", 24);
    Bind(menuBtn, "MenuButon", [&oyun](const std::u16string&) { oyun.MenuButon(); });
    GameObject& puan = Obj(ust, "txPuan", -120, -30);
    oyun.txPuan = Text(puan, u"0", 28, kBal);
    puan.look->bold = true;
    GameObject& puanT = Obj(ust, "puanEtiket", -120, -56);
    Text(puanT, u"PUAN", 13, kSoluk);
    GameObject& kelime = Obj(ust, "txKelimePuan", 20, -30);
    oyun.txKelimePuan = Text(kelime, u"0", 24, kBeyaz);
    GameObject& kelimeT = Obj(ust, "kelimeEtiket", 20, -56);
    Text(kelimeT, u"SORU PUANI", 13, kSoluk);
    GameObject& saat = Obj(ust, "txGeriSay", 140, -30);
    oyun.txGeriSay = Text(saat, u"5:00", 28, kBeyaz);
    saat.look->bold = true;
    GameObject& saatT = Obj(ust, "saatEtiket", 140, -56);
    Text(saatT, u"SÜRE", 13, kSoluk);
    GameObject& ses = Round(ust, "SesButon", 205, -22, 16, kKart, u"♪", 16);
    Bind(ses, "SesButon", [&oyun](const std::u16string&) { oyun.SesButon(); });
    oyun.goOyunSesKapali = &OffMark(ses, "goOyunSesKapali", 16);
    GameObject& muzik = Round(ust, "MuzikButon", 240, -22, 16, kKart, u"♫", 16);
    Bind(muzik, "MuzikButon", [&oyun](const std::u16string&) { oyun.MuzikButon(); });
    oyun.goOyunMuzikKapali = &OffMark(muzik, "goOyunMuzikKapali", 16);

    GameObject& kutu = Obj(ust, "ipucuKutusu", 0, -170);
    Shape(kutu, Look::Shape::RoundRect, 496, 190, kBeyaz, 18);
    GameObject& aciklama = Obj(kutu, "txAciklama", 0, 0);
    oyun.txAciklama = Text(aciklama, u"", 24, kKoyu, 460);
  }

  GameObject& alt = Obj(oyunKok, "goOyun_Alt", 144, -555.5f);
  oyun.goOyun_Alt = &alt;
  {
    Look& l = Shape(alt, Look::Shape::RoundRect, 530, 400, kPanel, 22);
    l.pivotY = 1;
    // Answer slots in one row.
    GameObject& cevaplar = Obj(alt, "slots", 0, -36);
    for (int i = 0; i < 10; ++i) {
      GameObject& slot = Obj(cevaplar, std::to_string(i), -225.0f + 50.0f * i, 0);
      Look& sl = Shape(slot, Look::Shape::RoundRect, 46, 52, kBeyaz, 8);
      sl.useImageColor = true;
      slot.image = std::make_unique<platform::Image>();
      slot.image->color = renk::kDuz;
      GameObject& t = Obj(slot, "harf", 0, 0);
      Text(t, u"", 30, kKoyu);
      t.look->bold = true;
      Petek& p = slot.AddComponent<Petek>(&slot);
      Bind(slot, "CevapButon", [&p](const std::u16string&) { p.CevapButon(); });
      oyun.goCevap[i] = &slot;
    }
    GameObject& imlec = Obj(cevaplar, "goImlec", -225, -52);
    Shape(imlec, Look::Shape::RoundRect, 36, 6, kBal, 3);
    oyun.goImlec = &imlec;

    GameObject& ibreKutu = Obj(alt, "ibreKutusu", 0, -96);
    Shape(ibreKutu, Look::Shape::RoundRect, 470, 16, kKart, 8);
    GameObject& ibre = Obj(alt, "goIbre", 0, -96);
    Shape(ibre, Look::Shape::Needle, 12.0f, 0.3f, kBal);
    ibre.localScale = {37.6f, 39, 1};
    oyun.goIbre = &ibre;

    // The honeycomb: three rows of six, every other row shifted half a cell.
    GameObject& petekler = Obj(alt, "cells", 0, -200);
    const float r = 38;
    for (int i = 0; i < 18; ++i) {
      int row = i / 6, col = i % 6;
      float x = -190.0f + col * 76.0f + (row % 2 ? 38.0f : 0.0f) - 19.0f;
      float y = 66.0f - row * 66.0f;
      GameObject& cell = Obj(petekler, std::to_string(i), x, y);
      Look& cl = Shape(cell, Look::Shape::Hexagon, r * 2, r * 2, kBal, r);
      cl.useImageColor = true;
      cell.image = std::make_unique<platform::Image>();
      cell.image->color = renk::kDuz;
      GameObject& t = Obj(cell, "harf", 0, 0);
      Text(t, u"", 32, kKoyu);
      t.look->bold = true;
      Petek& p = cell.AddComponent<Petek>(&cell);
      Bind(cell, "PetekButon", [&p](const std::u16string&) { p.PetekButon(); });
      cell.button->interactable = false;
      oyun.goPetek[i] = &cell;
    }

    // Result badge over the honeycomb.
    GameObject& begeni = Obj(alt, "goBegeni", 0, -200);
    Shape(begeni, Look::Shape::Circle, 150, 150, kYesil, 75).order = 10;
    begeni.sprite = std::make_unique<platform::Sprite>();
    GameObject& begeniT = Obj(begeni, "puan", 0, 0);
    Mesh(begeniT, u"", 30, kBeyaz);
    begeniT.look->bold = true;
    begeniT.look->order = 11;
    begeni.SetActive(false);
    oyun.goBegeni = &begeni;

    // Controls row.
    float y = -345;
    GameObject& harfAl = Round(alt, "goHarfAl", -200, y, 30, kMavi, u"A+", 20);
    Bind(harfAl, "HarfAlButon", [&oyun](const std::u16string&) { oyun.HarfAlButon(); });
    oyun.goHarfAl = &harfAl;
    GameObject& sil = Round(alt, "goSil", -200, y, 30, kKirmizi, u"⌫", 24);
    Bind(sil, "CevapSilButon", [&oyun](const std::u16string&) { oyun.CevapSilButon(); });
    sil.SetActive(false);
    oyun.goSil = &sil;
    GameObject& yardim = Round(alt, "goYardim", -110, y, 30, kYesil, u"?", 26);
    Bind(yardim, "YardimButon", [&oyun](const std::u16string&) { oyun.YardimButon(); });
    GameObject& ySay = Obj(yardim, "txYardim", 24, 24);
    Shape(ySay, Look::Shape::Circle, 24, 24, kKirmizi, 12).order = 3;
    oyun.txYardim = Text(ySay, u"0", 14, kBeyaz);
    oyun.goYardim = &yardim;
    GameObject& dur = Round(alt, "goDur", 0, y, 40, kKirmizi, u"DUR", 22);
    Bind(dur, "DurButon", [&oyun](const std::u16string&) { oyun.DurButon(); });
    oyun.goDur = &dur;
    GameObject& degistir = Round(alt, "goDegistir", 110, y, 30, kTuruncu, u"⇄", 26);
    Bind(degistir, "DegistirButon", [&oyun](const std::u16string&) { oyun.DegistirButon(); });
    GameObject& dSay = Obj(degistir, "txDegistir", 24, 24);
    Shape(dSay, Look::Shape::Circle, 24, 24, kKirmizi, 12).order = 3;
    oyun.txDegistir = Text(dSay, u"0", 14, kBeyaz);
    oyun.goDegistir = &degistir;
    GameObject& bedava = Round(alt, "goBedavaDegistir", 110, y, 30, kYesil, u"▶⇄", 20);
    Bind(bedava, "RewardedReklamGoster",
         [](const std::u16string&) { ReklamYonetici::RewardedReklamGoster(true); });
    bedava.SetActive(false);
    oyun.goBedavaDegistir = &bedava;
    GameObject& pas = Round(alt, "goPas", 200, y, 30, kKart, u"PAS", 18);
    Bind(pas, "PasButon", [&oyun](const std::u16string&) { oyun.PasButon(); });
    oyun.goPas = &pas;
    GameObject& sure = Obj(alt, "txYardimSure", -110, y - 44);
    oyun.txYardimSure = Text(sure, u"40:00", 14, kSoluk);
  }
  oyunKok.SetActive(false);

  // ---- game over ----
  GameObject& bitti = Obj(root, "goOyunBitti", 0, 900);
  oyun.goOyunBitti = &bitti;
  {
    Shape(bitti, Look::Shape::RoundRect, 480, 720, kPanel, 26);
    GameObject& baslik = Obj(bitti, "baslik", 0, 310);
    Text(baslik, u"OYUN BİTTİ", 40, kBal);
    baslik.look->bold = true;
    GameObject& kupa = Obj(bitti, "goKupa", 0, 170);
    Look& kl = Shape(kupa, Look::Shape::Polygon, 0, 0, kBal);
    kl.points = {{-70, 80}, {70, 80}, {60, 10}, {25, -25}, {15, -55}, {45, -70},
                 {-45, -70}, {-15, -55}, {-25, -25}, {-60, 10}};
    GameObject& kupaT = Obj(kupa, "yazi", 0, 30);
    Text(kupaT, u"YENİ REKOR!", 18, kKoyu);
    kupaT.look->bold = true;
    kupa.SetActive(false);
    oyun.goKupa = &kupa;
    GameObject& puanE = Obj(bitti, "puanEtiket", 0, 70);
    Text(puanE, u"PUAN", 18, kSoluk);
    GameObject& puan = Obj(bitti, "tmObPuan", 0, 30);
    oyun.tmObPuan = Mesh(puan, u"0", 48, kBeyaz);
    GameObject& sureE = Obj(bitti, "sureEtiket", -110, -40);
    Text(sureE, u"KALAN SÜRE", 16, kSoluk);
    GameObject& sure = Obj(bitti, "tmObSure", -110, -75);
    oyun.tmObSure = Mesh(sure, u"0:00", 30, kBeyaz);
    GameObject& rekorE = Obj(bitti, "rekorEtiket", 110, -40);
    Text(rekorE, u"REKOR", 16, kSoluk);
    GameObject& rekor = Obj(bitti, "tmObRekorSure", 110, -85);
    oyun.tmObRekorSure = Mesh(rekor, u"", 24, kBal);
    GameObject& tekrar = Pill(bitti, "TekrarOyna", 0, -190, 340, 72, kBal, u"TEKRAR OYNA", 26);
    tekrar.Find("yazi")->look->textColor = kKoyu;
    Bind(tekrar, "OyunaBasla", [&oyun](const std::u16string&) { oyun.OyunaBasla(); });
    GameObject& menuB = Pill(bitti, "MenuButon", 0, -280, 340, 64, kKart, u"ANA MENÜ", 22);
    Bind(menuB, "MenuButon", [&oyun](const std::u16string&) { oyun.MenuButon(); });
  }
  bitti.SetActive(false);

  // ---- support offer ----
  GameObject& destek = Obj(root, "goDestek", 0, 0);
  oyun.goDestek = &destek;
  {
    Shape(destek, Look::Shape::RoundRect, 480, 560, kPanel, 26).order = 50;
    GameObject& t = Obj(destek, "baslik", 0, 200);
    Text(t, u"Tebrikler, rekor!", 34, kBal);
    GameObject& m = Obj(destek, "mesaj", 0, 100);
    Text(m, u"Dorvanti'yi beğendiysen mağazada puan verip yorum yazar mısın? "
            u"Teşekkür olarak 2 yardım jokeri senin!",
         21, kBeyaz, 420);
    GameObject& ol = Pill(destek, "DestekOl", 0, -40, 360, 68, kYesil, u"DESTEK OL (+2 Yardım)", 22);
    Bind(ol, "DestekButon", [&oyun](const std::u16string& a) { oyun.DestekButon(a); },
         u"destek ol");
    GameObject& sonra = Pill(destek, "SonraHatirlat", 0, -125, 360, 60, kKart,
                             u"Sonra hatırlat", 21);
    Bind(sonra, "DestekButon", [&oyun](const std::u16string& a) { oyun.DestekButon(a); },
         u"sonra hatırlat");
    GameObject& olma = Pill(destek, "DestekOlma", 0, -205, 360, 56, kKart, u"Hayır, teşekkürler", 19);
    Bind(olma, "DestekButon", [&oyun](const std::u16string& a) { oyun.DestekButon(a); },
         u"destek olma");
  }
  destek.SetActive(false);

  // ---- info panel with the store links ----
  GameObject& bilgi = Obj(root, "goBilgiPanel", 0, 0);
  oyun.goBilgiPanel = &bilgi;
  {
    Shape(bilgi, Look::Shape::RoundRect, 500, 760, kPanel, 26).order = 40;
    GameObject& t = Obj(bilgi, "baslik", 0, 330);
    Text(t, u"NASIL OYNANIR?", 30, kBal);
    GameObject& m = Obj(bilgi, "metin", 0, 170);
    Text(m,
         u"İpucunu oku, cevabı bildiğinde DUR'a bas. Saat durur, iğne akmaya başlar: "
         u"iğne bitmeden petekteki harflere dokunarak cevabı yaz. Her harf 100 puan; "
         u"aldığın her harf ipucu 100 puan düşürür. Normal oyun 14 soru ve 5 dakika, "
         u"hızlı oyun 7 soru ve 2,5 dakika.",
         19, kBeyaz, 440);
    GameObject& d = Obj(bilgi, "digerleri", 0, -20);
    Text(d, u"Diğer oyunlarımız", 20, kSoluk);
    const struct {
      const char* name;
      const char16_t* caption;
      const char16_t* key;
    } links[] = {{"velmora", u"Velmora Oyunlar", u"velmora"},
                 {"zibrano", u"Zibrano", u"zibrano"},
                 {"quallet", u"Quallet", u"quallet"},
                 {"tandepo", u"Tandepo", u"tandepo"},
                 {"florbesi", u"Florbesi", u"florbesi"},
                 {"dorvanti", u"Dorvanti'yi puanla", u"dorvanti"}};
    for (int i = 0; i < 6; ++i) {
      float x = i % 2 ? 112.0f : -112.0f, y = -75.0f - (i / 2) * 64.0f;
      GameObject& b = Pill(bilgi, links[i].name, x, y, 210, 52, kKart, links[i].caption, 17);
      Bind(b, "VelmoraOyunlar",
           [&oyun](const std::u16string& a) { oyun.VelmoraOyunlar(a); }, links[i].key);
    }
    GameObject& kapat = Pill(bilgi, "Kapat", 0, -320, 220, 56, kBal, u"TAMAM", 22);
    kapat.Find("yazi")->look->textColor = kKoyu;
    Bind(kapat, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
  }
  bilgi.SetActive(false);

  // ---- engine hooks, in the order the components were created ----
  oyun.Awake();
  e.AddBehaviour({&cam, [&oyun] { oyun.Start(); }, [&oyun] { oyun.FixedUpdate(); }, nullptr,
                  nullptr});
  KameraAyar& kamera = cam.AddComponent<KameraAyar>(&cam);
  e.AddBehaviour({&cam, [&kamera] { kamera.Start(); }, nullptr, nullptr, nullptr});
  Soru* soru = s.soru;
  e.AddBehaviour({&soruObj, [soru] { soru->Start(); }, nullptr, nullptr, nullptr});
  e.AddBehaviour({&playObj, [ps = s.playServis] { ps->Start(); }, nullptr, nullptr, nullptr});
  e.AddBehaviour({&paylasObj, nullptr, nullptr, nullptr,
                  [pay = s.paylas](bool f) { pay->OnFocus(f); }});
  e.AddBehaviour({&hatirlatObj, [h = s.hatirlat] { h->Start(); }, nullptr, nullptr, nullptr});

  // The pulse on the two game-start buttons and the trophy.
  for (GameObject* o : {menu.Find("NormalOyun"), menu.Find("HizliOyun"), oyun.goKupa}) {
    Hareket& h = o->AddComponent<Hareket>(o);
    h.yontem = 1;
    e.AddBehaviour({o, [&h] { h.Start(); }, [&h] { h.FixedUpdate(); }, nullptr, nullptr});
  }
  return s;
}
