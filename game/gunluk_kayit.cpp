#include "game/gunluk_kayit.h"

#include <array>

namespace gunluk {

namespace {
constexpr std::array<std::string_view, 9> kAdlar{"harfal", "yardim", "degistir", "pas",  "dur",
                                                 "sil",    "menu",   "hucre",    "cevap"};
}  // namespace

std::string_view DugmeAdi(Dugme d) {
  return kAdlar[static_cast<size_t>(d)];
}

bool DugmeBul(std::string_view ad, Dugme& out) {
  for (size_t i = 0; i < kAdlar.size(); ++i)
    if (kAdlar[i] == ad) {
      out = static_cast<Dugme>(i);
      return true;
    }
  return false;
}

void Kayit::Baslat(int32_t bulmacaNo) {
  durum_ = Durum::Bekliyor;
  no_ = bulmacaNo;
  tik_ = 0;
  basislar_.clear();
}

void Kayit::Tik(int32_t oyunDurumu) {
  if (durum_ == Durum::Sayiyor) {
    ++tik_;
  } else if (durum_ == Durum::Bekliyor && oyunDurumu == 10) {
    // The screen has slid in: what happens from here on is the same for every player.
    durum_ = Durum::Sayiyor;
    tik_ = 0;
  }
}

void Kayit::Bas(Dugme d, int32_t sira) {
  if (durum_ != Durum::Sayiyor) return;
  // A log no replay would take is kept one press over its bound, so it is refused as too long.
  if (basislar_.size() >= kEnCok) return;
  basislar_.push_back({tik_, d, static_cast<int8_t>(sira)});
}

void Kayit::Kapat() {
  if (durum_ == Durum::Bekliyor || durum_ == Durum::Sayiyor) durum_ = Durum::Bitti;
}

std::string Kayit::Json() const {
  std::string j = "{\"puzzle\":" + std::to_string(no_) + ",\"presses\":[";
  for (size_t i = 0; i < basislar_.size(); ++i) {
    const Basis& b = basislar_[i];
    if (i) j += ',';
    j += '[' + std::to_string(b.tik) + ",\"";
    j += DugmeAdi(b.dugme);
    j += '"';
    if (b.dugme == Dugme::Hucre || b.dugme == Dugme::Cevap) j += ',' + std::to_string(b.sira);
    j += ']';
  }
  return j + "]}";
}

}  // namespace gunluk
