// Saved data: the stored keys, their encodings and defaults, in one place.
//
// Integers that a curious player might edit are stored multiplied by M, and the record scores
// again beside a check copy. M = 1453 keeps every product inside 32 bits with room to spare:
// the best possible score is 9800 (two words of each length 4..10 at 100 points a letter),
// 9800 x 1453 = 14,239,400; a production counter of 2400 s gives 3,487,200; even a help stock
// pushed to a million by repeated support answers stays below the largest value that fits,
// (2^31 - 1) / 1453 = 1,477,965.
// Stored values can still be anything (an edited or damaged file), so the arithmetic on them
// wraps as 32-bit two's complement, as the saved format describes, never overflowing in C++.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kayit {

inline constexpr int32_t M = 1453;

// Integer keys.
inline constexpr const char* kRekorNormal = "RkN";
inline constexpr const char* kRekorNormalKontrol = "ssa";
inline constexpr const char* kRekorSureNormal = "SrN";
inline constexpr const char* kRekorHizli = "RkH";
inline constexpr const char* kRekorHizliKontrol = "ssb";
inline constexpr const char* kRekorSureHizli = "SrH";
inline constexpr const char* kYardim = "yarS";
inline constexpr const char* kYardimUret = "fYU";
inline constexpr const char* kDegistir = "degS";
inline constexpr const char* kSesKapali = "sss";
inline constexpr const char* kMuzikKapali = "ssm";
inline constexpr const char* kDestek = "destek";
inline constexpr const char* kReklamSayac = "kogad";
// The last puzzle number with a scored daily; never lowered, so a clock set back gives no
// second try.
inline constexpr const char* kGunlukSon = "gSon";
// Text keys.
// The scored daily's result: "number|score|seconds left|marks|1 when finished".
inline constexpr const char* kGunlukSonuc = "gSonuc";
// The statistics (game/istatistik.h), one key so that a game's update is one write.
inline constexpr const char* kIstatistik = "istat";
// A statistics text no game wrote, kept aside when the next game writes new figures.
inline constexpr const char* kIstatistikBozuk = "istatBozuk";
inline constexpr const char* kHatirlatmaTarihi = "kobmsjtrh";
inline constexpr const char16_t* kHatirlatmaTarihiVarsayilan = u"boş";
inline constexpr const char16_t* kGecmisVarsayilan = u"*10000";
// "cikan" followed by the word length 4..10.
std::string GecmisAnahtari(int32_t harfSayisi);
// The longest history a draw leaves: 42 entries of 6 characters.
inline constexpr size_t kGecmisEnUzun = 252;

// Starting records, used when nothing valid is stored.
inline constexpr int32_t kBaslangicRekorNormal = 2000;
inline constexpr int32_t kBaslangicRekorSureNormal = 120;
inline constexpr int32_t kBaslangicRekorHizli = 1000;
inline constexpr int32_t kBaslangicRekorSureHizli = 60;

// Seconds left that a game can leave: a record time outside them was never made by a game.
constexpr bool OyunSuresiMi(int32_t saniye) {
  return saniye >= 0 && saniye <= 600;
}

// 32-bit two's complement arithmetic, as the stored format wraps.
constexpr int32_t Carp32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t Topla32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Cikar32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t Olcekle(int32_t value) {
  return Carp32(value, M);
}
constexpr int32_t OlcekCoz(int32_t stored) {
  return stored / M;
}  // M > 1: never overflows

}  // namespace kayit
