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
  GameObject& bilgi = ModalPanel(root, "goBilgiPanel", 504, 900, 40);
  oyun.goBilgiPanel = &bilgi;
  {
    Caption(bilgi, "baslik", 0, 414, u"NASIL OYNANIR?", 30, kBal, true);
    GameObject& m = Caption(bilgi, "metin", 0, 156,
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
                            u"Klavye: harfleri yaz, Enter DUR, geri tuşu SİL, Tab ve Enter "
                            u"düğmeler, Esc kapat. Menüde 1 normal, 2 hızlı oyun, 3 günün "
                            u"bulmacası, L sıralama, P paylaş, S istatistik, F1 bilgi; oyunda F1 "
                            u"harf al, F2 yardım, F3 değiştir, "
                            u"F4 pas; F5 ses, F6 müzik.",
                            17, kBeyaz, false, 450);
    m.look->height = 444;
    // A computer has no other games of ours and no store to rate in: the game is shared (with
    // its address, or the name alone), and its own page is linked where the build knows it.
    const float linklerY = -98;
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
        {"HareketiAzalt", "HareketButon", 114, &Ayarlar::HareketButon, &ayar.hareketYazi}};
    const float ayarY = linklerY - 38 - 66.0f;
    for (const auto& sw : switches) {
      GameObject& b = Pill(bilgi, sw.name, sw.x, ayarY, 214, 54, kKart, u"", 17);
      Edge(*b.look, kBal, 2);
      *sw.label = b.Find("yazi")->label.get();
      Bind(b, sw.operation, [&ayar, press = sw.press](const std::u16string&) { (ayar.*press)(); });
    }
    GameObject& kapat = Pill(bilgi, "Kapat", 0, -402, 240, 62, kBal, u"TAMAM", 22, kKoyu);
    Bind(kapat, "BilgiButon", [&oyun](const std::u16string&) { oyun.BilgiButon(); });
  }
  bilgi.SetActive(false);
}

}  // namespace sahne
