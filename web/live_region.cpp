#include "web/live_region.h"

#include <cmath>

#include "board/ayarlar.h"
#include "engine/text.h"
#include "game/oyun.h"

namespace web {

namespace {

using platform::Decimal;

int Letters() { return static_cast<int>(Oyun::fHarfSay); }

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

// Whole seconds the needle has left: it loses its length over the word's letters plus 30 s,
// and runs out 2 units below zero.
int NeedleSeconds() {
  const float perSecond = Oyun::ibreBoyu / static_cast<float>(Letters() + 30);
  if (perSecond <= 0) return 0;
  return std::max(0, static_cast<int>(std::ceil((Oyun::ibreSay + 2) / perSecond)));
}

bool Slot(const Oyun& oyun, int i, const platform::Color& c) {
  const platform::GameObject* s = oyun.goCevap[static_cast<size_t>(i)];
  return s && s->image && renk::Eslesir(s->image->color, c);
}

std::u16string Score() { return u"Puan: " + Decimal(Oyun::iPuan); }

std::u16string Cell(const Oyun& oyun, int i) {
  const platform::GameObject* c = oyun.goPetek[static_cast<size_t>(i)];
  if (!c || !c->ActiveInHierarchy()) return u"";
  const platform::Label* l = const_cast<platform::GameObject*>(c)->FindLabel();
  return l ? l->text : u"";
}

bool Eliminated(const Oyun& oyun, int i) {
  const platform::GameObject* c = oyun.goPetek[static_cast<size_t>(i)];
  return c && c->image && renk::Eslesir(c->image->color, renk::kElenmis);
}

bool OnBoard(int32_t d) { return d >= 9 && d <= 16; }

}  // namespace

std::u16string LiveRegion::Board(const Oyun& oyun) {
  if (!OnBoard(Oyun::oyunDurumu)) return u"Petek şu an görünmüyor";
  std::u16string open, gone;
  for (int i = 0; i < 18; ++i) {
    const std::u16string letter = Cell(oyun, i);
    if (letter.empty()) continue;
    std::u16string& to = Eliminated(oyun, i) ? gone : open;
    to += (to.empty() ? u"" : u" ") + letter;
  }
  std::u16string out = u"Petek: " + (open.empty() ? u"boş" : open);
  if (!gone.empty()) out += u". Elenen: " + gone;
  return out;
}

std::u16string LiveRegion::Clue() {
  if (!OnBoard(Oyun::oyunDurumu) || Oyun::sKelime.empty()) return u"Şu an soru yok";
  std::u16string out = Decimal(static_cast<int32_t>(Oyun::sKelime.size())) + u" harf. İpucu: " +
                       Oyun::sAciklama;
  const std::u16string typed = Typed();
  if (typed.find_first_not_of(u'_') != std::u16string::npos) out += u". Yazılan: " + typed;
  return out;
}

std::u16string LiveRegion::Untypable(platform::Engine& engine, const Oyun& oyun, char16_t letter) {
  const int32_t d = Oyun::oyunDurumu;
  if (d < 10 || d > 15 || engine.overlays().Blocking()) return u"";
  const char16_t wanted = platform::TurkishUpper(letter);
  bool shown = false;
  for (int i = 0; i < 18; ++i) {
    const std::u16string cell = Cell(oyun, i);
    if (cell.size() != 1 || platform::TurkishUpper(cell[0]) != wanted) continue;
    shown = true;
    const platform::GameObject* c = oyun.goPetek[static_cast<size_t>(i)];
    if (c->button && c->button->interactable) return u"";
  }
  const std::u16string name(1, wanted);
  if (!shown) return name + u" petekte yok";
  // Before DUR no cell takes a letter; after it, every cell of this letter is used or gone.
  return d == 10 ? name + u": önce DUR, Enter" : name + u": petekte kalmadı";
}

void LiveRegion::Switches(platform::Engine& engine, const Oyun& oyun,
                          std::vector<std::u16string>& out) {
  const Ayarlar* ayar = Ayarlar::Bul(engine);
  const int now[5] = {oyun.sesKapaliMi ? 0 : 1, oyun.muzikKapaliMi ? 0 : 1,
                      ayar && ayar->yuksekKontrast ? 1 : 0, ayar && ayar->hareketiAzalt ? 1 : 0,
                      ayar ? ayar->yaziBoyu : 0};
  static constexpr const char16_t* kNames[4] = {u"Ses", u"Müzik", u"Yüksek kontrast",
                                                u"Hareketi azalt"};
  for (int i = 0; i < 5; ++i) {
    if (switches_[i] >= 0 && switches_[i] != now[i]) {
      // The text size says its step as its caption does ("Yazı boyu: büyük").
      if (i == 4)
        out.push_back(ayar && ayar->boyYazi ? ayar->boyYazi->text : u"");
      else
        out.push_back(std::u16string(kNames[i]) + (now[i] ? u" açık" : u" kapalı"));
    }
    switches_[i] = now[i];
  }
}

std::vector<std::u16string> LiveRegion::Look(platform::Engine& engine, const Oyun& oyun,
                                             bool covered) {
  std::vector<std::u16string> out;
  // The switches sit on the panels too, so they are said over them.
  Switches(engine, oyun, out);
  // What is behind a panel or a notice waits until it has gone: the state is looked at again
  // then, and every change since is said.
  if (covered) return out;
  const int32_t d = Oyun::oyunDurumu;
  const bool entered = d != state_;
  const int32_t was = state_;
  state_ = d;
  if (entered && d == 1) out.push_back(u"Ana menü");
  // A new game from the menu or from the game-over panel counts its questions from one.
  if (entered && (d == 2 || d == 22)) {
    answered_ = 0, saidQuestion_ = 0, saidWord_.clear();
    yardim_ = Oyun::iYardim, degistir_ = Oyun::iDegistir;
  }
  if (d >= 10 && d <= 15 && Oyun::iDegistir < degistir_ && degistir_ >= 0)
    out.push_back(u"Değiştir jokeri: yeni soru. " + Decimal(Oyun::iDegistir) +
                  u" değiştir jokeri kaldı");
  if (d >= 9 && d <= 16) degistir_ = Oyun::iDegistir;
  // A swapped word stands in for its question; only a word that reached its result counts. A
  // pass on the very frame a question came still says that question before its result.
  const int question = answered_ + 1;
  if (((d >= 10 && d <= 15) || (entered && d == 16)) &&
      (question != saidQuestion_ || Oyun::sKelime != saidWord_)) {
    saidQuestion_ = question;
    saidWord_ = Oyun::sKelime;
    const bool fast = Oyun::harfArti == 1.0f;
    out.push_back(u"Soru " + Decimal(question) + u"/" + Decimal(fast ? 7 : 14) + u", " +
                  Decimal(static_cast<int32_t>(Oyun::sKelime.size())) + u" harf. İpucu: " +
                  Oyun::sAciklama);
    lastSecond_ = -1;
    lastNeedle_ = -1;
    hinted_ = 0;
    typed_.clear();
    yardim_ = Oyun::iYardim;
  }
  if (d >= 10 && d <= 15) {
    // A letter hint: a right slot that no cell filled.
    for (int i = 0; i < Letters() && i < 10; ++i) {
      const bool hint = Slot(oyun, i, renk::kYesil) && Oyun::iCevapVerenPetek[static_cast<size_t>(i)] < 0;
      if (!hint || (hinted_ >> i & 1u)) continue;
      hinted_ |= 1u << i;
      out.push_back(u"İpucu: " + Decimal(i + 1) + u". harf " + Oyun::sCevap[static_cast<size_t>(i)] +
                    u". Kelime " + Decimal(Oyun::iKelimePuan) + u" puan");
      typed_ = Typed();
    }
    if (Oyun::iYardim < yardim_) {
      int gone = 0;
      for (int i = 0; i < 18; ++i) gone += Eliminated(oyun, i) ? 1 : 0;
      out.push_back(u"Yardım: " + Decimal(gone) + u" harf elendi. " + Decimal(Oyun::iYardim) +
                    u" yardım jokeri kaldı");
    }
    yardim_ = Oyun::iYardim;
  }
  if (d == 10) {
    // The clock runs only while the player thinks.
    const int second = static_cast<int>(std::ceil(std::max(0.0f, Oyun::fSure)));
    if (lastSecond_ >= 0 && second != lastSecond_ && second > 0 &&
        (second <= 10 || second % 30 == 0))
      out.push_back(second <= 10 ? Decimal(second) + u" saniye" : u"Kalan süre " + Clock(second));
    lastSecond_ = second;
  }
  if (d >= 11 && d <= 13) {
    const int needle = NeedleSeconds();
    if (lastNeedle_ < 0) {
      needleHalf_ = needle / 2;
      out.push_back(u"Süre durdu, cevap süren " + Decimal(needle) + u" saniye");
    } else {
      for (int mark : {needleHalf_, 10, 5})
        if (lastNeedle_ > mark && needle <= mark && needle > 0) {
          out.push_back(u"Cevap süresi " + Decimal(needle) + u" saniye");
          break;
        }
    }
    lastNeedle_ = needle;
  }
  if (d == 12 || d == 13) {
    const std::u16string typed = Typed();
    if (typed != typed_ && typed.find_first_not_of(u'_') != std::u16string::npos)
      out.push_back(u"Yazılan: " + typed);
    typed_ = typed;
  }
  if (entered && d == 15) {
    // A wrong check: how many slots were wrong, and the right letters that stay.
    int wrong = 0, right = 0;
    std::u16string kept;
    for (int i = 0; i < Letters() && i < 10; ++i) {
      const bool green = Slot(oyun, i, renk::kYesil);
      wrong += Slot(oyun, i, renk::kKirmizi) ? 1 : 0;
      right += green ? 1 : 0;
      kept += green ? Oyun::sCevap[static_cast<size_t>(i)] : u"_";
    }
    out.push_back(u"Yanlış: " + Decimal(wrong) + u" harf yanlış, " + Decimal(right) +
                  u" doğru. Kalan: " + kept);
    typed_ = kept;
  }
  if (entered && d == 16) {
    ++answered_;
    lastNeedle_ = 0;
    const int32_t p = Oyun::iKelimePuan;
    const std::u16string answer = u"Cevap: " + Oyun::sKelime + u". " + Score();
    if (p > 0)
      out.push_back(u"Doğru, " + Decimal(p) + u" puan. " + Score());
    else if (p < 0)
      out.push_back((Oyun::ibreSay <= -2 ? u"Cevap süresi doldu: " : u"Pas: ") + Decimal(-p) +
                    u" puan kaybettin. " + answer);
    else
      out.push_back(u"Puan yok. " + answer);
  }
  // The clock ran out while the player thought: the word had no result of its own.
  if (entered && d == 20 && was == 10 && Oyun::fSure <= 0)
    out.push_back(u"Süre bitti. Cevap: " + Oyun::sKelime);
  if (entered && d == 21) {
    std::u16string text = u"Oyun bitti. Puan: " + Decimal(Oyun::iPuan) + u".";
    platform::GameObject* kupa = engine.Find("goKupa");
    if (kupa && kupa->ActiveInHierarchy()) text += u" Yeni rekor!";
    // The result row, mark by mark, in words: its squares differ by colour and shape only.
    const size_t count = Oyun::gunlukMu || Oyun::harfArti == 1.0f ? 7 : 14;
    std::u16string row;
    for (size_t i = 0; i < count; ++i) {
      const char m = i < Oyun::isaretler.size() ? Oyun::isaretler[i] : '-';
      row += (row.empty() ? u" Sonuçlar: " : u", ") +
             std::u16string(m == 'D'   ? u"doğru"
                            : m == 'Y' ? u"yardımla doğru"
                            : m == 'K' ? u"yanlış"
                            : m == 'P' ? u"pas"
                                       : u"yok");
    }
    out.push_back(text + row + u".");
  }
  return out;
}

}  // namespace web
