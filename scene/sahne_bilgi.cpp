// The info panel: how to play, the keys, the display switches and the game's web pages.
#include "board/ayarlar.h"
#include "game/oyun.h"
#include "scene/sahne.h"
#include "scene/sahne_parca.h"
#include "services/paylas.h"

namespace sahne {

void BilgiPaneliKur(GameObject& root, Oyun& oyun, Paylas* paylas, bool webAdresiVar) {
  // ---- info panel with the links ----
  // The whole height of the frame but a margin: the rules and the keys are read at a phone's
  // readable size, so the panel takes the room they need.
  GameObject& bilgi = ModalPanel(root, "goBilgiPanel", 504, 940, 40);
  oyun.goBilgiPanel = &bilgi;
  {
    Caption(bilgi, "baslik", 0, 436, u"NASIL OYNANIR?", 28, kBal, true);
    // Headed sections, left-aligned, read top to bottom: a wall of centred text read badly at
    // a phone's size. Each body's line count at its wrap width places the next section.
    const struct {
      const char* name;
      const char16_t* heading;  // none for the opening lines
      const char16_t* body;
      int lines;
    } sections[] = {
        {"metin", nullptr,
         u"İpucunu oku, cevabı bildiğinde DUR'a bas. Saat durur, iğne akmaya başlar: iğne "
         u"bitmeden petekteki harflere dokunarak cevabı yaz.",
         3},
        {"puan", u"Puan",
         u"Her harf 100 puan; aldığın her harf ipucu kelimenin değerini 100 puan düşürür. "
         u"DUR'dan önce pas geçersen puan almazsın. DUR'dan sonra pas geçersen ya da iğne "
         u"biterse kelimenin değeri puanından düşer; toplam eksiye de inebilir.",
         5},
        {"jokerler", u"Jokerler",
         u"Yardım jokeri cevapta olmayan harfleri petekten atar; Değiştir jokeri aynı "
         u"uzunlukta yeni bir soru getirir. İnternet varken oyun açık kaldıkça her 40 dakikada "
         u"1 yardım ve 1 değiştir jokeri üretilir.",
         4},
        {"sure", u"Süre ve rekor",
         u"Normal oyun 14 soru ve 5 dakika, hızlı oyun 7 soru ve 2,5 dakika; saat yalnızca sen "
         u"düşünürken işler, süre biterse oyun biter. Rekor daha çok puandır, eşit puanda daha "
         u"çok kalan süre. Her yeni rekor 1 yardım ve 1 değiştir jokeri kazandırır.",
         5},
        {"klavye", u"Klavye",
         u"Harfleri yaz; Enter DUR, geri tuşu SİL, Tab ve Enter düğmeler, Esc kapat. Menüde 1 "
         u"normal, 2 hızlı oyun, 3 günün bulmacası, L sıralama, P paylaş, S istatistik, F1 "
         u"bilgi; oyunda F1 harf al, F2 yardım, F3 değiştir, F4 pas; F5 ses, F6 müzik.",
         5},
    };
    constexpr float kSol = -228, kGenislik = 456, kYazi = 17, kBaslik = 19;
    float y = 414;
    for (const auto& sec : sections) {
      if (sec.heading) {
        GameObject& h = Caption(bilgi, std::string(sec.name) + "_baslik", kSol,
                                y - kBaslik * 0.6f, sec.heading, kBaslik, kBal, true);
        h.look->align = Look::Align::Left;
        y -= kBaslik * 1.2f + 2;
      }
      const float h = static_cast<float>(sec.lines) * kYazi * 1.2f;
      GameObject& m = Caption(bilgi, sec.name, kSol, y - h / 2, sec.body, kYazi, kBeyaz, false,
                              kGenislik);
      m.look->align = Look::Align::Left;
      y -= h + 9;
    }
    // A computer has no other games of ours and no store to rate in: the game is shared (with
    // its address, or the name alone), and its own page is linked where the build knows it.
    const float linklerY = -168;
    GameObject& paylasB =
        Pill(bilgi, "paylas", -114, linklerY - 38, 214, 54, kKart, u"Dorvanti'yi paylaş ↗", 17);
    Edge(*paylasB.look, kKartKenar, 2);
    Bind(paylasB, "PaylasButon", [paylas](const std::u16string&) {
      if (paylas) paylas->PaylasButon();
    });
    GameObject& sayfa =
        Pill(bilgi, "dorvanti", 114, linklerY - 38, 214, 54, kKart, u"Oyunun sayfası", 17);
    Edge(*sayfa.look, kKartKenar, 2);
    Bind(
        sayfa, "VelmoraOyunlar", [&oyun](const std::u16string& a) { oyun.VelmoraOyunlar(a); },
        u"dorvanti");
    sayfa.SetActive(webAdresiVar);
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
        {"HareketiAzalt", "HareketButon", 114, &Ayarlar::HareketButon, &ayar.hareketYazi},
        {"YaziBoyu", "BoyButon", 0, &Ayarlar::BoyButon, &ayar.boyYazi}};
    for (const auto& sw : switches) {
      // The text size takes a row of its own: its caption grows with the size it names.
      const bool boy = sw.label == &ayar.boyYazi;
      const float ayarY = linklerY - 38 - (boy ? 132.0f : 66.0f);
      GameObject& b = Pill(bilgi, sw.name, sw.x, ayarY, boy ? 442 : 214, 54, kKart, u"", 17);
      Edge(*b.look, kBal, 2);
      *sw.label = b.Find("yazi")->label.get();
      Bind(b, sw.operation, [&ayar, press = sw.press](const std::u16string&) { (ayar.*press)(); });
    }
    GameObject& kapat = Pill(bilgi, "Kapat", 0, -410, 240, 62, kBal, u"TAMAM", 22, kKoyu);
    Bind(kapat, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
  }
  bilgi.SetActive(false);
}

}  // namespace sahne
