// The menu: the name, the rotating tips, the three modes, the records (which open the
// statistics), the jokers with their production, and the row of switches and links.
#include <string>

#include "game/oyun.h"
#include "scene/sahne.h"
#include "scene/sahne_parca.h"
#include "services/paylas.h"
#include "services/play_servis.h"
#include "services/reklam_yonetici.h"

namespace sahne {

// Builds the menu's object tree under root and wires it both ways: taps call into oyun and the
// services, while oyun receives pointers to the parts it later rewrites, shows or hides. The
// handlers hold oyun by reference, so it must outlive the buttons. The services are read from s
// while building, so s.playServis and s.paylas have to be filled in before this call. With cikis
// false no quit button is made at all.
GameObject& MenuKur(GameObject& root, Oyun& oyun, Sahne& s, bool cikis) {
  // ---- menu ----
  // No background of its own: the menu's cards float on the camera's honeycomb, so the few
  // units it stops short of its slide target show nothing.
  GameObject& menu = Obj(root, "goMenu", 0, 0);
  oyun.goMenu = &menu;
  {
    // The name on honeycomb tiles.
    GameObject& baslik = Obj(menu, "baslik", 0, 392);
    const std::u16string ad = u"DORVANTİ";
    // The count has to match the length of the name. Each letter, the dotted capital at the end
    // included, is a single UTF-16 unit, so a one-unit substr yields a whole letter.
    for (int i = 0; i < 8; ++i) {
      // Tiles are 55 wide on a pitch of 57.5, which leaves 2.5 between neighbours. The row is
      // centred: tile 0 stands at -201.25 and tile 7 at -201.25 + 402.5 = 201.25. Even tiles sit 9
      // up and odd ones 9 down.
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
    // Filled in the order of the table above; the four assignments after the loop go by index, so
    // reordering the table would hand oyun the wrong panels.
    GameObject* rek[4];
    for (int i = 0; i < 4; ++i) {
      // All four share one position, so two active at once would draw over each other.
      GameObject& p = Obj(menu, panels[i].name, 0, 252);
      Edge(Shape(p, Look::Shape::RoundRect, 470, 92, kKart, 22), kKartKenar, 2);
      GameObject& ikon = Obj(p, "ikon", -190, 0);
      Shape(ikon, Look::Shape::Circle, 54, 54, panels[i].color, 27);
      // The sign's colour is derived from its circle's fill, so a new fill in the table brings its
      // own text colour.
      Text(ikon, panels[i].icon, 26, YaziRengi(panels[i].color));
      ikon.look->bold = true;
      // Centred at 32 with a wrap width of 370, the text spans -153 to 217. That clears the icon,
      // whose right edge is at -163, and stays inside the card's edge at 235.
      GameObject& t = Caption(p, "yazi", 32, 0, panels[i].text, 18, kBeyaz, false, 370);
      t.look->height = 80;
      // Only the first tip starts visible, so the menu shows exactly one before any rotation has
      // happened.
      p.SetActive(i == 0);
      rek[i] = &p;
    }
    oyun.goRekST = rek[0];
    oyun.goRekSB = rek[1];
    oyun.goRekDK = rek[2];
    oyun.goRekBB = rek[3];

    // Three modes in the room two had: each pill still takes a finger's tap across its height.
    GameObject& normal = Pill(menu, "NormalOyun", 0, 160, 410, 74, kBal, u"NORMAL OYUN", 27, kKoyu);
    // Pill centres its caption, a child named "yazi". It moves 18 right to make room for the icon
    // and 10 up to make room for the second line at -19. The other two modes do the same, and the
    // pills stand 82 apart (160, 78, -4), 8 more than their height.
    normal.Find("yazi")->localPosition = {18, 10, 0};
    Caption(normal, "aciklama", 18, -19, u"14 soru · 5 dakika", 18, Koyu(kKoyu, 1.6f));
    GameObject& nIkon = Obj(normal, "ikon", -160, 0);
    Shape(nIkon, Look::Shape::Circle, 54, 54, kBalKoyu, 27);
    GameObject& nPlay = Obj(nIkon, "ok", 3, 0);
    // A polygon takes its outline from its points, so its width and height are given as 0.
    Shape(nPlay, Look::Shape::Polygon, 0, 0, kBeyaz, 3).points = Play(26);
    Bind(normal, "OyunaBasla", [&oyun](const std::u16string&) { oyun.OyunaBasla(); });

    GameObject& hizli = Pill(menu, "HizliOyun", 0, 78, 410, 74, kTuruncuDugme, u"HIZLI OYUN", 27, kTuruncuYazi);
    hizli.Find("yazi")->localPosition = {18, 10, 0};
    Caption(hizli, "aciklama", 18, -19, u"7 soru · 2,5 dakika", 18, kTuruncuYazi);
    GameObject& hIkon = Obj(hizli, "ikon", -160, 0);
    Shape(hIkon, Look::Shape::Circle, 54, 54, Koyu(kTuruncu, 0.78f), 27);
    GameObject& hPlay = Obj(hIkon, "ok", 0, 0);
    Text(hPlay, u"⚡", 28, kKirmiziYazi);
    Bind(hizli, "HizliOyunaBasla", [&oyun](const std::u16string&) { oyun.HizliOyunaBasla(); });

    // The daily puzzle: its number and shape, or once played its result and the time to the
    // next one.
    GameObject& gunluk = Pill(menu, "GunlukOyun", 0, -4, 410, 74, kMavi, u"GÜNÜN BULMACASI", 24, kMaviYazi);
    gunluk.Find("yazi")->localPosition = {18, 10, 0};
    GameObject& gAciklama =
        Caption(gunluk, "aciklama", 18, -19, u"#1 · 7 soru · 2,5 dakika", 18, kMaviYazi);
    // The label stays owned by its object; oyun gets a plain pointer, valid only while that object
    // lives.
    oyun.txGunlukAciklama = gAciklama.label.get();
    GameObject& gIkon = Obj(gunluk, "ikon", -160, 0);
    Shape(gIkon, Look::Shape::Hexagon, 50, 56, Koyu(kMavi, 0.7f), 6);
    GameObject& gGun = Obj(gIkon, "gun", 0, 0);
    Text(gGun, u"★", 24, kBeyaz);
    Bind(gunluk, "GunlukOyunaBasla", [&oyun](const std::u16string&) { oyun.GunlukOyunaBasla(); });

    // Records card: each mode's best score with the time that was left; a tap on it opens the
    // statistics.
    GameObject& rekorlar = Obj(menu, "rekorlar", 0, -104);
    Edge(Shape(rekorlar, Look::Shape::RoundRect, 470, 112, kPanel, 22), kKartKenar, 2);
    Bind(rekorlar, "IstatistikGoster", [&oyun](const std::u16string&) { oyun.IstatistikGoster(); });
    Caption(rekorlar, "baslik", 0, 38, u"REKORLAR", kEnAzYazi, kSoluk, true);
    Caption(rekorlar, "istatistik", -176, 38, u"İstatistik ›", kEnAzYazi, kBal, true);
    GameObject& ayrac = Obj(rekorlar, "ayrac", 0, -14);
    // The divider splits the 470-wide card into halves whose centres are near 117 either side,
    // which is where both columns are placed.
    Shape(ayrac, Look::Shape::Rect, 2, 70, kKartKenar);
    Caption(rekorlar, "normal", -117, 16, u"Normal", kEnAzYazi, kSoluk);
    Caption(rekorlar, "hizli", 117, 16, u"Hızlı", kEnAzYazi, kSoluk);
    GameObject& tmN = Obj(rekorlar, "tmNormalRekor", -117, -14);
    oyun.tmNormalRekor = Mesh(tmN, u"2000", 30, kBal);
    tmN.look->bold = true;
    GameObject& tmNS = Obj(rekorlar, "tmNormalKSure", -117, -43);
    oyun.tmNormalKSure = Mesh(tmNS, u"2:00", kEnAzYazi, kSoluk);
    GameObject& tmH = Obj(rekorlar, "tmHizliRekor", 117, -14);
    oyun.tmHizliRekor = Mesh(tmH, u"1000", 30, kBal);
    tmH.look->bold = true;
    GameObject& tmHS = Obj(rekorlar, "tmHizliKSure", 117, -43);
    oyun.tmHizliKSure = Mesh(tmHS, u"1:00", kEnAzYazi, kSoluk);
    // A starting record nobody has beaten is a target to beat, not a record of the player's.
    oyun.goHedefNormal = &Caption(rekorlar, "hedefNormal", -117, -24, u"", 20, kBal, true);
    oyun.goHedefHizli = &Caption(rekorlar, "hedefHizli", 117, -24, u"", 20, kBal, true);
    // At 50 with a height of 32 the badge reaches 66, so it juts 10 above the card's top edge at
    // 56.
    GameObject& oynRek = Obj(rekorlar, "goOynRek", 146, 50);
    Shape(oynRek, Look::Shape::RoundRect, 168, 32, kYesil, 16);
    Shadow(oynRek, 3);
    Caption(oynRek, "yazi", 0, 0, u"★ REKOR SENİN", kEnAzYazi, kYesilYazi, true);
    oyun.goOynRek = &oynRek;

    // Jokers and their production while online.
    GameObject& jokerler = Obj(menu, "jokerler", 0, -232);
    Edge(Shape(jokerler, Look::Shape::RoundRect, 470, 122, kPanel, 22), kKartKenar, 2);
    GameObject& yIkon = Obj(jokerler, "yardimIkon", -196, 14);
    Shape(yIkon, Look::Shape::Circle, 40, 40, kYesil, 20);
    Text(yIkon, u"?", 22, kYesilYazi);
    yIkon.look->bold = true;
    GameObject& ySay = Obj(jokerler, "txMenuYardimSay", -150, 14);
    oyun.txMenuYardimSay = Text(ySay, u"0", 30, kBal);
    ySay.look->bold = true;
    Caption(jokerler, "yardim", -172, -30, u"Yardım", kEnAzYazi, kSoluk);
    GameObject& dIkon = Obj(jokerler, "degistirIkon", -86, 14);
    Shape(dIkon, Look::Shape::Circle, 40, 40, kTuruncu, 20);
    Text(dIkon, u"⇄", 22, kKirmiziYazi);
    dIkon.look->bold = true;
    GameObject& dSay = Obj(jokerler, "txMenuDegistirSay", -40, 14);
    oyun.txMenuDegistirSay = Text(dSay, u"0", 30, kBal);
    dSay.look->bold = true;
    Caption(jokerler, "degistir", -62, -30, u"Değiştir", kEnAzYazi, kSoluk);
    GameObject& ayrac2 = Obj(jokerler, "ayrac", 4, 0);
    Shape(ayrac2, Look::Shape::Rect, 2, 96, kKartKenar);
    GameObject& carkB = Obj(jokerler, "goCarkB", 46, 22);
    // The wheels turn on every tick: plain fills, cheap to draw again and again.
    Shape(carkB, Look::Shape::Polygon, 0, 0, kBal).points = Cog(9, 19, 13.5f);
    // The hub is a disc in the card's own colour, so it looks like a hole. Being a centred child,
    // it stays in place while the wheel turns.
    GameObject& carkBGoz = Obj(carkB, "goz", 0, 0);
    Shape(carkBGoz, Look::Shape::Circle, 10, 10, kPanel, 5);
    oyun.goCarkB = &carkB;
    GameObject& carkK = Obj(jokerler, "goCarkK", 68, -6);
    Shape(carkK, Look::Shape::Polygon, 0, 0, kTuruncu).points = Cog(7, 12, 8.5f);
    GameObject& carkKGoz = Obj(carkK, "goz", 0, 0);
    Shape(carkKGoz, Look::Shape::Circle, 6, 6, kPanel, 3);
    oyun.goCarkK = &carkK;
    GameObject& sure = Obj(jokerler, "txMenuYardimSure", 162, 32);
    oyun.txMenuYardimSure = Text(sure, u"40:00", 26, kBeyaz);
    sure.look->bold = true;
    Caption(jokerler, "uretimEtiket", 162, 6, u"sonraki jokere", kEnAzYazi, kSoluk);
    // Both words whole inside the card, clear of its edge.
    GameObject& internet = Obj(jokerler, "txInternet", 78, -38);
    oyun.txInternet = Text(internet, u"İNTERNET\nVAR", kEnAzYazi, kSoluk);
    internet.look->bold = true;
    GameObject& uretim = Obj(jokerler, "txUretim", 174, -38);
    oyun.txUretim = Text(uretim, u"ÜRETİM\nBAŞLADI", kEnAzYazi, kSoluk);
    uretim.look->bold = true;

    GameObject& kazan = Pill(menu, "goDegistirKazanBtn", 0, -322, 340, 54, kYesil,
                             u"▶  5 saniye izle, +1 Değiştir", 18, kYesilYazi);
    Bind(kazan, "RewardedReklamGoster",
         [](const std::u16string&) { ReklamYonetici::RewardedReklamGoster(false); });
    // Hidden until it is activated through the pointer stored below.
    kazan.SetActive(false);
    oyun.goDegistirKazanBtn = &kazan;

    // Bottom row: switches, info, boards, share, quit; without quit the five close up.
    const float y = -392;
    // Both layouts fill the same span from -200 to 200: six buttons take five steps of 80, five
    // buttons take four steps of 100.
    const float adim = cikis ? 80 : 100;
    // Buttons and captions both take their position from this, so they stay aligned in either
    // layout.
    auto x = [adim](int i) { return -200.0f + adim * static_cast<float>(i); };
    GameObject& ses = Round(menu, "SesButon", x(0), y, 27, kKart, u"♪", 24);
    Bind(ses, "SesButon", [&oyun](const std::u16string&) { oyun.SesButon(); });
    // The mark is a separate child over the button, so the off state can be shown by switching it
    // alone, without touching the button.
    oyun.goSesKapali = &OffMark(ses, "goSesKapali", 27);
    GameObject& muzik = Round(menu, "MuzikButon", x(1), y, 27, kKart, u"♫", 24);
    Bind(muzik, "MuzikButon", [&oyun](const std::u16string&) { oyun.MuzikButon(); });
    oyun.goMuzikKapali = &OffMark(muzik, "goMuzikKapali", 27);
    GameObject& bilgi = Round(menu, "BilgiButon", x(2), y, 27, kKart, u"i", 26);
    Bind(bilgi, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
    GameObject& tablo = Round(menu, "RekorGoster", x(3), y, 27, kKart, u"★", 24);
    // The pointer itself is copied into the handler, so the handler does not depend on s staying
    // alive; a later change to s.playServis would not reach this button.
    PlayServis* ps = s.playServis;
    Bind(tablo, "RekorGoster", [ps](const std::u16string&) { ps->RekorGoster(); });
    GameObject& paylas = Round(menu, "PaylasButon", x(4), y, 27, kKart, u"↗", 24);
    Paylas* pay = s.paylas;
    Bind(paylas, "PaylasButon", [pay](const std::u16string&) { pay->PaylasButon(); });
    if (cikis) {
      GameObject& kapat = Round(menu, "Kapat", x(5), y, 27, Koyu(kKirmizi, 0.85f), u"✕", 22);
      Bind(kapat, "Kapat", [&oyun](const std::u16string&) { oyun.Kapat(); });
    }
    // The order follows the button indexes 0 to 5. The quit caption must stay last, because the
    // loop leaves it out when there is no quit button.
    const char16_t* captions[] = {u"Ses", u"Müzik", u"Bilgi", u"Sıralama", u"Paylaş", u"Çıkış"};
    for (int i = 0; i < (cikis ? 6 : 5); ++i)
      Caption(menu, "etiket" + std::to_string(i), x(i), y - 46, captions[i], kEnAzYazi, kSoluk);
  }
  // Unlike the game screen and the panels, which their builders deactivate at the end, the menu is
  // left active and is therefore what shows first.
  return menu;
}

}  // namespace sahne
