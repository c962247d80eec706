/*
 * Gives each thread its own changeable copy of the compiled-in question table and answers lookups
 * by row number. The first accessor call on a thread builds the copy, and later calls share it.
 * Callers may change rows through bank(), so the starting words sit in a parallel vector under the
 * same index. Replacing the table also raises a per-thread counter, which tells holders of derived
 * data to recompute.
 */
#include "bank/soru.h"

#include <algorithm>
#include <memory>

#include "bank/sorular_tablosu.h"
#include "engine/engine.h"
#include "engine/text.h"

namespace {

struct Tablo {
  std::vector<Soru::Satir> rows;
  std::vector<std::u16string> original;
  // Row -> the word and clue it was published with, where an in-place edit changed the word.
  std::vector<std::pair<int32_t, Soru::Satir>> yayimlanan;
  std::vector<std::array<std::u16string, 2>> bilesikler;
  const char* surum = kBankaSurumu;
};

Tablo Kur() {
  Tablo t;
  // The generated array ends in a filler entry with row -1 that the count leaves out.
  for (int32_t i = 0; i < kEskiSatirSayisi; ++i)
    t.yayimlanan.push_back({kEskiSatirlar[i].satir,
                            {std::u16string(kEskiSatirlar[i].kelime), kEskiSatirlar[i].ipucu}});
  // Yayimlanan searches by bisection, so the entries must be in row order.
  std::sort(t.yayimlanan.begin(), t.yayimlanan.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int32_t i = 0; i < kBilesikSayisi; ++i)
    t.bilesikler.push_back({std::u16string(kBilesikler[i].kelime), kBilesikler[i].ilk});
  t.rows.reserve(kSoruSayisi);
  t.original.reserve(kSoruSayisi);
  for (int32_t i = 0; i < kSoruSayisi; ++i) {
    t.rows.push_back({std::u16string(kSorular[i].kelime), std::u16string(kSorular[i].ipucu)});
    t.original.emplace_back(kSorular[i].kelime);
  }
  return t;
}

// The lazy first build leaves this at 1; only TestTablosu and Yenile raise it.
thread_local uint64_t g_surum = 1;

std::unique_ptr<Tablo>& Aktif() {
  // Per thread, because a drawn row is blanked in the table: games on other threads keep theirs.
  static thread_local std::unique_ptr<Tablo> t;
  if (!t) t = std::make_unique<Tablo>(Kur());
  return t;
}

}  // namespace

std::vector<Soru::Satir>& Soru::bank() {
  return Aktif()->rows;
}

const std::u16string& Soru::OrijinalKelime(int32_t k) {
  // A negative k converts to a huge index, so at() throws for it as for one past the end.
  return Aktif()->original.at(k);
}

namespace {

const Soru::Satir* Yayimlanan(int32_t k) {
  const auto& y = Aktif()->yayimlanan;
  auto it = std::lower_bound(y.begin(), y.end(), k,
                             [](const auto& e, int32_t satir) { return e.first < satir; });
  // With entries for rows 3 and 9, k = 5 lands on 9, so the row must be compared before use.
  return it != y.end() && it->first == k ? &it->second : nullptr;
}

}  // namespace

const std::u16string& Soru::YayimlananKelime(int32_t k) {
  const Satir* s = Yayimlanan(k);
  return s ? (*s)[0] : OrijinalKelime(k);
}

const std::u16string& Soru::YayimlananIpucu(int32_t k) {
  const Satir* s = Yayimlanan(k);
  return s ? (*s)[1] : bank().at(k)[1];
}

const std::vector<std::array<std::u16string, 2>>& Soru::Bilesikler() {
  return Aktif()->bilesikler;
}

const char* Soru::BankaSurumu() {
  return Aktif()->surum;
}

void Soru::Start() {
  platform::Engine::Current().LogInfo(u"soru sayısı : " + platform::Decimal(SatirSayisi()));
}

void Soru::TestTablosu(std::vector<Satir> rows, std::vector<std::pair<int32_t, Satir>> yayimlanan) {
  auto t = std::make_unique<Tablo>();
  t->surum = "test";
  std::sort(yayimlanan.begin(), yayimlanan.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  t->yayimlanan = std::move(yayimlanan);
  t->bilesikler = Aktif()->bilesikler;
  // The words are copied before rows is moved from on the next line.
  for (auto& r : rows) t->original.push_back(r[0]);
  t->rows = std::move(rows);
  // This frees the old table, so references obtained from it earlier on this thread dangle.
  Aktif() = std::move(t);
  ++g_surum;
}

void Soru::Yenile() {
  Aktif() = std::make_unique<Tablo>(Kur());
  ++g_surum;
}

uint64_t Soru::Surum() {
  return g_surum;
}
