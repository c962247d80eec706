#include "game/gunluk.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bank/soru.h"

namespace gunluk {

namespace {

// Fixed seeds: changing one changes every player's puzzles, so they never change.
constexpr uint64_t kGunKaristirma = 0x44616C79476E6C6Bull;
constexpr uint64_t kYedekKaristirma = 0x5965646B4C697374ull;

// The rows whose original word has L letters, in a fixed shuffle of its own seed. Kept per
// thread until the bank changes: each question of a daily asks for it, and a server replaying
// dailies asks for it thousands of times a second.
const std::vector<int32_t>& Karistir(int32_t L, uint64_t tohum) {
  struct Onbellek {
    uint64_t surum = 0, tohum = 0;
    std::vector<int32_t> satirlar;
  };
  // One place per length and shuffle, so a reference handed out stays good while another
  // shuffle is asked for.
  thread_local std::array<std::array<Onbellek, 2>, 64> onbellek;
  // No answer has that many letters.
  static const std::vector<int32_t> kYok;
  if (L < 0 || L >= static_cast<int32_t>(onbellek.size())) return kYok;
  Onbellek& o = onbellek[static_cast<size_t>(L)][tohum == kGunKaristirma ? 0 : 1];
  if (o.surum == Soru::Surum() && o.tohum == tohum) return o.satirlar;
  o = {Soru::Surum(), tohum, {}};
  std::vector<int32_t>& satirlar = o.satirlar;
  const auto n = static_cast<int32_t>(Soru::SatirSayisi());
  for (int32_t k = 0; k < n; ++k)
    if (static_cast<int32_t>(Soru::OrijinalKelime(k).size()) == L) satirlar.push_back(k);
  platform::Random zar(tohum ^ (static_cast<uint64_t>(L) * 0x9E3779B97F4A7C15ull));
  for (int32_t i = static_cast<int32_t>(satirlar.size()) - 1; i > 0; --i)
    std::swap(satirlar[static_cast<size_t>(i)], satirlar[static_cast<size_t>(zar.Range(0, i + 1))]);
  return satirlar;
}

int32_t Sira(int32_t no, int32_t n) {
  return static_cast<int32_t>((static_cast<int64_t>(no) - 1) % n);
}

}  // namespace

int64_t GunSayisi(const platform::LocalDate& t) {
  // Howard Hinnant's days_from_civil.
  const int64_t y = static_cast<int64_t>(t.year) - (t.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t m = t.month;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

platform::LocalDate BulmacaGunu(int32_t no) {
  // Howard Hinnant's civil_from_days.
  const int64_t z = GunSayisi(kIlkGun) + std::max<int64_t>(no, 1) - 1 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(d), static_cast<int>(m), static_cast<int>(yoe + era * 400 + (m <= 2))};
}

int32_t BulmacaNo(const platform::LocalDate& tarih) {
  const int64_t fark = GunSayisi(tarih) - GunSayisi(kIlkGun);
  if (fark < 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(fark + 1, INT32_MAX));
}

int32_t DonguUzunlugu(int32_t L) {
  return static_cast<int32_t>(Karistir(L, kGunKaristirma).size());
}

int32_t GununSatiri(int32_t no, int32_t L) {
  const std::vector<int32_t>& gunler = Karistir(L, kGunKaristirma);
  if (gunler.empty()) return -1;
  return gunler[static_cast<size_t>(Sira(no, static_cast<int32_t>(gunler.size())))];
}

int32_t YedekSatir(int32_t no, int32_t L, int32_t j) {
  const std::vector<int32_t>& gunler = Karistir(L, kGunKaristirma);
  const auto n = static_cast<int32_t>(gunler.size());
  if (n == 0) return -1;
  const int32_t bugun = Sira(no, n);
  // A row is asked on day position i of the cycle; one asked fewer than n/2 days ago does not
  // come back for more than another n/2 days.
  std::vector<int32_t> gunu(static_cast<size_t>(Soru::SatirSayisi()), -1);
  for (int32_t i = 0; i < n; ++i) gunu[static_cast<size_t>(gunler[static_cast<size_t>(i)])] = i;
  const std::vector<int32_t> yedek = Karistir(L, kYedekKaristirma);
  std::vector<int32_t> adaylar;
  for (int32_t a = 0; a < n; ++a) {
    const int32_t k = yedek[static_cast<size_t>((bugun + a) % n)];
    const int32_t yas = (bugun - gunu[static_cast<size_t>(k)] + n) % n;
    if (yas >= 1 && yas <= (n - 1) / 2) adaylar.push_back(k);
  }
  if (adaylar.empty()) return gunler[static_cast<size_t>(bugun)];
  return adaylar[static_cast<size_t>(j) % adaylar.size()];
}

uint64_t Tohum(int32_t no) {
  return 0x4775AA1Cull ^ (static_cast<uint64_t>(static_cast<uint32_t>(no)) * 0xD1B54A32D192ED03ull);
}

std::u16string IsaretKutulari(const std::string& isaretler, size_t adet) {
  std::u16string out;
  for (size_t i = 0; i < std::max(adet, isaretler.size()); ++i) {
    const char c = i < isaretler.size() ? isaretler[i] : '-';
    switch (static_cast<Isaret>(c)) {
      case Isaret::Dogru:
        out += u"\U0001F7E9";
        break;
      case Isaret::Yardimli:
        out += u"\U0001F7E8";
        break;
      case Isaret::Yanlis:
        out += u"\U0001F7E5";
        break;
      case Isaret::Pas:
        out += u"\u2B1B";
        break;
      default:
        out += u"\u2B1C";
        break;
    }
  }
  return out;
}

const IsaretGorunumu& Gorunum(char isaret) {
  static constexpr platform::Color kKoyu{0.12f, 0.11f, 0.17f, 1}, kBeyaz{1, 1, 1, 1},
      kAcik{0.70f, 0.75f, 0.90f, 1};
  // Signs in white on green and red, as the game's buttons of those colours have their words
  // (the high-contrast palette darkens both under white), dark on honey.
  static const IsaretGorunumu dogru{{0.20f, 0.74f, 0.45f, 1}, {0.20f, 0.74f, 0.45f, 1}, u"✓",
                                    kBeyaz, u"doğru"},
      yardimli{{1.0f, 0.77f, 0.22f, 1}, {1.0f, 0.77f, 0.22f, 1}, u"?", kKoyu, u"yardımla"},
      yanlis{{0.91f, 0.31f, 0.35f, 1}, {0.91f, 0.31f, 0.35f, 1}, u"✕", kBeyaz, u"yanlış"},
      pas{{0.05f, 0.06f, 0.10f, 1}, kAcik, u"»", kBeyaz, u"pas"},
      yok{{0.85f, 0.87f, 0.93f, 1}, {0.85f, 0.87f, 0.93f, 1}, u"", kKoyu, u""};
  switch (static_cast<Isaret>(isaret)) {
    case Isaret::Dogru:
      return dogru;
    case Isaret::Yardimli:
      return yardimli;
    case Isaret::Yanlis:
      return yanlis;
    case Isaret::Pas:
      return pas;
    default:
      return yok;
  }
}

std::u16string IsaretAciklamasi() {
  std::u16string out;
  for (Isaret i : {Isaret::Dogru, Isaret::Yardimli, Isaret::Yanlis, Isaret::Pas}) {
    const IsaretGorunumu& g = Gorunum(static_cast<char>(i));
    out += (out.empty() ? u"" : u"  ·  ") + std::u16string(g.isaret) + u" " + g.ad;
  }
  return out;
}

char EmojidenIsaret(char32_t c) {
  switch (c) {
    case U'\U0001F7E9':
      return static_cast<char>(Isaret::Dogru);
    case U'\U0001F7E8':
      return static_cast<char>(Isaret::Yardimli);
    case U'\U0001F7E5':
      return static_cast<char>(Isaret::Yanlis);
    case U'\u2B1B':
      return static_cast<char>(Isaret::Pas);
    case U'\u2B1C':
      return static_cast<char>(Isaret::Yok);
    default:
      return 0;
  }
}

}  // namespace gunluk
