// The info panel: how to play, and the links to the store pages.
#include "board/ayarlar.h"
#include "game/oyun.h"
#include "scene/sahne.h"
#include "scene/sahne_parca.h"

namespace sahne {

void BilgiPaneliKur(GameObject& root, Oyun& oyun) {
  // ---- info panel with the store links ----
  GameObject& bilgi = Obj(root, "goBilgiPanel", 0, 0);
  oyun.goBilgiPanel = &bilgi;
  {
    Look& l = Edge(Shape(bilgi, Look::Shape::RoundRect, 504, 840, kPanel, 30), kBal, 3);
    l.order = 40;
    GameObject& karartma = Obj(bilgi, "karartma", 0, 0);
    Shape(karartma, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kKarartma).order = -1;
    Caption(bilgi, "baslik", 0, 372, u"NASIL OYNANIR?", 30, kBal, true);
    GameObject& m = Caption(bilgi, "metin", 0, 196,
                            u"İpucunu oku, cevabı bildiğinde DUR'a bas. Saat durur, iğne akmaya "
                            u"başlar: iğne bitmeden petekteki harflere dokunarak cevabı yaz.\n"
                            u"Her harf 100 puan; aldığın her harf ipucu kelimenin değerini 100 "
                            u"puan düşürür. Süre biterse ya da pas geçersen puan yok.\n"
                            u"Normal oyun 14 soru ve 5 dakika, hızlı oyun 7 soru ve 2,5 dakika.\n"
                            u"Klavye: harfleri yaz, Enter DUR, geri tuşu SİL, Tab ve Enter "
                            u"düğmeler, Esc kapat. Menüde 1 normal, 2 hızlı oyun, L sıralama, "
                            u"P paylaş, F1 bilgi; oyunda F1 harf al, F2 yardım, F3 değiştir, "
                            u"F4 pas; F5 ses, F6 müzik.",
                            17, kBeyaz, false, 440);
    m.look->height = 300;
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
    // The display switches, saved; the keys above and the switches below are what a player who
    // cannot rely on a mouse, on colour or on motion looks for first.
    GameObject& ayarObj = Obj(root, "goAyarlar", 0, 0);
    Ayarlar& ayar = ayarObj.AddComponent<Ayarlar>();
    const struct {
      const char* name;
      const char* operation;
      float x;
      void (Ayarlar::*press)();
      platform::Label** label;
    } switches[] = {
        {"YuksekKontrast", "KontrastButon", -114, &Ayarlar::KontrastButon, &ayar.kontrastYazi},
        {"HareketiAzalt", "HareketButon", 114, &Ayarlar::HareketButon, &ayar.hareketYazi}};
    for (const auto& sw : switches) {
      GameObject& b = Pill(bilgi, sw.name, sw.x, -254, 214, 54, kKart, u"", 17);
      Edge(*b.look, kBal, 2);
      *sw.label = b.Find("yazi")->label.get();
      Bind(b, sw.operation, [&ayar, press = sw.press](const std::u16string&) { (ayar.*press)(); });
    }
    GameObject& kapat = Pill(bilgi, "Kapat", 0, -330, 240, 62, kBal, u"TAMAM", 22, kKoyu);
    Bind(kapat, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
  }
  bilgi.SetActive(false);
}

}  // namespace sahne
