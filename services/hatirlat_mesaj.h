// Daily reminders: the first start of each calendar day replaces the pending series of local
// notifications with a fresh one, the first due a day later and the last twenty days later.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/engine.h"

class HatirlatMesaj {
 public:
  // Hours after scheduling: 1, 3, 5, 8, 11, 14, 17 and 20 days.
  static constexpr std::array<int32_t, 8> kGecikmeSaatleri{24, 72, 120, 192, 264, 336, 408, 480};

  void Start();  // before the first tick

  // "dd / MM / yyyy"; the stored date is only ever compared with this same form.
  static std::u16string TarihMetni(const platform::LocalDate& tarih);
};
