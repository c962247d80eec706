// The 32-bit arithmetic done on stored values. A damaged or edited file can hold any integer, so
// these wrap as two's complement; the sanitizer build traps if any of them overflows in C++.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/kayit.h"

using namespace kayit;

namespace {

// The reference: the exact result reduced modulo 2^32 into the signed range.
int32_t Wrap(int64_t exact) {
  uint64_t low = static_cast<uint64_t>(exact) & 0xFFFFFFFFull;
  return low >= 0x80000000ull ? static_cast<int32_t>(static_cast<int64_t>(low) - 0x100000000ll)
                              : static_cast<int32_t>(low);
}

constexpr int32_t kValues[] = {
    0,       1,       -1,       2,         1453,          2000,      9800,
    1477965, 1477966, -1477966, INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1};

}  // namespace

TEST(KayitAritmetikTest, ScaledAndCheckCopiesWrapLikeTheSavedFormat) {
  for (int32_t v : kValues) {
    EXPECT_EQ(Olcekle(v), Wrap(int64_t{v} * M)) << v;  // × M
    EXPECT_EQ(Carp32(v, 1000), Wrap(int64_t{v} * 1000)) << v;
    EXPECT_EQ(Topla32(v, 1), Wrap(int64_t{v} + 1)) << v;
    EXPECT_EQ(Topla32(v, 2), Wrap(int64_t{v} + 2)) << v;
    EXPECT_EQ(Cikar32(v, 1), Wrap(int64_t{v} - 1)) << v;
    EXPECT_EQ(OlcekCoz(v), static_cast<int32_t>(int64_t{v} / M)) << v;  // truncating
    for (int32_t w : kValues) {
      EXPECT_EQ(Carp32(v, w), Wrap(int64_t{v} * w)) << v << " * " << w;
      EXPECT_EQ(Topla32(v, w), Wrap(int64_t{v} + w)) << v << " + " << w;
    }
  }
}

TEST(KayitAritmetikTest, EveryValueTheGameStoresFitsAndComesBack) {
  // The largest of each kind: a record score, a record time, the production counter, a stock.
  for (int32_t v : {9800, 300, 2400, 99, 1477965}) {
    EXPECT_EQ(int64_t{Olcekle(v)}, int64_t{v} * M) << v;
    EXPECT_EQ(OlcekCoz(Olcekle(v)), v);
  }
  EXPECT_GT(int64_t{1477966} * M, int64_t{INT32_MAX});  // the first stock that would not fit
  // An absent scaled key defaults to M and decodes to 1.
  EXPECT_EQ(OlcekCoz(M), 1);
}

TEST(KayitAritmetikTest, HistoryKeysNameEveryLength) {
  EXPECT_EQ(GecmisAnahtari(4), "cikan4");
  EXPECT_EQ(GecmisAnahtari(10), "cikan10");
}
