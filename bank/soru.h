// Soru holds the question bank: rows of answer word and clue, built once per process at first
// use and kept until the process ends. A drawn row's word is blanked to "*" for the rest of the
// run; the original words stay available so a draw can always fall back on them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Soru {
 public:
  using Satir = std::array<std::u16string, 2>;  // 0: answer word, 1: clue

  static std::vector<Satir>& bank();
  // Number of rows, the table's cells divided by two.
  static int64_t SatirSayisi() { return static_cast<int64_t>(bank().size() * 2) / 2; }
  // The word of row k as the program was built with it (or as a test table gave it).
  static const std::u16string& OrijinalKelime(int32_t k);

  // The rows of the table the first dailies were published with: their words (each row's
  // length) never change, and a word replaced in place since is kept for those puzzles.
  static constexpr int32_t kYayimlananSatir = 2661;
  // The word and clue row k had when it was published (for a test table: what it holds).
  static const std::u16string& YayimlananKelime(int32_t k);
  static const std::u16string& YayimlananIpucu(int32_t k);
  // The compound answers with the word each starts with.
  static const std::vector<std::array<std::u16string, 2>>& Bilesikler();
  // The bank's version (eight hex digits) that a daily's submission names: it changes with
  // any word of the table, any kept published word and any compound.
  static const char* BankaSurumu();

  // Before the first tick: the number of questions goes to the log.
  void Start();

  // Tests: replace the bank with a small table (with the published words of rows replaced in
  // place since), or restore the built-in one as a new process.
  static void TestTablosu(std::vector<Satir> rows,
                          std::vector<std::pair<int32_t, Satir>> yayimlanan = {});
  static void Yenile();
  // Changes whenever the thread's table is built again or replaced, so that what is worked
  // out from the original words can be kept until then.
  static uint64_t Surum();
};
