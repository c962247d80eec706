/*
 * Adds up each mode's games and the daily streak, and turns them into one versioned text and back.
 * Ekle takes a finished game and GunBasladi a daily that has just started, so the streak moves
 * before the score does. Yaz joins the fields with bars and commas; Oku splits them with Bol and
 * checks each number's range with Sayi. Both must keep the same field order and counts, or stored
 * texts stop being readable.
 */
#include "game/istatistik.h"

#include <algorithm>
#include <vector>

#include "engine/text.h"

namespace istatistik {

void Mod::Ekle(int32_t puan, int32_t dogruSayisi) {
  // The first score is taken as it is, since a negative one would lose to the initial 0; this
  // needs `oyun` before it is raised.
  enIyi = oyun == 0 ? puan : std::max(enIyi, puan);
  ++oyun;
  toplam += puan;
  dogru += dogruSayisi;
}

int64_t Mod::Ortalama() const {
  if (oyun <= 0) return 0;
  // Rounded half away from zero: scores can be below zero.
  const int64_t yarim = oyun / 2;
  // Division drops the fraction, so the sign is taken out first: a total of -7 over 2 games gives
  // -4, as 7 gives 4.
  return toplam >= 0 ? (toplam + yarim) / oyun : -((-toplam + yarim) / oyun);
}

void Istatistik::GunBasladi(int32_t no) {
  seri = (sonGun > 0 && no == sonGun + 1) ? seri + 1 : 1;
  enIyiSeri = std::max(enIyiSeri, seri);
  sonGun = no;
}

int32_t Istatistik::GuncelSeri(int32_t bugun) const {
  // A difference of 1 means yesterday; a clock set back makes it negative, which keeps the streak
  // too.
  if (sonGun <= 0) return 0;
  // Today not played yet still keeps yesterday's streak alive.
  return bugun - sonGun <= 1 ? seri : 0;
}

namespace {

// Version 1: "1|normal|hizli|gunluk|seri,enIyiSeri,sonGun|d0,...,d7", each mode
// "oyun,enIyi,toplam,dogru".
void Mod16(std::u16string& out, const Mod& m) {
  out += platform::Decimal(m.oyun) + u"," + platform::Decimal(int64_t{m.enIyi}) + u"," +
         platform::Decimal(m.toplam) + u"," + platform::Decimal(m.dogru);
}

// Empty pieces are kept, so callers can check the exact field count. The pieces are views into
// `s`, which must outlive them.
std::vector<std::u16string_view> Bol(std::u16string_view s, char16_t ayrac) {
  std::vector<std::u16string_view> out;
  size_t bas = 0;
  for (;;) {
    size_t i = s.find(ayrac, bas);
    out.push_back(s.substr(bas, i == std::u16string_view::npos ? i : i - bas));
    if (i == std::u16string_view::npos) return out;
    bas = i + 1;
  }
}

bool Sayi(std::u16string_view s, int64_t enAz, int64_t enCok, int64_t& out) {
  if (s.empty() || s.size() > 19) return false;
  size_t i = 0;
  bool eksi = s[0] == u'-';
  if (eksi) ++i;
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    // Leaves room for the multiplication by ten and a last digit of 9.
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (s[i] - u'0');
  }
  if (eksi) v = -v;
  if (v < enAz || v > enCok) return false;
  out = v;
  return true;
}

bool ModOku(std::u16string_view s, Mod& m) {
  auto p = Bol(s, u',');
  int64_t o, b, t, d;
  // Counts and totals are held to half the 64-bit range, leaving room for later games to be added.
  if (p.size() != 4 || !Sayi(p[0], 0, INT64_MAX / 2, o) || !Sayi(p[1], INT32_MIN, INT32_MAX, b) ||
      !Sayi(p[2], INT64_MIN / 2, INT64_MAX / 2, t) || !Sayi(p[3], 0, INT64_MAX / 2, d))
    return false;
  m = {o, static_cast<int32_t>(b), t, d};
  return true;
}

}  // namespace

std::u16string Istatistik::Yaz() const {
  std::u16string out = u"1|";
  Mod16(out, normal);
  out += u"|";
  Mod16(out, hizli);
  out += u"|";
  Mod16(out, gunluk);
  out += u"|" + platform::Decimal(int64_t{seri}) + u"," + platform::Decimal(int64_t{enIyiSeri}) +
         u"," + platform::Decimal(int64_t{sonGun}) + u"|";
  for (size_t i = 0; i < dagilim.size(); ++i)
    out += (i ? u"," : u"") + platform::Decimal(dagilim[i]);
  return out;
}

bool Istatistik::Oku(std::u16string_view metin, Istatistik& out) {
  auto p = Bol(metin, u'|');
  if (p.size() != 6 || p[0] != u"1") return false;
  Istatistik s;
  if (!ModOku(p[1], s.normal) || !ModOku(p[2], s.hizli) || !ModOku(p[3], s.gunluk)) return false;
  auto g = Bol(p[4], u',');
  int64_t a, b, c;
  if (g.size() != 3 || !Sayi(g[0], 0, INT32_MAX, a) || !Sayi(g[1], 0, INT32_MAX, b) ||
      !Sayi(g[2], 0, INT32_MAX, c))
    return false;
  s.seri = static_cast<int32_t>(a);
  s.enIyiSeri = static_cast<int32_t>(b);
  s.sonGun = static_cast<int32_t>(c);
  auto d = Bol(p[5], u',');
  if (d.size() != s.dagilim.size()) return false;
  for (size_t i = 0; i < d.size(); ++i)
    if (!Sayi(d[i], 0, INT64_MAX / 2, s.dagilim[i])) return false;
  out = s;
  return true;
}

}  // namespace istatistik
