#include "game/gunluk.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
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
  // The table as it was published: later rows belong to the new schedule alone, and a row
  // replaced in place keeps its length, so this list is the same whatever the bank gains.
  const auto n =
      static_cast<int32_t>(std::min<int64_t>(Soru::SatirSayisi(), Soru::kYayimlananSatir));
  for (int32_t k = 0; k < n; ++k)
    if (static_cast<int32_t>(Soru::YayimlananKelime(k).size()) == L) satirlar.push_back(k);
  platform::Random zar(tohum ^ (static_cast<uint64_t>(L) * 0x9E3779B97F4A7C15ull));
  for (int32_t i = static_cast<int32_t>(satirlar.size()) - 1; i > 0; --i)
    std::swap(satirlar[static_cast<size_t>(i)], satirlar[static_cast<size_t>(zar.Range(0, i + 1))]);
  return satirlar;
}

int32_t Sira(int32_t no, int32_t n) {
  return static_cast<int32_t>((static_cast<int64_t>(no) - 1) % n);
}

// ---- the published rule, for the puzzles before the switch --------------------------------

int32_t EskiGununSatiri(int32_t no, int32_t L) {
  const std::vector<int32_t>& gunler = Karistir(L, kGunKaristirma);
  if (gunler.empty()) return -1;
  return gunler[static_cast<size_t>(Sira(no, static_cast<int32_t>(gunler.size())))];
}

int32_t EskiYedekSatir(int32_t no, int32_t L, int32_t j) {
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

// ---- the schedule from the switch on --------------------------------------------------------

// Like the published rule, this one never changes once its first puzzle is out: the bank's
// version follows the words, not this code, so a new rule needs a switch of its own.
constexpr uint64_t kYeniKaristirma = 0x59696C4B6172736Bull;

struct Cizelge {
  std::vector<int32_t> gunler;    // day kGecisNo + i asks gunler[i % size]
  std::vector<int32_t> yedekler;  // never a day's word: the swaps
};

struct Plan {
  uint64_t surum = 0;
  std::array<Cizelge, kSonUzunluk + 1> uzunluk;
};

// Families: a word and the same word with -lık, -cı, -lı, -sız or -cılık in any of their forms,
// a verb and its own -ma/-me noun, and the compounds on one first word (with that word).
const char16_t* const kEkler[] = {
    u"LIK",   u"LİK",   u"LUK",   u"LÜK",   u"CI",    u"Cİ",    u"CU",    u"CÜ",   u"ÇI",  u"Çİ",
    u"ÇU",    u"ÇÜ",    u"LI",    u"Lİ",    u"LU",    u"LÜ",    u"SIZ",   u"SİZ",  u"SUZ", u"SÜZ",
    u"CILIK", u"CİLİK", u"CULUK", u"CÜLÜK", u"ÇILIK", u"ÇİLİK", u"ÇULUK", u"ÇÜLÜK"};

// The place of a word in a sorted list, -1 when it is not there.
int32_t Yeri(const std::vector<std::u16string>& kelimeler, const std::u16string& w) {
  auto it = std::lower_bound(kelimeler.begin(), kelimeler.end(), w);
  return it != kelimeler.end() && *it == w ? static_cast<int32_t>(it - kelimeler.begin()) : -1;
}

std::vector<int32_t> Aileler(const std::vector<std::u16string>& kelimeler) {
  std::vector<int32_t> ust(kelimeler.size());
  for (size_t i = 0; i < ust.size(); ++i) ust[i] = static_cast<int32_t>(i);
  auto bul = [&](int32_t i) {
    while (ust[static_cast<size_t>(i)] != i)
      i = ust[static_cast<size_t>(i)] = ust[static_cast<size_t>(ust[static_cast<size_t>(i)])];
    return i;
  };
  auto sira = [&](const std::u16string& w) { return Yeri(kelimeler, w); };
  auto birlestir = [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0) return;
    a = bul(a);
    b = bul(b);
    if (a != b) ust[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
  };
  for (size_t i = 0; i < kelimeler.size(); ++i) {
    const std::u16string& y = kelimeler[i];
    const auto yi = static_cast<int32_t>(i);
    for (const char16_t* e : kEkler) {
      const std::u16string ek(e);
      if (y.size() > ek.size() && y.ends_with(ek))
        birlestir(yi, sira(y.substr(0, y.size() - ek.size())));
    }
    if (y.size() > 3 && (y.ends_with(u"MAK") || y.ends_with(u"MEK")))
      birlestir(yi, sira(y.substr(0, y.size() - 1)));
  }
  std::vector<std::pair<std::u16string, int32_t>> ilkler;
  for (const auto& b : Soru::Bilesikler()) {
    const int32_t k = sira(b[0]);
    if (k < 0) continue;
    birlestir(k, sira(b[1]));
    ilkler.push_back({b[1], k});
  }
  std::sort(ilkler.begin(), ilkler.end());
  for (size_t i = 1; i < ilkler.size(); ++i)
    if (ilkler[i].first == ilkler[i - 1].first) birlestir(ilkler[i].second, ilkler[i - 1].second);
  std::vector<int32_t> aile(kelimeler.size());
  for (size_t i = 0; i < aile.size(); ++i) aile[i] = bul(static_cast<int32_t>(i));
  return aile;
}

Plan Kur() {
  Plan plan;
  plan.surum = Soru::Surum();
  // Every answer of the schedule's rows once, by its first row, in the order of the words.
  std::vector<std::u16string> kelimeler;
  std::vector<int32_t> satiri;
  {
    std::vector<std::pair<std::u16string, int32_t>> hepsi;
    const auto n = static_cast<int32_t>(std::min<int64_t>(Soru::SatirSayisi(), kCizelgeSatiri));
    for (int32_t k = 0; k < n; ++k) {
      const auto L = static_cast<int32_t>(Soru::OrijinalKelime(k).size());
      if (L >= kIlkUzunluk && L <= kSonUzunluk) hepsi.push_back({Soru::OrijinalKelime(k), k});
    }
    std::sort(hepsi.begin(), hepsi.end());
    for (auto& [w, k] : hepsi)
      if (kelimeler.empty() || kelimeler.back() != w) {
        kelimeler.push_back(w);
        satiri.push_back(k);
      }
  }
  const std::vector<int32_t> aile = Aileler(kelimeler);
  auto sira = [&](const std::u16string& w) { return Yeri(kelimeler, w); };
  // The year before the switch under the published rule: each word's last day, and each
  // family's.
  std::vector<int32_t> sonGun(kelimeler.size(), 0), aileSonGun(kelimeler.size(), 0);
  for (int32_t no = std::max(1, kGecisNo - kTekrarAraligi); no < kGecisNo; ++no)
    for (int32_t L = kIlkUzunluk; L <= kSonUzunluk; ++L) {
      const int32_t k = EskiGununSatiri(no, L);
      const int32_t i = k < 0 ? -1 : sira(Soru::YayimlananKelime(k));
      if (i < 0) continue;
      sonGun[static_cast<size_t>(i)] = no;
      aileSonGun[static_cast<size_t>(aile[static_cast<size_t>(i)])] = no;
    }
  // Per length: the answers in the order of their rows (so a word replaced in place moves
  // nothing else), a fixed shuffle, then ordered by their last day in the year before the
  // switch, those not asked in it last.
  std::array<std::vector<int32_t>, kSonUzunluk + 1> kuyruk;
  std::array<int32_t, kSonUzunluk + 1> donem{};
  for (int32_t L = kIlkUzunluk; L <= kSonUzunluk; ++L) {
    std::vector<int32_t>& q = kuyruk[static_cast<size_t>(L)];
    for (size_t i = 0; i < kelimeler.size(); ++i)
      if (static_cast<int32_t>(kelimeler[i].size()) == L) q.push_back(static_cast<int32_t>(i));
    std::sort(q.begin(), q.end(), [&](int32_t a, int32_t b) {
      return satiri[static_cast<size_t>(a)] < satiri[static_cast<size_t>(b)];
    });
    platform::Random zar(kYeniKaristirma ^ (static_cast<uint64_t>(L) * 0x9E3779B97F4A7C15ull));
    for (int32_t i = static_cast<int32_t>(q.size()) - 1; i > 0; --i)
      std::swap(q[static_cast<size_t>(i)], q[static_cast<size_t>(zar.Range(0, i + 1))]);
    auto anahtar = [&](int32_t i) {
      const int32_t g = sonGun[static_cast<size_t>(i)];
      return g == 0 ? INT32_MAX : g;
    };
    std::stable_sort(q.begin(), q.end(),
                     [&](int32_t a, int32_t b) { return anahtar(a) < anahtar(b); });
  }
  // One period for every length, a year and a day and half the words the shortest list has
  // beyond that: the spare half lets a word whose family is close on its day wait a few days
  // while another takes its place, and the rest are the swaps. One period, so that the days of
  // two lengths keep their distance from one period to the next.
  int32_t enAz = INT32_MAX;
  for (int32_t L = kIlkUzunluk; L <= kSonUzunluk; ++L)
    enAz = std::min(enAz, static_cast<int32_t>(kuyruk[static_cast<size_t>(L)].size()));
  const int32_t ortak = kTekrarAraligi + 1 + std::max(0, enAz - (kTekrarAraligi + 1)) / 2;
  for (int32_t L = kIlkUzunluk; L <= kSonUzunluk; ++L) {
    std::vector<int32_t>& q = kuyruk[static_cast<size_t>(L)];
    const auto m = static_cast<int32_t>(q.size());
    donem[static_cast<size_t>(L)] = std::min(m, ortak);
    // The swaps: the words not asked in the year before the switch (the list's end), and if
    // those are too few, the ones asked longest ago (its start).
    Cizelge& c = plan.uzunluk[static_cast<size_t>(L)];
    const int32_t yedek = m - donem[static_cast<size_t>(L)];
    const auto sorulmamis = static_cast<int32_t>(std::count_if(
        q.begin(), q.end(), [&](int32_t i) { return sonGun[static_cast<size_t>(i)] == 0; }));
    const int32_t bastan = std::max(0, yedek - sorulmamis);
    for (int32_t i = 0; i < bastan; ++i)
      c.yedekler.push_back(satiri[static_cast<size_t>(q[static_cast<size_t>(i)])]);
    for (int32_t i = m - (yedek - bastan); i < m; ++i)
      c.yedekler.push_back(satiri[static_cast<size_t>(q[static_cast<size_t>(i)])]);
    q.erase(q.end() - (yedek - bastan), q.end());
    q.erase(q.begin(), q.begin() + bastan);
  }
  // Day by day, every length: the first word of the queue whose last day is more than a year
  // back and no word of whose family is a day's word within kAileAraligi days, counted round
  // the period (the period repeats) and back into the year before the switch.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> aileGunleri(
      kelimeler.size());  // (day, period)
  // Whether a word of family `a` on day `gun` would be within kAileAraligi days of one of its
  // family's days; the days at `atla` do not count (a word about to leave it).
  auto yakin = [&](int32_t a, int32_t gun, int32_t P, int32_t atla) {
    if (gun < kAileAraligi && aileSonGun[static_cast<size_t>(a)] > 0 &&
        kGecisNo + gun - aileSonGun[static_cast<size_t>(a)] <= kAileAraligi)
      return true;
    for (auto [g, p] : aileGunleri[static_cast<size_t>(a)]) {
      if (g == atla) continue;
      const int32_t d = std::abs(gun - g) % std::min(P, p);
      if (std::min(d, std::min(P, p) - d) <= kAileAraligi) return true;
    }
    return false;
  };
  auto hazir = [&](int32_t i, int32_t gun) {
    const int32_t son = sonGun[static_cast<size_t>(i)];
    return son == 0 || kGecisNo + gun - son > kTekrarAraligi;
  };
  std::array<std::vector<int32_t>, kSonUzunluk + 1> yerlesen;  // the word of each day so far
  const int32_t enUzun = *std::max_element(donem.begin(), donem.end());
  for (int32_t gun = 0; gun < enUzun; ++gun)
    for (int32_t L = kIlkUzunluk; L <= kSonUzunluk; ++L) {
      std::vector<int32_t>& q = kuyruk[static_cast<size_t>(L)];
      std::vector<int32_t>& y = yerlesen[static_cast<size_t>(L)];
      const int32_t P = donem[static_cast<size_t>(L)];
      if (gun >= P || q.empty()) continue;
      auto aileOf = [&](int32_t i) { return aile[static_cast<size_t>(i)]; };
      auto secilen = q.end();
      for (auto it = q.begin(); it != q.end() && secilen == q.end(); ++it)
        if (hazir(*it, gun) && !yakin(aileOf(*it), gun, P, -1)) secilen = it;
      if (secilen == q.end()) {
        // No word left fits today (near the period's end few are left): one that may stand
        // today takes an earlier day of its length where it fits, and that day's word, which
        // fits today, moves here.
        for (auto it = q.begin(); it != q.end() && secilen == q.end(); ++it) {
          if (!hazir(*it, gun)) continue;
          for (int32_t j = gun - 1; j >= 0 && secilen == q.end(); --j) {
            const int32_t w = y[static_cast<size_t>(j)];
            const bool ayniAile = aileOf(w) == aileOf(*it);
            const int32_t d = std::min(gun - j, P - (gun - j));
            if (!hazir(*it, j) || (ayniAile && d <= kAileAraligi) ||
                yakin(aileOf(*it), j, P, ayniAile ? -1 : j) || yakin(aileOf(w), gun, P, j))
              continue;
            for (auto& e : aileGunleri[static_cast<size_t>(aileOf(w))])
              if (e.first == j) {
                e.first = gun;
                break;
              }
            aileGunleri[static_cast<size_t>(aileOf(*it))].push_back({j, P});
            y[static_cast<size_t>(j)] = *it;
            plan.uzunluk[static_cast<size_t>(L)].gunler[static_cast<size_t>(j)] =
                satiri[static_cast<size_t>(*it)];
            *it = w;  // the moved word takes the queue's place and today
            secilen = it;
          }
        }
        if (secilen != q.end()) {
          // Today's entry of the moved word's family was already written above.
          const int32_t i = *secilen;
          q.erase(secilen);
          y.push_back(i);
          plan.uzunluk[static_cast<size_t>(L)].gunler.push_back(satiri[static_cast<size_t>(i)]);
          continue;
        }
      }
      for (auto it = q.begin(); it != q.end() && secilen == q.end(); ++it)
        if (hazir(*it, gun)) secilen = it;
      if (secilen == q.end()) secilen = q.begin();
      const int32_t i = *secilen;
      q.erase(secilen);
      y.push_back(i);
      aileGunleri[static_cast<size_t>(aileOf(i))].push_back({gun, P});
      plan.uzunluk[static_cast<size_t>(L)].gunler.push_back(satiri[static_cast<size_t>(i)]);
    }
  return plan;
}

// Worked out once per thread and bank: about 2 ms of work over the table.
const Cizelge* Yeni(int32_t L) {
  if (L < kIlkUzunluk || L > kSonUzunluk) return nullptr;
  thread_local Plan plan;
  if (plan.surum != Soru::Surum()) plan = Kur();
  const Cizelge& c = plan.uzunluk[static_cast<size_t>(L)];
  return c.gunler.empty() ? nullptr : &c;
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
  const Cizelge* c = Yeni(L);
  return c ? static_cast<int32_t>(c->gunler.size()) : 0;
}

int32_t GununSatiri(int32_t no, int32_t L) {
  if (no < kGecisNo) return EskiGununSatiri(no, L);
  const Cizelge* c = Yeni(L);
  if (!c) return -1;
  return c->gunler[static_cast<size_t>(no - kGecisNo) % c->gunler.size()];
}

int32_t YedekSatir(int32_t no, int32_t L, int32_t j) {
  if (no < kGecisNo) return EskiYedekSatir(no, L, j);
  const Cizelge* c = Yeni(L);
  if (!c) return -1;
  const auto gun = static_cast<size_t>(no - kGecisNo) + static_cast<size_t>(std::max(j, 0));
  if (!c->yedekler.empty()) return c->yedekler[gun % c->yedekler.size()];
  // A bank with no more words than a year's days has no word to spare: the day half a
  // period away.
  return c->gunler[(gun + c->gunler.size() / 2) % c->gunler.size()];
}

const std::u16string& GunlukKelime(int32_t no, int32_t satir) {
  return no < kGecisNo ? Soru::YayimlananKelime(satir) : Soru::OrijinalKelime(satir);
}

const std::u16string& GunlukIpucu(int32_t no, int32_t satir) {
  return no < kGecisNo ? Soru::YayimlananIpucu(satir)
                       : Soru::bank().at(static_cast<size_t>(satir))[1];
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
      kAcik{0.70f, 0.75f, 0.90f, 1}, kYesilYazi{0.0f, 0.20f, 0.08f, 1},
      kKirmiziYazi{0.20f, 0.0f, 0.03f, 1};
  // Signs dark on green, red and honey, as the game's buttons of those colours have their words
  // (white read at 2.4:1 and 3.7:1; the high-contrast palette turns them white on its darker
  // green and red), white on the dark pass.
  // Every mark has a light edge: the high-contrast palette's green and red stand at 2.7:1
  // against its black panel, and to a deuteranope right and wrong are one khaki; the edge keeps
  // each mark at 3:1 or more against the panel in both palettes, and the sign tells them apart.
  static const IsaretGorunumu dogru{{0.20f, 0.74f, 0.45f, 1}, kAcik, u"✓", kYesilYazi, u"doğru"},
      yardimli{{1.0f, 0.77f, 0.22f, 1}, kAcik, u"?", kKoyu, u"yardımla"},
      yanlis{{0.91f, 0.31f, 0.35f, 1}, kAcik, u"✕", kKirmiziYazi, u"yanlış"},
      pas{{0.05f, 0.06f, 0.10f, 1}, kAcik, u"»", kBeyaz, u"pas"},
      yok{{0.85f, 0.87f, 0.93f, 1}, kAcik, u"", kKoyu, u""};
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
