// Daily reminders: reschedules the series of local notifications once per calendar day.
#pragma once

class HatirlatMesaj {
 public:
  void Start() {}
};
