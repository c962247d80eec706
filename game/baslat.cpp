// Starting a game and preparing each question: the draw, the history and the board fill.
#include <algorithm>
#include <cmath>

#include "bank/soru.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "platform/prefs.h"

using platform::Decimal;
using platform::Engine;

namespace {

constexpr char16_t kDolguAlfabesi[] = u"AEİRLIDKNMYUSTBOÜŞZGHÇĞCVPÖFJ";

std::u16string GecmisGirdisi(int32_t satir) {
  std::u16string girdi = u"*";
  girdi += Decimal(int64_t{satir} + 10000);
  return girdi;
}

// The answer's letters, then the alphabet's letters that do not occur in it, in alphabet order.
std::u16string HarfHavuzu(const std::u16string& kelime) {
  std::u16string kalan = kDolguAlfabesi;
  for (char16_t c : kelime) std::erase(kalan, c);
  return kelime + kalan;
}

}  // namespace

std::u16string OyunHarfHavuzu(const std::u16string& kelime) {
  return HarfHavuzu(kelime);
}

void Oyun::OyunaBasla() {
  if (!Uygulanir(Kontrol::YeniOyun)) return;
  // From the game-over panel this is TEKRAR OYNA: the mode just played again (a daily
  // again is practice).
  if (oyunDurumu == 21 && gunlukMu) return YeniOyun(Mod::Gunluk);
  YeniOyun(oyunDurumu == 21 && harfArti == 1.0f ? Mod::Hizli : Mod::Normal);
}

void Oyun::HizliOyunaBasla() {
  if (!Uygulanir(Kontrol::YeniOyun)) return;
  YeniOyun(Mod::Hizli);
}

bool Oyun::DestekTeklifEdilirMi() {
  Engine& e = Engine::Current();
  return !gunlukMu && e.prefs().GetInt(kayit::kDestek, 0) == 0 &&
         goOyunBitti->ActiveInHierarchy() && goKupa->ActiveInHierarchy() &&
         e.device().NetworkReachable();
}

void Oyun::YeniOyun(Mod mod) {
  bekleSay = 0;
  goBilgiPanel->SetActive(false);
  IstatistikKapat();
  // The offer comes before anything of the new game: answered, it gives back the panel of
  // the game just played, with its mode, clock and record.
  if (DestekTeklifEdilirMi()) {
    goOyunBitti->SetActive(false);
    goDestek->SetActive(true);
    return;
  }
  // The daily steps and runs its clock as the fast game does, and is told apart by gunlukMu.
  harfArti = mod == Mod::Normal ? 0.5f : 1.0f;
  fSure = mod == Mod::Normal ? 300.0f : gunluk::kSure;
  isaretler.clear();
  gunlukDegisim = 0;
  StoklariGeriVer();
  gunlukMu = mod == Mod::Gunluk;
  if (goGunlukEtiket) goGunlukEtiket->SetActive(false);
  fHarfSay = 4;
  if (gunlukMu) GunlukHazirla();
  asMuzik->volume = 0.07f;
  iPuan = 0;
  txPuan->text = Decimal(iPuan);
  txDegistir->text = Decimal(iDegistir);
  txYardim->text = Decimal(iYardim);
  oyundaCekilenler.clear();
  KelimeYenile();
  if (oyunDurumu == 1) {
    oyunDurumu = 2;
  } else if (oyunDurumu == 21) {
    oyunDurumu = 22;
  }
  KontrolleriSun();
}

// Picks a bank row of length L. Rejection over all rows keeps every eligible row equally
// likely; when the run has used up a length, the draw falls back, in order, on rows not drawn
// in this run (ignoring the stored history) and then on any row whose original word has that
// length, so it always ends with a playable word.
static int32_t SatirSec(int32_t L, const std::u16string& gecmis,
                        const std::vector<int32_t>& oyundaCekilenler, platform::Random& rnd) {
  auto& bank = Soru::bank();
  const int32_t n = static_cast<int32_t>(Soru::SatirSayisi());
  if (n <= 0) return -1;
  auto uygun = [&](int32_t k) {
    if (static_cast<int32_t>(bank[k][0].size()) != L) return false;
    // The entry "*" + (10000 + k), built without allocating: this runs for many candidates.
    char16_t girdi[8];
    int32_t v = k + 10000, n = 0;
    char16_t rakam[8];
    do rakam[n++] = static_cast<char16_t>(u'0' + v % 10), v /= 10;
    while (v > 0);
    girdi[0] = u'*';
    for (int32_t i = 0; i < n; ++i) girdi[1 + i] = rakam[n - 1 - i];
    return gecmis.find(girdi, 0, static_cast<size_t>(n + 1)) == std::u16string::npos;
  };
  // With hundreds of eligible rows this ends within a few dozen tries; the bound only matters
  // once a length is nearly used up.
  const int64_t deneme = int64_t{n} * 4;
  for (int64_t t = 0; t < deneme; ++t) {
    int32_t k = rnd.Range(0, n);
    if (uygun(k)) return k;
  }
  std::vector<int32_t> aday;
  for (int32_t k = 0; k < n; ++k)
    if (uygun(k)) aday.push_back(k);
  if (aday.empty())
    for (int32_t k = 0; k < n; ++k)
      if (static_cast<int32_t>(bank[k][0].size()) == L) aday.push_back(k);
  auto oyundaCekildi = [&](int32_t k) {
    return std::find(oyundaCekilenler.begin(), oyundaCekilenler.end(), k) != oyundaCekilenler.end();
  };
  for (bool buOyundaOlmasin : {true, false}) {
    if (!aday.empty()) break;
    for (int32_t k = 0; k < n; ++k)
      if (static_cast<int32_t>(Soru::OrijinalKelime(k).size()) == L &&
          !(buOyundaOlmasin && oyundaCekildi(k)))
        aday.push_back(k);
  }
  if (aday.empty()) return -1;
  return aday[rnd.Range(0, static_cast<int32_t>(aday.size()))];
}

void Oyun::KelimeYenile() {
  Engine& e = Engine::Current();
  platform::PreferenceStore& p = e.prefs();
  if (!sesKapaliMi) asHarf->Play();
  HarfVerildi();
  yardimBasildiMi = false;
  sCevap.assign(11, u"");
  iCevapVerenPetek.fill(-1);
  goBegeni->SetActive(false);

  const int32_t L = this->L();
  int32_t k;
  if (gunlukMu) {
    // The date's own row, or for a swap the next row of the reserve: the same for everyone,
    // whatever this player has drawn before; nothing of it is stored or logged.
    k = gunlukDegisim == 0 ? gunluk::GununSatiri(gunlukNo, L)
                           : gunluk::YedekSatir(gunlukNo, L, gunlukDegisim - 1);
  } else {
    std::u16string gecmis[11];
    for (int32_t len = 4; len <= 10; ++len) {
      gecmis[len] = p.GetString(kayit::GecmisAnahtari(len), kayit::kGecmisVarsayilan);
      // No game writes more than 42 entries (252 characters): an edited history longer than
      // that would slow every draw for good, so it is cut to its newest 252, once.
      if (gecmis[len].size() > kayit::kGecmisEnUzun) {
        e.LogError(u"stored history " + platform::FromUtf8(kayit::GecmisAnahtari(len)) + u" is " +
                   Decimal(static_cast<int64_t>(gecmis[len].size())) +
                   u" characters long, more than a game writes; it is cut to its newest " +
                   Decimal(kayit::kGecmisEnUzun));
        gecmis[len].erase(0, gecmis[len].size() - kayit::kGecmisEnUzun);
        p.SetString(kayit::GecmisAnahtari(len), gecmis[len]);
      }
    }
    const std::u16string bos;
    const std::u16string& buGecmis = (L >= 4 && L <= 10) ? gecmis[L] : bos;
    k = SatirSec(L, buGecmis, oyundaCekilenler, e.GetRandom());
    if (k >= 0) {
      std::u16string yeni = buGecmis;
      if (yeni.size() >= 251) yeni.erase(0, 6);
      yeni += GecmisGirdisi(k);
      p.SetString(kayit::GecmisAnahtari(L), yeni);
      e.LogInfo(u"cikan" + Decimal(L) + u" : " + platform::LogSafe(yeni));
    }
  }
  if (k < 0) {
    // No row of this length exists at all (only a broken bank can get here): keep the board.
    e.LogError(u"no question of length " + Decimal(L));
    return;
  }
  kelimeNo = k;
  oyundaCekilenler.push_back(k);

  auto& bank = Soru::bank();
  sKelime = gunlukMu ? gunluk::GunlukKelime(gunlukNo, k) : Soru::OrijinalKelime(k);
  if (!gunlukMu) bank[k][0] = u"*";
  sAciklama = (gunlukMu ? gunluk::GunlukIpucu(gunlukNo, k) : bank[k][1]) + u".";
  txAciklama->text = sAciklama;

  iKelimePuan = L * 100;
  seciliHarf = 0;
  txKelimePuan->text = Decimal(iKelimePuan);
  if (txSoruNo) {
    // The lengths step by harfArti from 4 until the last one below 11.
    const auto sira = static_cast<int32_t>(std::lround((fHarfSay - 4.0f) / harfArti)) + 1;
    const auto toplam = static_cast<int32_t>(std::lround((11.0f - 4.0f) / harfArti));
    txSoruNo->text = Decimal(sira) + u"/" + Decimal(toplam);
  }

  ibreSay = ibreBoyu;
  goIbre->localScale = {ibreSay, 39, 1};

  const std::u16string havuz = HarfHavuzu(sKelime);
  sPetek.fill(u"");
  platform::Random& zar = Zar();
  int32_t c = zar.Range(0, 18);
  for (int32_t i = 0; i < 18; ++i) {
    platform::GameObject* hucre = goPetek[i];
    hucre->button->interactable = false;
    hucre->localScale = {0.4f, 0.4f, 1};
    hucre->image->color = renk::kDuz;
    while (!sPetek[c].empty()) c = zar.Range(0, 18);
    // The pool has at least 19 letters for any answer of up to 10.
    sPetek[c] = havuz.substr(static_cast<size_t>(i), 1);
    if (i <= 9) {
      goCevap[i]->image->color = renk::kDuz;
      goCevap[i]->localScale = {0.5f, 0.5f, 1};
    }
  }
  petekGuncelleSay = 200;
  if (!gunlukMu) e.LogInfo(sKelime);
}
