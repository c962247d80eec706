// The daily puzzle in the game controller: its start with the equal allowance, the one scored
// try, each question's mark, its end, and the statistics every game adds to.
#include <algorithm>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/cevrimici_kapisi.h"
#include "game/gunluk.h"
#include "game/istatistik.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;

namespace {

// The scored daily's stored result.
struct Sonuc {
  int32_t no = 0, puan = 0, kalan = 0;
  std::string isaretler;
  bool bitti = false;
};

// Writes five fields with four bars between them, as SonucOku demands: puzzle 12 still running
// with 1800 points, 35 seconds and marks DDYK becomes 12|1800|35|DDYK|0.
std::u16string SonucYaz(const Sonuc& s) {
  return Decimal(s.no) + u"|" + Decimal(s.puan) + u"|" + Decimal(s.kalan) + u"|" +
         platform::FromUtf8(s.isaretler) + u"|" + (s.bitti ? u"1" : u"0");
}

// Parses into a local result and copies it out last, so `out` keeps its old value whenever this
// returns false.
bool SonucOku(const std::u16string& metin, Sonuc& out) {
  const std::string m = platform::ToUtf8(metin);
  Sonuc s;
  // A failed search is passed along as npos; adding 1 to it would wrap to 0 and find the first bar
  // again.
  size_t a = m.find('|'), b = a == std::string::npos ? a : m.find('|', a + 1),
         c = b == std::string::npos ? b : m.find('|', b + 1),
         d = c == std::string::npos ? c : m.find('|', c + 1);
  if (d == std::string::npos || m.find('|', d + 1) != std::string::npos) return false;
  try {
    size_t n = 0;
    // stoll stops at the first character it cannot use and puts the count read in n, so 12x gives
    // 2 against a size of 3 and is refused. Empty text makes stoll itself throw; the catch below
    // turns both into false.
    auto sayi = [&](const std::string& t) {
      const long long v = std::stoll(t, &n);
      if (n != t.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(t);
      return static_cast<int32_t>(v);
    };
    s.no = sayi(m.substr(0, a));
    s.puan = sayi(m.substr(a + 1, b - a - 1));
    s.kalan = sayi(m.substr(b + 1, c - b - 1));
  } catch (const std::exception&) {
    return false;
  }
  s.isaretler = m.substr(c + 1, d - c - 1);
  const std::string son = m.substr(d + 1);
  // Having no marks is valid: GunlukHazirla stores that state before the first question ends.
  if (s.no < 1 || s.isaretler.size() > 7 || (son != "0" && son != "1")) return false;
  for (char ch : s.isaretler)
    if (std::string_view("DYKP-").find(ch) == std::string_view::npos) return false;
  s.bitti = son == "1";
  out = s;
  return true;
}

int32_t DogruSayisi(const std::string& isaretler) {
  return static_cast<int32_t>(std::count(isaretler.begin(), isaretler.end(), 'D') +
                              std::count(isaretler.begin(), isaretler.end(), 'Y'));
}

// The stored figures; a text no game wrote reads as none, logged, and is kept aside by the
// next write rather than lost.
istatistik::Istatistik IstatistikOku(platform::PreferenceStore& p, bool* bozuk = nullptr) {
  istatistik::Istatistik s;
  const std::u16string metin = p.GetString(kayit::kIstatistik, u"");
  const bool okunmaz = !metin.empty() && !istatistik::Istatistik::Oku(metin, s);
  // Callers that go on to write pass `bozuk` and hand it to IstatistikYaz; IstatistikGoster only
  // shows the figures, so it passes nothing and logs nothing.
  if (okunmaz && bozuk) {
    *bozuk = true;
    Engine::Current().LogError(u"stored statistics are unreadable (" + platform::LogSafe(metin) +
                               u"); they are kept under " +
                               platform::FromUtf8(kayit::kIstatistikBozuk));
  }
  return s;
}

// Call inside a group: the new figures, and a text they replace that no game wrote.
void IstatistikYaz(platform::PreferenceStore& p, const istatistik::Istatistik& s, bool bozuk) {
  // Has to come first: the next write replaces the text being copied here.
  if (bozuk) p.SetString(kayit::kIstatistikBozuk, p.GetString(kayit::kIstatistik, u""));
  p.SetString(kayit::kIstatistik, s.Yaz());
}

// The daily's end: its result marked finished and its figures counted, in one write against
// the figures as stored now (another copy of the game may have added to them).
void GunuKapat(platform::PreferenceStore& p, Sonuc s) {
  p.Update([&] {
    bool bozuk = false;
    istatistik::Istatistik ist = IstatistikOku(p, &bozuk);
    const int32_t dogru = DogruSayisi(s.isaretler);
    ist.gunluk.Ekle(s.puan, dogru);
    ist.dagilim[static_cast<size_t>(std::clamp(dogru, 0, 7))] += 1;
    s.bitti = true;
    p.SetString(kayit::kGunlukSonuc, SonucYaz(s));
    IstatistikYaz(p, ist, bozuk);
  });
}

// Drops the fraction, so 34.9 gives 34, and a clock below zero gives 0.
int32_t KalanSaniye() {
  return Oyun::fSure > 0 ? static_cast<int32_t>(Oyun::fSure) : 0;
}

}  // namespace

// In a daily the draws come from a generator seeded with the puzzle number, so the same draws in
// the same order repeat; one extra draw would shift every later one.
platform::Random& Oyun::Zar() {
  if (gunlukMu) return gunlukZar;
  return Engine::Current().GetRandom();
}

// A generator apart from Zar's, so that draws made here leave the puzzle's own sequence where it
// was.
platform::Random& Oyun::GosterZar() {
  if (gunlukMu) return gosterZar;
  return Engine::Current().GetRandom();
}

void Oyun::GunlukOyunaBasla() {
  if (!Uygulanir(Kontrol::YeniOyun)) return;
  YeniOyun(Mod::Gunluk);
}

void Oyun::GunlukHazirla() {
  Engine& e = Engine::Current();
  platform::PreferenceStore& p = e.prefs();
  gunlukNo = std::max(1, gunluk::BulmacaNo(e.device().Today()));
  gunlukSayili = gunlukNo > p.GetInt(kayit::kGunlukSon, 0);
  gunlukKapandi = false;
  gunlukKaydiBekleniyor = false;
  gunlukZar.Seed(gunluk::Tohum(gunlukNo));
  gosterZar.Seed(~gunluk::Tohum(gunlukNo));
  gunlukKayit.Baslat(gunlukNo);
  // Everyone starts with the same allowance; the player's own stocks wait untouched.
  if (!gunlukStokta) {
    saklananYardim = iYardim;
    saklananDegistir = iDegistir;
    gunlukStokta = true;
  }
  iYardim = 1;
  iDegistir = 1;
  if (txGunlukEtiket) {
    txGunlukEtiket->text = gunlukSayili ? u"#" + Decimal(gunlukNo) : u"ALIŞTIRMA";
    goGunlukEtiket->SetActive(true);
  }
  if (!gunlukSayili) return;
  // The try is used up as its first question comes up: a quit or a kill from here on gives
  // no second one. The day's streak counts from now, in the same write.
  gunlukEskiSon = p.GetInt(kayit::kGunlukSon, 0);
  gunlukEskiSonuc = p.GetString(kayit::kGunlukSonuc, u"");
  gunlukEskiIstat = p.GetString(kayit::kIstatistik, u"");
  p.Update([&] {
    bool bozuk = false;
    istatistik::Istatistik ist = IstatistikOku(p, &bozuk);
    ist.GunBasladi(gunlukNo);
    p.SetInt(kayit::kGunlukSon, gunlukNo);
    p.SetString(kayit::kGunlukSonuc,
                SonucYaz({gunlukNo, 0, static_cast<int32_t>(gunluk::kSure), "", false}));
    IstatistikYaz(p, ist, bozuk);
  });
  switch (p.SaveState()) {
    case platform::PreferenceStore::Saved::Refused:
      GunlukKaydedilemedi();
      return;
    case platform::PreferenceStore::Saved::Waiting:
      gunlukKaydiBekleniyor = true;
      break;
    case platform::PreferenceStore::Saved::Landed:
      break;
  }
  if (CevrimiciKapisi::gunlukBasladi && !yenidenOynatma) CevrimiciKapisi::gunlukBasladi(gunlukNo);
}

void Oyun::GunlukKaydedilemedi() {
  // A try whose start is not on disk would be scored again at the next start (a disk full
  // until exit): it is played as practice, and the spent try is taken back, so that it cannot
  // land later with a result this game never writes.
  Engine& e = Engine::Current();
  platform::PreferenceStore& p = e.prefs();
  {
    platform::PreferenceGroup geriAl(p);
    p.SetInt(kayit::kGunlukSon, gunlukEskiSon);
    p.SetString(kayit::kGunlukSonuc, gunlukEskiSonuc);
    p.SetString(kayit::kIstatistik, gunlukEskiIstat);
  }
  gunlukSayili = false;
  if (txGunlukEtiket) txGunlukEtiket->text = u"ALIŞTIRMA";
  platform::Overlay o;
  o.kind = platform::Overlay::Kind::Notice;
  o.title = u"#" + Decimal(gunlukNo);
  o.lines = {u"Bu deneme kaydedilemiyor; alıştırma olarak oynanır"};
  o.closeLabel = u"Tamam";
  e.overlays().Push(std::move(o));
  e.LogError(u"the daily's try could not be stored; it is played as practice");
}

// The mark is added in every mode, since the result card and IstatistikEkle read `isaretler` too;
// only a scored daily still open is stored.
void Oyun::SoruSonucu(char isaret) {
  isaretler += isaret;
  if (!gunlukMu || !gunlukSayili || gunlukKapandi) return;
  // The progress of the scored try, so that a try cut short still has its result.
  Engine::Current().prefs().SetString(kayit::kGunlukSonuc,
                                      SonucYaz({gunlukNo, iPuan, KalanSaniye(), isaretler, false}));
}

void Oyun::GunlukSonlandir() {
  if (gunlukMu) gunlukKayit.Kapat();
  if (!gunlukMu || !gunlukSayili || gunlukKapandi) return;
  // This also stops SoruSonucu from storing: a later mark would overwrite the finished result with
  // an unfinished one, and the day would be counted again.
  gunlukKapandi = true;  // counted once
  GunuKapat(Engine::Current().prefs(), {gunlukNo, iPuan, KalanSaniye(), isaretler, false});
  if (CevrimiciKapisi::gunlukBitti && !yenidenOynatma)
    CevrimiciKapisi::gunlukBitti(gunlukNo, gunlukKayit.Json(), iPuan, KalanSaniye());
}

// Counts a scored try that never reached its end, with the score, seconds and marks last stored.
// It must not run during a scored daily, because GunlukSonlandir would then count the same try a
// second time.
void Oyun::YarimKalanGunluguBitir() {
  platform::PreferenceStore& p = Engine::Current().prefs();
  Sonuc s;
  if (!SonucOku(p.GetString(kayit::kGunlukSonuc, u""), s) || s.bitti) return;
  GunuKapat(p, s);
}

void Oyun::StoklariGeriVer() {
  // Without this check a second call would put back old stocks over whatever was gained or spent
  // since the first.
  if (!gunlukStokta) return;
  iYardim = saklananYardim;
  iDegistir = saklananDegistir;
  gunlukStokta = false;
  txYardim->text = Decimal(iYardim);
  txDegistir->text = Decimal(iDegistir);
}

void Oyun::IstatistikEkle(bool hizli, int32_t puan) {
  // Called inside the game's end update, beside a record: added to the figures as stored now.
  platform::PreferenceStore& p = Engine::Current().prefs();
  bool bozuk = false;
  istatistik::Istatistik ist = IstatistikOku(p, &bozuk);
  (hizli ? ist.hizli : ist.normal).Ekle(puan, DogruSayisi(isaretler));
  IstatistikYaz(p, ist, bozuk);
}

void Oyun::GunlukMenuMetni() {
  if (!txGunlukAciklama) return;
  Engine& e = Engine::Current();
  platform::PreferenceStore& p = e.prefs();
  const int32_t no = std::max(1, gunluk::BulmacaNo(e.device().Today()));
  if (p.GetInt(kayit::kGunlukSon, 0) < no) {
    txGunlukAciklama->text = u"#" + Decimal(no) + u" · 7 soru · 2,5 dakika";
    return;
  }
  const int32_t kalan = std::clamp(e.device().SecondsToMidnight(), 0, 86400);
  // 5000 seconds read as 1 sa 23 dk; under an hour the hours are left out, and the last minute
  // shows 0 dk.
  const int32_t sa = kalan / 3600, dk = (kalan % 3600) / 60;
  const std::u16string yenisi =
      u"yenisi " + (sa > 0 ? Decimal(sa) + u" sa " : std::u16string()) + Decimal(dk) + u" dk";
  Sonuc s;
  // The number must match as well: after the clock is set back, kGunlukSon can be above today's
  // puzzle and the stored result belongs to another day.
  if (SonucOku(p.GetString(kayit::kGunlukSonuc, u""), s) && s.no == no) {
    txGunlukAciklama->text = Decimal(s.puan) + u" puan · " + yenisi;
  } else {
    txGunlukAciklama->text = u"Oynandı · " + yenisi;
  }
}

std::u16string Oyun::SonucSuresi() const {
  // The clock stops at the stop press, so the time left rewards an early stop, not speed.
  if (gunlukMu) return SaatMetni(gunluk::KullanilanSaniye(gunlukKayit.Tikler()));
  return SaatMetni(fSure);
}

std::u16string Oyun::SonucKarti() const {
  std::u16string kart = u"Dorvanti ";
  size_t adet = 7;
  if (gunlukMu) {
    kart += u"#" + Decimal(gunlukNo);
    if (!gunlukSayili) kart += u" (alıştırma)";
  } else if (harfArti == 1.0f) {
    kart += u"Hızlı Oyun";
  } else {
    kart += u"Normal Oyun";
    adet = 14;
  }
  kart += u"\n" + Decimal(iPuan) + u" puan · " + SonucSuresi() + (gunlukMu ? u"\n" : u" kaldı\n");
  kart += gunluk::IsaretKutulari(isaretler, adet);
  if (gunlukMu && CevrimiciKapisi::kartEki)
    if (const std::u16string ek = CevrimiciKapisi::kartEki(); !ek.empty()) kart += u"\n" + ek;
  return kart;
}

void Oyun::IsaretleriGoster() {
  const bool yedi = gunlukMu || harfArti == 1.0f;
  const size_t adet = yedi ? 7 : 14;
  const float aralik = yedi ? 40.0f : 30.0f;
  if (txObBaslik) txObBaslik->text = gunlukMu ? u"GÜNÜN BULMACASI" : u"OYUN BİTTİ";
  if (txObRekorEtiket) txObRekorEtiket->text = gunlukMu ? u"BULMACA" : u"REKOR";
  if (txObSureEtiket) txObSureEtiket->text = gunlukMu ? u"SÜRE" : u"KALAN SÜRE";
  for (size_t i = 0; i < goObIsaret.size(); ++i) {
    platform::GameObject* o = goObIsaret[i];
    if (!o) continue;
    o->SetActive(i < adet);
    o->localPosition.x = (static_cast<float>(i) - static_cast<float>(adet - 1) * 0.5f) * aralik;
    const gunluk::IsaretGorunumu& g = gunluk::Gorunum(i < isaretler.size() ? isaretler[i] : '-');
    if (o->look) {
      o->look->fill = g.renk;
      o->look->stroke = g.kenar;
    }
    if (platform::GameObject* isaret = o->Find("isaret")) {
      if (platform::Label* l = isaret->FindLabel()) l->text = g.isaret;
      if (isaret->look) isaret->look->textColor = g.isaretRengi;
    }
  }
  // A daily's badge: the puzzle's number and its right answers, where a game's trophy stands.
  if (platform::GameObject* madalya = goOyunBitti->Find("madalya")) {
    platform::GameObject* rozet = madalya->Find("gunlukRozet");
    if (platform::GameObject* yildiz = madalya->Find("yildiz")) yildiz->SetActive(!gunlukMu);
    if (rozet) {
      rozet->SetActive(gunlukMu);
      if (platform::GameObject* no = rozet->Find("no"))
        if (platform::Label* l = no->FindLabel()) l->text = u"#" + Decimal(gunlukNo);
      if (platform::GameObject* dogru = rozet->Find("dogru"))
        if (platform::Label* l = dogru->FindLabel())
          l->text = Decimal(DogruSayisi(isaretler)) + u"/7 doğru";
    }
  }
}

namespace {
void Yaz(platform::GameObject* kok, const char* ad, const std::u16string& metin) {
  if (platform::GameObject* o = kok->FindDeep(ad))
    if (platform::Label* l = o->FindLabel()) l->text = metin;
}
}  // namespace

void Oyun::IstatistikGoster() {
  if (!goIstatistik || oyunDurumu != 1) return;
  Engine& e = Engine::Current();
  const istatistik::Istatistik ist = IstatistikOku(e.prefs());
  const struct {
    const char* ad;
    const istatistik::Mod& m;
  } modlar[] = {{"normal", ist.normal}, {"hizli", ist.hizli}, {"gunluk", ist.gunluk}};
  for (const auto& [ad, m] : modlar) {
    const std::string on = std::string("is_") + ad + "_";
    // With no game played, enIyi and the average mean nothing, so a dash is shown instead of 0.
    const bool var = m.oyun > 0;
    Yaz(goIstatistik, (on + "oyun").c_str(), Decimal(m.oyun));
    Yaz(goIstatistik, (on + "eniyi").c_str(), var ? Decimal(int64_t{m.enIyi}) : u"–");
    Yaz(goIstatistik, (on + "ort").c_str(), var ? Decimal(m.Ortalama()) : u"–");
    Yaz(goIstatistik, (on + "dogru").c_str(), Decimal(m.dogru));
  }
  const int32_t bugun = std::max(1, gunluk::BulmacaNo(e.device().Today()));
  Yaz(goIstatistik, "is_gun", Decimal(ist.gunluk.oyun));
  Yaz(goIstatistik, "is_seri", Decimal(int64_t{ist.GuncelSeri(bugun)}));
  Yaz(goIstatistik, "is_eniyiseri", Decimal(int64_t{ist.enIyiSeri}));
  // Today's bar: the words right of today's scored try, once it is finished.
  int32_t bugunku = -1;
  Sonuc s;
  if (SonucOku(e.prefs().GetString(kayit::kGunlukSonuc, u""), s) && s.no == bugun && s.bitti)
    bugunku = std::clamp(DogruSayisi(s.isaretler), 0, 7);
  // At least 1, so that an empty spread does not divide by zero below.
  const int64_t enCok =
      std::max<int64_t>(1, *std::max_element(ist.dagilim.begin(), ist.dagilim.end()));
  for (int32_t i = 0; i < 8; ++i) {
    const std::string ad = "bar" + std::to_string(i);
    platform::GameObject* bar = goIstatistik->FindDeep(ad);
    const int64_t n = ist.dagilim[static_cast<size_t>(i)];
    if (bar && bar->look) {
      // The fullest bar is 300 wide and an empty one 24, so its count still has a bar: 3 out of a
      // highest 6 gives 162.
      const float w = 24.0f + 276.0f * static_cast<float>(n) / static_cast<float>(enCok);
      bar->look->width = w;
      // Moves the centre by half the width so that all bars start at -150; a width of 162 puts it
      // at -69.
      bar->localPosition.x = -150.0f + w * 0.5f;
      bar->look->fill = i == bugunku ? platform::Color{1.0f, 0.77f, 0.22f, 1}
                                     : platform::Color{0.27f, 0.31f, 0.53f, 1};
      Yaz(bar, "sayi", Decimal(n));
      if (platform::GameObject* sayi = bar->FindDeep("sayi")) sayi->localPosition.x = w * 0.5f + 18;
    }
  }
  goIstatistik->SetActive(true);
}

void Oyun::IstatistikKapat() {
  if (goIstatistik) goIstatistik->SetActive(false);
}
