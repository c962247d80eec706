// Creation, start-up, the menu and the common helpers of the game controller.
#include "game/oyun.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/kayit.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;

std::u16string SaatMetni(int32_t s) {
  // A clock never shows less than nothing left.
  if (s < 0) s = 0;
  std::u16string out = Decimal(s / 60) + u":";
  // Pads the seconds to two digits, so 65 gives "1:05" and not "1:5".
  if (s % 60 < 10) out += u"0";
  return out + Decimal(s % 60);
}

// NaN fails the first comparison, as it fails all of them, and shows as 0:00; a hugely negative
// time goes on as INT32_MIN, which the integer overload raises to 0.
std::u16string SaatMetni(float saniye) {
  // Cut toward zero; out-of-range values clamp instead of being undefined.
  if (!(saniye > -2147483520.0f)) return SaatMetni(saniye != saniye ? 0 : INT32_MIN);
  // 2147483520 is the largest float below 2^31, so whatever gets past both checks fits the cast to
  // int32_t.
  if (saniye > 2147483520.0f) return SaatMetni(INT32_MAX);
  return SaatMetni(static_cast<int32_t>(saniye));
}

std::u16string CevapBirlesik(bool isaretleriAt) {
  std::u16string out;
  // The size check keeps this in bounds should sCevap ever hold fewer than ten entries.
  for (size_t i = 0; i < 10 && i < Oyun::sCevap.size(); ++i)
    if (!(isaretleriAt && Oyun::sCevap[i] == u" ")) out += Oyun::sCevap[i];
  return out;
}

// These values repeat the initialisers in the header, so a changed default has to be changed in
// both places. Instance fields such as the records and the mute switches are not touched.
void Oyun::SinifiSifirla() {
  oyunDurumu = 10;
  petekGuncelleSay = 0;
  kelimeNo = 0;
  seciliHarf = 0;
  iPuan = 0;
  iKelimePuan = 0;
  iDegistir = 3;
  iYardim = 3;
  fSayac = 0;
  fHarfSay = 4;
  harfArti = 0.5f;
  fSure = 300;
  bekleSay = 0;
  ibreSay = 37.6f;
  ibreBoyu = 37.6f;
  ibreEksilt = 1.0f;
  fYardimUret = 0;
  fDegistirUret = 0;
  sAciklama.clear();
  sKelime.clear();
  sCevap.assign(10, u"");
  iCevapVerenPetek.fill(-1);
  gunlukMu = false;
  gunlukNo = 0;
  gunlukSayili = false;
  gunlukDegisim = 0;
  gunlukZar.Seed(1);
  isaretler.clear();
  gunlukKayit = {};
  gosterZar.Seed(1);
}

void Oyun::HarfVerildi() {
  harfTiki = Engine::Current().GetClock().Ticks();
  harfVerildi = true;
}

// Compares the time since HarfVerildi with the clip's length, not with what is playing, so a muted
// game gets the same answer. Before the first letter there is nothing to measure from.
bool Oyun::HarfSesiSuruyor() const {
  if (!harfVerildi) return false;
  const platform::Clock& c = Engine::Current().GetClock();
  return static_cast<double>(c.Ticks() - harfTiki) * c.TickSeconds() < asHarf->ClipLength();
}

void Oyun::Awake() {
  Engine::Current().targetFrameRate = 30;
}

void Oyun::Start() {
  Engine& e = Engine::Current();
  e.device().KeepScreenOn(true);
  for (int i = 0; i < 18; ++i) {
    txPetek[i] = goPetek[i] ? goPetek[i]->FindLabel() : nullptr;
    if (i < 10) txCevap[i] = goCevap[i] ? goCevap[i]->FindLabel() : nullptr;
  }
  // Both calls come before MenuHazirlik: the menu shows the loaded stocks and records, and its
  // daily line reads the result that the second call may just have finished.
  KayitliVerileriYukle();
  YarimKalanGunluguBitir();
  // 3000 is the sum of the two starting records, 2000 + 1000. RekorOku lets neither fall below its
  // start, so a larger sum means at least one has been raised.
  goOynRek->SetActive(kayit::Topla32(rekorNormal, rekorHizli) > 3000);
  goOyunSesKapali->SetActive(sesKapaliMi);
  goSesKapali->SetActive(sesKapaliMi);
  goOyunMuzikKapali->SetActive(muzikKapaliMi);
  goMuzikKapali->SetActive(muzikKapaliMi);
  if (!muzikKapaliMi) asMuzik->Play();
  if (!sesKapaliMi) asHarf->Play();
  HarfVerildi();
  goOyun->SetActive(false);
  goOyunBitti->SetActive(false);
  MenuHazirlik();
  // The production countdown is right from the first frame, not from the first second on.
  txMenuYardimSure->text = GeriSayimMetni();
  txYardimSure->text = e.device().NetworkReachable() ? GeriSayimMetni() : u"DURDU";
  // The state is set and the buttons are found before the controls are offered, since the offering
  // depends on both.
  oyunDurumu = 1;
  DugmeleriBul();
  KontrolleriSun();
}

void Oyun::KayitliVerileriYukle() {
  using namespace kayit;
  platform::PreferenceStore& p = Engine::Current().prefs();
  if (p.GetInt(kDestek, 0) <= 1) p.SetInt(kDestek, 0);

  RekorOku(false);
  RekorOku(true);
  // A missing key reads as M, which decodes to 1: a new player starts with one help, one swap and
  // a counter of 1 second.
  iYardim = OlcekCoz(p.GetInt(kYardim, M));
  fYardimUret = static_cast<float>(OlcekCoz(p.GetInt(kYardimUret, M)));
  iDegistir = OlcekCoz(p.GetInt(kDegistir, M));
  // Values no game makes that would stop production or a stock for good: a counter far
  // outside its 40 minutes never reaches 2400 s in steps a float of that size can still add,
  // and a negative stock can never be spent.
  auto aralikta = [](auto& v, auto enAz, auto enCok, const char16_t* ne) {
    if (v >= enAz && v <= enCok) return;
    Engine::Current().LogError(std::u16string(u"stored ") + ne + u" " +
                               platform::Decimal(static_cast<int64_t>(v)) +
                               u" is out of range; it loads as 0");
    // Only the loaded value is reset; the stored one is not rewritten here.
    v = 0;
  };
  // A stored 3,487,200 decodes to 2400 and is kept; 3,488,653 decodes to 2401 and loads as 0.
  aralikta(fYardimUret, 0.0f, 2400.0f, u"production counter");
  aralikta(iYardim, 0, INT32_MAX, u"help stock");
  aralikta(iDegistir, 0, INT32_MAX, u"swap stock");
  sesKapaliMi = p.GetInt(kSesKapali, 0) == 1;
  muzikKapaliMi = p.GetInt(kMuzikKapali, 0) == 1;
}

void Oyun::MenuHazirlik() {
  goMenu->SetActive(true);
  txMenuDegistirSay->text = Decimal(iDegistir);
  txMenuYardimSay->text = Decimal(iYardim);
  tmNormalRekor->text = Decimal(rekorNormal);
  tmNormalKSure->text = SaatMetni(rekorSureNormal);
  tmHizliRekor->text = Decimal(rekorHizli);
  tmHizliKSure->text = SaatMetni(rekorSureHizli);
  // The starting records stay the ones to beat; only what the menu calls them changes.
  auto hedef = [](platform::GameObject* o, int32_t rekor, int32_t sure, int32_t baslangic,
                  int32_t baslangicSure, const char* rekorAdi, const char* sureAdi) {
    if (!o) return;
    // Both must match: the starting score reached with a different time left already counts as a
    // record of the player's own.
    const bool yenilmedi = rekor == baslangic && sure == baslangicSure;
    o->SetActive(yenilmedi);
    if (platform::Label* l = o->FindLabel())
      l->text = u"HEDEF " + Decimal(rekor) + u" · " + SaatMetni(sure);
    // The target label stands in for the record and time texts beside it under the same parent, so
    // just one of the two is shown.
    for (const char* ad : {rekorAdi, sureAdi})
      if (platform::GameObject* yazi = o->Parent()->Find(ad)) yazi->SetActive(!yenilmedi);
  };
  hedef(goHedefNormal, rekorNormal, rekorSureNormal, kayit::kBaslangicRekorNormal,
        kayit::kBaslangicRekorSureNormal, "tmNormalRekor", "tmNormalKSure");
  hedef(goHedefHizli, rekorHizli, rekorSureHizli, kayit::kBaslangicRekorHizli,
        kayit::kBaslangicRekorSureHizli, "tmHizliRekor", "tmHizliKSure");
  GunlukMenuMetni();
}

void Oyun::RekorOku(bool hizli) {
  using namespace kayit;
  platform::PreferenceStore& p = Engine::Current().prefs();
  int32_t& rekor = hizli ? rekorHizli : rekorNormal;
  int32_t& sure = hizli ? rekorSureHizli : rekorSureNormal;
  // The score is stored plain and its check copy multiplied by M: 2500 needs 3,632,500 beside it.
  // With nothing stored the check decodes to 1, which matches no starting record, so the starting
  // pair is loaded below.
  rekor = p.GetInt(hizli ? kRekorHizli : kRekorNormal,
                   hizli ? kBaslangicRekorHizli : kBaslangicRekorNormal);
  const int32_t kontrol = OlcekCoz(p.GetInt(hizli ? kRekorHizliKontrol : kRekorNormalKontrol, M));
  sure = OlcekCoz(p.GetInt(hizli ? kRekorSureHizli : kRekorSureNormal, M));
  if (rekor != kontrol || rekor < (hizli ? kBaslangicRekorHizli : kBaslangicRekorNormal) ||
      !OyunSuresiMi(sure)) {
    // Score and time are replaced together, so a rejected score never keeps its time, nor the
    // reverse.
    rekor = hizli ? kBaslangicRekorHizli : kBaslangicRekorNormal;
    sure = hizli ? kBaslangicRekorSureHizli : kBaslangicRekorSureNormal;
  }
}

int32_t Oyun::StokDegistir(const char* anahtar, int32_t (*degistir)(int32_t)) {
  platform::PreferenceStore& p = Engine::Current().prefs();
  int32_t yeni = 0;
  p.Update([&] {
    // Read inside the update, not taken from iYardim or iDegistir, which may be out of date. The
    // callback must return at most 1,477,965, or the scaled value wraps.
    const int32_t simdi = kayit::OlcekCoz(p.GetInt(anahtar, kayit::M));
    yeni = degistir(simdi < 0 ? 0 : simdi);
    p.SetInt(anahtar, kayit::Olcekle(yeni));
  });
  return yeni;
}

void Oyun::DegistirArttir() {
  // 98 becomes 99 and 99 stays; a stock already above that is left as it is, not cut down.
  iDegistir = StokDegistir(kayit::kDegistir, [](int32_t n) { return n <= 98 ? n + 1 : n; });
  txMenuDegistirSay->text = Decimal(iDegistir);
  txDegistir->text = Decimal(iDegistir);
}

std::u16string Oyun::MagazaSayfasi(const std::u16string& paket) const {
  // A computer has no app store of ours: every store page is the game's own web address.
  (void)paket;
  // With no engine running the result is an empty string.
  if (platform::Engine* e = platform::Engine::CurrentOrNull())
    return platform::FromUtf8(e->device().WebAddress());
  return {};
}
