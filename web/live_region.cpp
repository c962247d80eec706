#include "web/live_region.h"

#include <cmath>

#include "engine/text.h"
#include "game/oyun.h"

namespace web {

namespace {

using platform::Decimal;

// The slots of the word as far as they are filled, "_" for an empty one: "AS__".
std::u16string Typed() {
  std::u16string out;
  const size_t n = Oyun::sKelime.size();
  for (size_t i = 0; i < n && i < Oyun::sCevap.size(); ++i) {
    const std::u16string& s = Oyun::sCevap[i];
    out += s.empty() || s == u" " ? u"_" : s;
  }
  return out;
}

std::u16string Clock(int seconds) {
  std::u16string s = Decimal(seconds / 60) + u":";
  if (seconds % 60 < 10) s += u"0";
  return s + Decimal(seconds % 60);
}

}  // namespace

std::vector<std::u16string> LiveRegion::Look(platform::Engine& engine) {
  std::vector<std::u16string> out;
  const int32_t d = Oyun::oyunDurumu;
  const bool entered = d != state_;
  const int32_t was = state_;
  state_ = d;
  // A new game from the menu or from the game-over panel counts its questions from one.
  if (entered && (d == 2 || d == 22)) answered_ = 0, saidQuestion_ = 0, saidWord_.clear();
  // A swapped word stands in for its question; only a word that reached its result counts.
  const int question = answered_ + 1;
  if (d >= 10 && d <= 15 && (question != saidQuestion_ || Oyun::sKelime != saidWord_)) {
    saidQuestion_ = question;
    saidWord_ = Oyun::sKelime;
    const bool fast = Oyun::harfArti == 1.0f;
    out.push_back(u"Soru " + Decimal(question) + u"/" + Decimal(fast ? 7 : 14) + u", " +
                  Decimal(static_cast<int32_t>(Oyun::sKelime.size())) + u" harf. İpucu: " +
                  Oyun::sAciklama);
    lastSecond_ = -1;
    typed_.clear();
  }
  if (d == 10) {
    // The clock runs only while the player thinks.
    const int second = static_cast<int>(std::ceil(std::max(0.0f, Oyun::fSure)));
    if (lastSecond_ >= 0 && second != lastSecond_ && second > 0 &&
        (second <= 10 || second % 30 == 0))
      out.push_back(second <= 10 ? Decimal(second) + u" saniye" : u"Kalan süre " + Clock(second));
    lastSecond_ = second;
  }
  if (d == 12 || d == 13) {
    const std::u16string typed = Typed();
    if (typed != typed_ && typed.find_first_not_of(u'_') != std::u16string::npos)
      out.push_back(u"Yazılan: " + typed);
    typed_ = typed;
  }
  if (entered && d == 16) {
    ++answered_;
    if (Oyun::iKelimePuan > 0)
      out.push_back(u"Doğru, " + Decimal(Oyun::iKelimePuan) + u" puan");
    else
      out.push_back(u"Puan yok. Cevap: " + Oyun::sKelime);
  }
  // The clock ran out while the player thought: the word had no result of its own.
  if (entered && d == 20 && was == 10 && Oyun::fSure <= 0)
    out.push_back(u"Süre bitti. Cevap: " + Oyun::sKelime);
  if (entered && d == 21) {
    std::u16string text = u"Oyun bitti. Puan: " + Decimal(Oyun::iPuan) + u".";
    platform::GameObject* kupa = engine.Find("goKupa");
    if (kupa && kupa->ActiveInHierarchy()) text += u" Yeni rekor!";
    out.push_back(text);
  }
  return out;
}

}  // namespace web
