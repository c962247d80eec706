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
