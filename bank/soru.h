// Soru holds the question bank: rows of answer word and clue, built once per process at first
// use and kept until the process ends. A drawn row's word is blanked to "*" for the rest of the
// run; the original words stay available so a draw can always fall back on them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Soru {
 public:
  using Satir = std::array<std::u16string, 2>;  // 0: answer word, 1: clue

  static std::vector<Satir>& bank();
  // Number of rows, the table's cells divided by two.
  static int64_t SatirSayisi() { return static_cast<int64_t>(bank().size() * 2) / 2; }
  // The word of row k as the program was built with it (or as a test table gave it).
  static const std::u16string& OrijinalKelime(int32_t k);

  // Before the first tick: the number of questions goes to the log.
  void Start();

  // Tests: replace the bank with a small table, or restore the built-in one as a new process.
  static void TestTablosu(std::vector<Satir> rows);
  static void Yenile();
  // Changes whenever the thread's table is built again or replaced, so that what is worked
  // out from the original words can be kept until then.
  static uint64_t Surum();
};
