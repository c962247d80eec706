// The game's state as one line of JSON: what the driver's `dump` step prints, and what the
// browser build's test hook answers, so both are read by the same tools.
#pragma once
#include <string>

namespace platform {
class Engine;
class PreferenceStore;
}  // namespace platform
class Oyun;

std::string DurumJson(platform::Engine& engine, Oyun& oyun, platform::PreferenceStore& store);

// The daily's own state: what the puzzle's number and the presses decide, without what the
// device, the store or the time spent on the menu bring (records, stocks, production, the
// switches). Two plays of one log give the same text; a replay compares with it.
std::string GunlukDurumJson(Oyun& oyun);
