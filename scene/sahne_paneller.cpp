// The panels over the game: game over, with the trophy of a new record, and the support offer.
#include "game/gunluk.h"
#include "game/oyun.h"
#include "scene/sahne.h"
#include "scene/sahne_parca.h"
#include "services/paylas.h"

namespace sahne {

void OyunBittiKur(GameObject& root, Oyun& oyun, Paylas* paylas) {
  // ---- game over ----
  GameObject& bitti = Obj(root, "goOyunBitti", 0, 900);
  oyun.goOyunBitti = &bitti;
  {
    Edge(Shape(bitti, Look::Shape::RoundRect, 490, 800, kPanel, 30), kBal, 3);
    oyun.txObBaslik = Caption(bitti, "baslik", 0, 346, u"OYUN BİTTİ", 36, kBal, true).label.get();
    // The trophy stands in a honeycomb cell that is there with or without it.
    GameObject& madalya = Obj(bitti, "madalya", 0, 200);
    Edge(Shape(madalya, Look::Shape::Hexagon, 196, 226, kKart, 22), kKartKenar, 3);
    Caption(madalya, "yildiz", 0, 36, u"★", 64, kSoluk);
    // A daily's result says which puzzle it was and how it went, in place of the empty star.
    GameObject& rozet = Obj(madalya, "gunlukRozet", 0, 0);
    Caption(rozet, "no", 0, 18, u"", 44, kBal, true);
    Caption(rozet, "dogru", 0, -34, u"", 19, kSoluk, true);
    rozet.SetActive(false);
    GameObject& kupa = Obj(bitti, "goKupa", 0, 204);
    Look& kl = Edge(Shape(kupa, Look::Shape::Polygon, 0, 0, kBal, 3), kBalKoyu, 3);
    kl.points = {{-54, 72}, {54, 72},  {52, 50},  {44, 30},  {30, 13},   {12, 3},    {8, -4},
                 {8, -24},  {26, -30}, {32, -38}, {32, -54}, {-32, -54}, {-32, -38}, {-26, -30},
                 {-8, -24}, {-8, -4},  {-12, 3},  {-30, 13}, {-44, 30},  {-52, 50}};
    GameObject& kupaT = Obj(kupa, "yazi", 0, -84);
    Shape(kupaT, Look::Shape::RoundRect, 176, 34, kYesil, 17);
    Text(kupaT, u"YENİ REKOR!", 18, kYesilYazi);
    kupaT.look->bold = true;
    for (float side : {-1.0f, 1.0f}) {
      GameObject& kulp = Obj(kupa, side < 0 ? "kulpSol" : "kulpSag", side * 52, 46);
      Look& k = Edge(Shape(kulp, Look::Shape::Circle, 40, 44, {0, 0, 0, 0}, 20), kBal, 9);
      k.order = -1;
    }
    Caption(kupa, "yildiz", 0, 40, u"★", 34, kBalYildiz);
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
    oyun.txObSureEtiket =
        Caption(bitti, "sureEtiket", -112, -58, u"KALAN SÜRE", kEnAzYazi, kSoluk, true).label.get();
    GameObject& sure = Obj(bitti, "tmObSure", -112, -102);
    oyun.tmObSure = Mesh(sure, u"0:00", 32, kBeyaz);
    sure.look->bold = true;
    oyun.txObRekorEtiket =
        Caption(bitti, "rekorEtiket", 112, -58, u"REKOR", kEnAzYazi, kSoluk, true).label.get();
    GameObject& rekor = Obj(bitti, "tmObRekorSure", 112, -104);
    oyun.tmObRekorSure = Mesh(rekor, u"", 21, kBal);
    rekor.look->bold = true;
    // One mark per question, as the result card has them: right, right with help, the needle
    // out, passed, not reached.
    // Each carries its sign as well as its colour (gunluk::Gorunum), and a legend says them.
    GameObject& isaretler = Obj(bitti, "isaretler", 0, -164);
    for (size_t i = 0; i < oyun.goObIsaret.size(); ++i) {
      GameObject& h = Obj(isaretler, "isaret" + std::to_string(i), 0, 0);
      Edge(Shape(h, Look::Shape::Hexagon, 28, 32, kKart, 4), kPanel, 2);
      Caption(h, "isaret", 0, 0, u"", kEnAzYazi, kKoyu, true);
      oyun.goObIsaret[i] = &h;
    }
    Caption(bitti, "isaretAciklama", 0, -198, gunluk::IsaretAciklamasi(), kEnAzYazi, kSoluk);
    GameObject& tekrar =
        Pill(bitti, "TekrarOyna", -62, -254, 246, 74, kBal, u"TEKRAR OYNA", 25, kKoyu);
    Bind(tekrar, "OyunaBasla", [&oyun](const std::u16string&) { oyun.OyunaBasla(); });
    // The result card: the score, the time left and the marks, never an answer.
    GameObject& paylasB = Pill(bitti, "SonucPaylas", 124, -254, 122, 74, kMavi, u"PAYLAŞ", 20, kMaviYazi);
    Bind(paylasB, "SonucPaylas",
         [&oyun, paylas](const std::u16string&) { paylas->PaylasButon(oyun.SonucKarti()); });
    GameObject& menuB = Pill(bitti, "MenuButon", 0, -340, 370, 64, kKart, u"ANA MENÜ", 22);
    Edge(*menuB.look, kKartKenar, 2);
    Bind(menuB, "MenuButon", [&oyun](const std::u16string&) { oyun.MenuButon(); });
  }
  bitti.SetActive(false);
}

void DestekKur(GameObject& root, Oyun& oyun, Paylas* paylas) {
  // ---- support offer ----
  GameObject& destek = ModalPanel(root, "goDestek", 480, 600, 50);
  oyun.goDestek = &destek;
  {
    GameObject& kalp = Obj(destek, "kalp", 0, 218);
    Shape(kalp, Look::Shape::Circle, 96, 96, Koyu(kKirmizi, 0.9f), 48);
    Text(kalp, u"♥", 54, kBeyaz);
    Caption(destek, "baslik", 0, 136, u"Tebrikler, rekor!", 32, kBal, true);
    Caption(destek, "mesaj", 0, 52,
            u"Dorvanti'yi beğendiysen bir arkadaşına anlatır mısın? DESTEK OL oyunu "
            u"paylaşır; teşekkür olarak 2 yardım jokeri senin!",
            19, kBeyaz, false, 410);
    GameObject& ol =
        Pill(destek, "DestekOl", 0, -60, 390, 70, kYesil, u"DESTEK OL (+2 Yardım)", 22, kYesilYazi);
    // A computer has no store to rate the game in: the support is telling a friend, through the
    // same share as the menu's (the text with the game's address, or the text alone).
    Bind(
        ol, "DestekButon",
        [&oyun, paylas](const std::u16string& a) {
          if (paylas) paylas->PaylasButon();
          oyun.DestekButon(a);
        },
        u"destek ol");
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
}

}  // namespace sahne
