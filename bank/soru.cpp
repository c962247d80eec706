/*
 * Each thread lazily copies the built-in questions into a table of its own, whose rows callers may
 * change through bank(). A parallel list keeps the untouched words under the same indexes, and
 * replacing the table bumps a per-thread counter.
 */
#include "bank/soru.h"

#include <memory>

#include "bank/sorular_tablosu.h"
#include "engine/engine.h"
#include "engine/text.h"

namespace {

struct Tablo {
  std::vector<Soru::Satir> rows;
  std::vector<std::u16string> original;
};

Tablo Kur() {
  Tablo t;
  t.rows.reserve(kSoruSayisi);
  t.original.reserve(kSoruSayisi);
  for (int32_t i = 0; i < kSoruSayisi; ++i) {
    t.rows.push_back({std::u16string(kSorular[i].kelime), std::u16string(kSorular[i].ipucu)});
    t.original.emplace_back(kSorular[i].kelime);
  }
  return t;
}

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

// A negative or too large k makes at() throw std::out_of_range. The reference dies when this
// thread's table is replaced.
const std::u16string& Soru::OrijinalKelime(int32_t k) {
  return Aktif()->original.at(k);
}

void Soru::Start() {
  platform::Engine::Current().LogInfo(u"soru sayısı : " + platform::Decimal(SatirSayisi()));
}

void Soru::TestTablosu(std::vector<Satir> rows) {
  auto t = std::make_unique<Tablo>();
  // Words are copied first, because the move below empties rows.
  for (auto& r : rows) t->original.push_back(r[0]);
  t->rows = std::move(rows);
  Aktif() = std::move(t);
  ++g_surum;
}

void Soru::Yenile() {
  // References from bank() dangle after this.
  Aktif() = std::make_unique<Tablo>(Kur());
  ++g_surum;
}

uint64_t Soru::Surum() {
  return g_surum;
}
