// The game screen: the top panel with the score, the clock and the clue; the bottom one with
// the answer slots, the needle, the honeycomb, the word's result and the controls.
#include <memory>
#include <string>

#include "board/petek.h"
#include "game/oyun.h"
#include "scene/sahne_parca.h"
#include "services/reklam_yonetici.h"

namespace sahne {

GameObject& OyunEkraniKur(GameObject& root, Oyun& oyun) {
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
    const float chips[] = {-144, -24, 96};
    for (int i = 0; i < 3; ++i) {
      GameObject& c = Obj(ust, "kutu" + std::to_string(i), chips[i], -40);
      Shape(c, Look::Shape::RoundRect, 112, 58, kGece, 16);
    }
    Caption(ust, "puanEtiket", chips[0], -23, u"PUAN", kEnAzYazi, kSoluk, true);
    GameObject& puan = Obj(ust, "txPuan", chips[0], -49);
    oyun.txPuan = Text(puan, u"0", 25, kBal);
    puan.look->bold = true;
    puan.look->width = 104;
    // The chip shows what the word in play is worth.
    Caption(ust, "kelimeEtiket", chips[1], -23, u"DEĞER", kEnAzYazi, kSoluk, true);
    GameObject& kelime = Obj(ust, "txKelimePuan", chips[1], -49);
    oyun.txKelimePuan = Text(kelime, u"0", 25, kBeyaz);
    kelime.look->bold = true;
    kelime.look->width = 104;
    Caption(ust, "saatEtiket", chips[2], -23, u"SÜRE", kEnAzYazi, kSoluk, true);
    GameObject& saat = Obj(ust, "txGeriSay", chips[2], -49);
    oyun.txGeriSay = Text(saat, u"5:00", 25, kBeyaz);
    saat.look->bold = true;
    // Each switch takes a whole finger's tap, so the two stand a tap area apart.
    GameObject& ses = Round(ust, "SesButon", 172, -40, 17, kKart, u"♪", 17);
    Bind(ses, "SesButon", [&oyun](const std::u16string&) { oyun.SesButon(); });
    oyun.goOyunSesKapali = &OffMark(ses, "goOyunSesKapali", 17);
    GameObject& muzik = Round(ust, "MuzikButon", 238, -40, 17, kKart, u"♫", 17);
    Bind(muzik, "MuzikButon", [&oyun](const std::u16string&) { oyun.MuzikButon(); });
    oyun.goOyunMuzikKapali = &OffMark(muzik, "goOyunMuzikKapali", 17);

    // The clue, in a large box; long clues wrap and, if they must, get smaller.
    GameObject& kutu = Obj(ust, "ipucuKutusu", 0, -174);
    Edge(Shape(kutu, Look::Shape::RoundRect, 500, 194, kBeyaz, 20), kBal, 3);
    GameObject& aciklama = Obj(kutu, "txAciklama", 0, -4);
    oyun.txAciklama = Text(aciklama, u"", 25, kKoyu, 456);
    aciklama.look->height = 164;
    aciklama.look->minFontSize = 24;  // 16 pixels on the narrowest phone
    GameObject& etiket = Obj(kutu, "ipucuEtiket", -176, 97);
    Shape(etiket, Look::Shape::RoundRect, 104, 30, kBal, 15);
    Text(etiket, u"İPUCU", kEnAzYazi, kKoyu);
    etiket.look->bold = true;
    // Which question of the game this is.
    GameObject& soruNo = Obj(kutu, "txSoruNo", 176, 97);
    Shape(soruNo, Look::Shape::RoundRect, 104, 30, kBal, 15);
    oyun.txSoruNo = Text(soruNo, u"1/14", kEnAzYazi, kKoyu);
    soruNo.look->bold = true;
    // In a daily: its number, or that this is practice and counts for nothing.
    GameObject& gunluk = Obj(kutu, "goGunlukEtiket", 0, 97);
    Shape(gunluk, Look::Shape::RoundRect, 136, 30, kMavi, 15);
    oyun.txGunlukEtiket = Text(gunluk, u"", kEnAzYazi, kBeyaz);
    gunluk.look->bold = true;
    gunluk.SetActive(false);
    oyun.goGunlukEtiket = &gunluk;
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
      // The row takes taps across its gaps: each slot's area is its whole pitch.
      sl.hitWidth = 51;
      sl.hitHeight = kEnAzDokunma;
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
      // Rows of cells tile like bricks, so each cell's area is its whole pitch, gaps included.
      cl.hitWidth = 90;
      cl.hitHeight = 78;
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
    // The production's countdown under YARDIM, with what it counts down to.
    Caption(alt, "yeniJoker", -150, y - 72, u"yeni joker", kEnAzYazi, kSoluk);
    GameObject& sure = Obj(alt, "txYardimSure", -76, y - 72);
    oyun.txYardimSure = Text(sure, u"40:00", kEnAzYazi, kSoluk);
  }
  oyunKok.SetActive(false);
  return *sira;
}

}  // namespace sahne
