/*
 * Builds the stored key for a word length: 4 gives cikan4.
 */
#include "game/kayit.h"

namespace kayit {

std::string GecmisAnahtari(int32_t harfSayisi) {
  return "cikan" + std::to_string(harfSayisi);
}

}  // namespace kayit
