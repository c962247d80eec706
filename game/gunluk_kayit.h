// The daily's press log: every press the game acted on, with its tick, so that a try can be
// played again from the puzzle's number and these alone (a board checks a score that way).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gunluk {

// The controls a daily is played with. Switches (sound, music) are not among them: they
// change nothing a replay could see.
enum class Dugme : uint8_t { HarfAl, Yardim, Degistir, Pas, Dur, Sil, Menu, Hucre, Cevap };
// The log's name of a control ("harfal", "hucre", ...), and back.
std::string_view DugmeAdi(Dugme d);
bool DugmeBul(std::string_view ad, Dugme& out);

struct Basis {
  int32_t tik;  // ticks of the first question and after, before the press
  Dugme dugme;
  int8_t sira;  // the cell (0..17) or slot (0..9); -1 for the other controls
  bool operator==(const Basis&) const = default;
};

class Kayit {
 public:
  // One past what a replay accepts: a longer try is refused as such, never cut short.
  static constexpr size_t kEnCok = 4001;

  // A daily's start press: a new log, which counts from the first question on.
  void Baslat(int32_t bulmacaNo);
  // After each of the game's ticks, with the state it left.
  void Tik(int32_t oyunDurumu);
  // A press the game acted on, at the tick it came in.
  void Bas(Dugme d, int32_t sira = -1);
  // The try's end: no press is added after it.
  void Kapat();

  bool Bos() const { return durum_ == Durum::Bos; }
  // Tick 0 has come: the first question is on and its presses count.
  bool Sayiyor() const { return durum_ == Durum::Sayiyor; }
  bool Bitti() const { return durum_ == Durum::Bitti; }
  int32_t BulmacaNo() const { return no_; }
  int32_t Tikler() const { return tik_; }
  const std::vector<Basis>& Basislar() const { return basislar_; }
  // {"puzzle":N,"presses":[[tick,"name"],[tick,"hucre",i],...]}
  std::string Json() const;

 private:
  enum class Durum : uint8_t { Bos, Bekliyor, Sayiyor, Bitti };
  Durum durum_ = Durum::Bos;
  int32_t no_ = 0;
  int32_t tik_ = 0;
  std::vector<Basis> basislar_;
};

}  // namespace gunluk
