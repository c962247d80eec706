// Oyun, the game controller: the game's state, start-up, the draw of each question, the frame
// loop, the board refresh, joker production and the player's button operations.
//
// Most state is class-wide, because the cells (Petek) and the advertising manager read and
// change it directly; there is exactly one game controller per thread (a server replays many
// dailies at once, one per thread).
#pragma once
#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/gunluk_kayit.h"

namespace platform {
class Engine;
}

// Marker colours: image colours that also carry the state of a cell or slot.
namespace renk {
inline constexpr platform::Color kDuz{1.0f, 1.0f, 1.0f, 250.0f / 255.0f};
inline constexpr platform::Color kYesil{125.0f / 255.0f, 1.0f, 125.0f / 255.0f, 250.0f / 255.0f};
inline constexpr platform::Color kKirmizi{1.0f, 125.0f / 255.0f, 125.0f / 255.0f, 250.0f / 255.0f};
inline constexpr platform::Color kElenmis{254.0f / 255.0f, 254.0f / 255.0f, 254.0f / 255.0f,
                                          250.0f / 255.0f};
// Equal when the summed squared differences of the four components are below 9.9999994e-11.
// Inline: the board refresh asks it for every cell on every tick.
inline bool Eslesir(const platform::Color& a, const platform::Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}
}  // namespace renk

// Whole seconds as m:ss; a float time is cut toward zero first.
std::u16string SaatMetni(int32_t saniye);
std::u16string SaatMetni(float saniye);
// The entries of answer slots 0..9 joined, optionally leaving out the cleared-slot marker.
std::u16string CevapBirlesik(bool isaretleriAt);
// The letters a board is filled from: the answer's, then the filler alphabet's others.
std::u16string OyunHarfHavuzu(const std::u16string& kelime);

class Oyun {
 public:
  // ---- class-wide state ----
  static inline thread_local int32_t oyunDurumu = 10;
  static inline thread_local int32_t petekGuncelleSay = 0;
  static inline thread_local int32_t kelimeNo = 0;
  static inline thread_local int32_t seciliHarf = 0;
  static inline thread_local int32_t iPuan = 0;
  static inline thread_local int32_t iKelimePuan = 0;
  static inline thread_local int32_t iDegistir = 3;
  static inline thread_local int32_t iYardim = 3;
  static inline thread_local float fSayac = 0;
  static inline thread_local float fHarfSay = 4;
  static inline thread_local float harfArti = 0.5f;
  static inline thread_local float fSure = 300;
  static inline thread_local float bekleSay = 0;
  static inline thread_local float ibreSay = 37.6f;
  static inline thread_local float ibreBoyu = 37.6f;
  static inline thread_local float ibreEksilt = 1.0f;
  static inline thread_local float fYardimUret = 0;
  static inline thread_local float fDegistirUret = 0;
  static inline thread_local std::u16string sAciklama;
  static inline thread_local std::u16string sKelime;
  static inline thread_local std::vector<std::u16string> sCevap = std::vector<std::u16string>(10);
  static inline thread_local std::array<int32_t, 10> iCevapVerenPetek{-1, -1, -1, -1, -1,
                                                                      -1, -1, -1, -1, -1};
  // The daily puzzle: a mode of its own beside harfArti's two. It stays set from its start
  // until the next game starts, so the way back to the menu shows no ad either.
  static inline thread_local bool gunlukMu = false;
  static inline thread_local int32_t gunlukNo = 0;       // the puzzle's number
  static inline thread_local bool gunlukSayili = false;  // the day's one scored try (else practice)
  static inline thread_local int32_t gunlukDegisim = 0;  // swaps made on the current question
  // The daily's own generator, seeded from the puzzle's number: its boards, hints and slot
  // flicker depend on nothing but the number and the presses.
  static inline thread_local platform::Random gunlukZar{1};
  // One mark per question that reached its result (gunluk::Isaret), for the result card.
  static inline thread_local std::string isaretler;
  // The presses of the last daily, for its board and its replay.
  static inline thread_local gunluk::Kayit gunlukKayit;
  // The slot flicker's letters in a daily: only shown, so drawn apart from the daily's own
  // generator, whose draws decide the boards.
  static inline thread_local platform::Random gosterZar{1};
  // Set while a daily is replayed: the replay's game never reaches the online board.
  static inline thread_local bool yenidenOynatma = false;

  // Every class-wide field, to keep and give back around a replay inside a running app.
  static auto SinifAlanlari() {
    return std::tie(oyunDurumu, petekGuncelleSay, kelimeNo, seciliHarf, iPuan, iKelimePuan,
                    iDegistir, iYardim, fSayac, fHarfSay, harfArti, fSure, bekleSay, ibreSay,
                    ibreBoyu, ibreEksilt, fYardimUret, fDegistirUret, sAciklama, sKelime, sCevap,
                    iCevapVerenPetek, gunlukMu, gunlukNo, gunlukSayili, gunlukDegisim, gunlukZar,
                    isaretler, gunlukKayit, gosterZar, yenidenOynatma);
  }

  // The class initialiser again, as a new process would run it (tests start from here).
  static void SinifiSifirla();

  // ---- instance state ----
  int32_t rekorNormal = 0, rekorHizli = 0;
  int32_t rekorSureNormal = 0, rekorSureHizli = 0;

 private:
  int32_t eskiTime = 0;

 public:
  bool cevapSilMi = false;
  bool sesKapaliMi = false;
  bool muzikKapaliMi = false;
  bool yardimBasildiMi = false;

  platform::Sound *asMuzik = nullptr, *asHarf = nullptr, *asTahmin = nullptr, *asDogru = nullptr,
                  *asYanlis = nullptr, *asPas = nullptr, *asDur = nullptr, *asSureBitti = nullptr,
                  *asOyunBitti = nullptr, *asAlkis = nullptr;

  platform::GameObject *goOynRek = nullptr, *goDegistirKazanBtn = nullptr, *goBilgiPanel = nullptr,
                       *goDestek = nullptr, *goKupa = nullptr, *goOyun = nullptr,
                       *goOyun_Alt = nullptr, *goOyun_Ust = nullptr, *goMenu = nullptr,
                       *goOyunBitti = nullptr;
  // The menu's "HEDEF 2000 · 2:00" in place of a mode's record while nobody has beaten it.
  platform::GameObject *goHedefNormal = nullptr, *goHedefHizli = nullptr;
  platform::GameObject *goRekST = nullptr, *goRekDK = nullptr, *goRekBB = nullptr,
                       *goRekSB = nullptr;
  platform::GameObject *goSesKapali = nullptr, *goMuzikKapali = nullptr, *goOyunSesKapali = nullptr,
                       *goOyunMuzikKapali = nullptr;
  platform::GameObject *goCarkB = nullptr, *goCarkK = nullptr, *goBegeni = nullptr,
                       *goImlec = nullptr;
  platform::GameObject *goDegistir = nullptr, *goBedavaDegistir = nullptr, *goYardim = nullptr,
                       *goDur = nullptr, *goSil = nullptr, *goPas = nullptr, *goHarfAl = nullptr;
  platform::GameObject* goIbre = nullptr;
  std::array<platform::GameObject*, 18> goPetek{};
  std::array<platform::GameObject*, 10> goCevap{};

  platform::Label* txAciklama = nullptr;
  platform::TextMesh *tmObPuan = nullptr, *tmObSure = nullptr, *tmObRekorSure = nullptr;
  platform::TextMesh *tmHizliKSure = nullptr, *tmNormalKSure = nullptr, *tmHizliRekor = nullptr,
                     *tmNormalRekor = nullptr;
  platform::Label *txGeriSay = nullptr, *txPuan = nullptr, *txKelimePuan = nullptr;
  platform::Label* txSoruNo = nullptr;  // which question of the game this is ("3/14")
  // The daily: the menu choice's line, the game screen's mark ("#357", "ALIŞTIRMA"), the
  // game-over title and record caption, the row of marks and the statistics panel.
  platform::Label *txGunlukAciklama = nullptr, *txGunlukEtiket = nullptr;
  platform::GameObject* goGunlukEtiket = nullptr;
  platform::Label *txObBaslik = nullptr, *txObRekorEtiket = nullptr, *txObSureEtiket = nullptr;
  std::array<platform::GameObject*, 14> goObIsaret{};
  platform::GameObject* goIstatistik = nullptr;
  platform::Label *txInternet = nullptr, *txUretim = nullptr;
  platform::Label *txYardim = nullptr, *txDegistir = nullptr, *txYardimSure = nullptr;
  platform::Label *txMenuYardimSay = nullptr, *txMenuYardimSure = nullptr,
                  *txMenuDegistirSay = nullptr;

 private:
  std::array<platform::Label*, 18> txPetek{};
  std::array<platform::Label*, 10> txCevap{};
  // The buttons bound to starting a game and to the menu, found at start-up: the offering
  // keeps them in step with the state.
  std::vector<platform::Button*> yeniOyunDugmeleri, menuDugmeleri;
  // Bank rows drawn since the game started, swaps included: the draw's last fallback avoids
  // them, so a used-up length does not bring back the word just asked.
  std::vector<int32_t> oyundaCekilenler;

 public:
  std::array<std::u16string, 18> sPetek{};

 private:
  void* _gps = nullptr;  // the leaderboard component; kept for the scene's shape, never used

 public:
  // ---- engine calls ----
  void Awake();  // creation
  void Start();  // before the first tick
  void FixedUpdate();

  // The controls of the game, each with the states it applies in (Uygulanir).
  enum class Kontrol { HarfAl, Yardim, Degistir, Pas, Dur, Sil, Hucre, Cevap, Menu, YeniOyun };
  // The one rule for every control: the offering shows exactly this, and each operation acts
  // only when it holds, so a press can never reach a state its button was not offered in.
  bool Uygulanir(Kontrol k) const;
  // Makes every control pressable exactly where Uygulanir holds.
  void KontrolleriSun();

  // ---- operations ----
  void DegistirArttir();
  // A joker stock changed against its stored count as it is now (another copy of the game may
  // have spent or won one since), in one update; the new count. A count below 0 reads as 0.
  static int32_t StokDegistir(const char* anahtar, int32_t (*degistir)(int32_t));
  // The mode's record as stored now, checked as at start-up, into rekorNormal or rekorHizli.
  void RekorOku(bool hizli);
  void GunlukOyunaBasla();
  // The statistics panel, drawn from the stored figures each time it opens.
  void IstatistikGoster();
  void IstatistikKapat();
  // The text of the result card of the game just played (no answer in it, no address).
  std::u16string SonucKarti() const;
  // The result panel's time: a daily shows the time its try took, the other modes the time left.
  std::u16string SonucSuresi() const;
  // The generator of the board fill and the hints: the daily's own in a daily.
  static platform::Random& Zar();
  // The generator of the slot flicker: a daily's own shown-only one, else the game's.
  static platform::Random& GosterZar();
  void KelimeYenile();
  void OyunaBasla();
  void HizliOyunaBasla();
  void OyunBittiHazirlik();

  // Buttons of the question.
  void HarfAlButon();
  void YardimButon();
  void DegistirButon();
  void PasButon();
  void DurButon();
  void CevapSilButon();

  // Buttons around the game.
  void MenuButon();
  void DestekButon(const std::u16string& s);
  void MuzikButon();
  void SesButon();
  void BilgiButon();
  void Kapat();
  void VelmoraOyunlar(const std::u16string& sHangisi);

  // Store addresses: settings of the scene (see the scene builder).
  std::u16string magazaAdresi;
  std::u16string gelistiriciKimligi;
  std::u16string paketDorvanti, paketZibrano, paketQuallet, paketTandepo, paketFlorbesi;
  std::u16string MagazaSayfasi(const std::u16string& paket) const;

  int32_t EskiTime() const { return eskiTime; }
  const std::array<platform::Label*, 18>& TxPetek() const { return txPetek; }
  const std::array<platform::Label*, 10>& TxCevap() const { return txCevap; }

 private:
  void MenuHazirlik();
  enum class Mod { Normal, Hizli, Gunluk };
  void YeniOyun(Mod mod);
  // The daily's side: its start (the allowance in place of the stocks, the try used up),
  // each question's mark, its end and the way back to the player's own stocks.
  void GunlukHazirla();
  void SoruSonucu(char isaret);
  void GunlukSonlandir();
  void StoklariGeriVer();
  void GunlukMenuMetni();
  void IsaretleriGoster();
  // A try cut short by a kill or a quit is finished from its stored progress at start-up.
  void YarimKalanGunluguBitir();
  // Inside the game's end group: the figures of a normal or fast game.
  void IstatistikEkle(bool hizli, int32_t puan);
  bool gunlukStokta = false;
  bool gunlukKapandi = false;
  // The scored try's start is still being written (the browser's store writes after the set
  // returns): the first question waits for it. What it replaced, to take it back if refused.
  bool gunlukKaydiBekleniyor = false;
  int32_t gunlukEskiSon = 0;
  std::u16string gunlukEskiSonuc, gunlukEskiIstat;
  // The try's start could not be stored: said, taken back, and played as practice.
  void GunlukKaydedilemedi();
  int32_t saklananYardim = 0, saklananDegistir = 0;
  // Finds the buttons of yeniOyunDugmeleri and menuDugmeleri.
  void DugmeleriBul();
  void KayitliVerileriYukle();
  void JokerUretimi();
  void PetekYenile();
  void Imlec();
  void SaniyelikIsler();
  void DurumIsleri();
  std::u16string GeriSayimMetni() const;
  bool DestekTeklifEdilirMi();
  bool SesAcik() const { return !sesKapaliMi; }
  // The letter clip's length after a letter was given, in ticks, with the sound on or off: a
  // slot eases in slower meanwhile, the same on every machine and at any frame rate.
  void HarfVerildi();
  bool HarfSesiSuruyor() const;
  uint64_t harfTiki = 0;
  bool harfVerildi = false;
  int32_t L() const { return static_cast<int32_t>(fHarfSay); }
};
