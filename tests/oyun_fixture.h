// A game in the headless engine, driven through the driver's steps: the same button path a tap
// takes. Each fixture is a fresh process as far as the game's class-wide state goes.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bank/soru.h"
#include "driver/driver.h"
#include "engine/input.h"
#include "engine/text.h"
#include "game/oyun.h"
#include "platform/prefs.h"

inline std::string U8(const std::u16string& s) {
  return platform::ToUtf8(s);
}

inline std::vector<Soru::Satir> KucukBanka();

class OyunTest : public ::testing::Test {
 protected:
  OyunTest() : driver(out, err) { driver.device().logToStderr = false; }

  // Runs steps; fails the test when one cannot run.
  void Run(std::initializer_list<std::string> steps) {
    for (const std::string& s : steps)
      ASSERT_TRUE(driver.Step(s, ++line)) << s << "\n" << err.str();
  }
  void Ticks(int n) { Run({"tick " + std::to_string(n)}); }
  Oyun& oyun() { return *driver.sahne().oyun; }
  platform::Engine& engine() { return driver.engine(); }
  platform::PreferenceStore& prefs() { return engine().prefs(); }
  platform::GameObject& obj(const std::string& path) {
    platform::GameObject* o = driver.engine().Find(path);
    if (!o) o = platform::FindByPath(driver.engine().Root(), path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  std::u16string label(const std::string& path) {
    auto& o = obj(path);
    if (o.label) return o.label->text;
    if (o.textMesh) return o.textMesh->text;
    return u"<no text>";
  }
  bool logged(const std::string& needle) {
    for (auto& [level, text] : driver.device().logLines)
      if (text.find(needle) != std::string::npos) return true;
    return false;
  }

  // Ticks until the condition holds; false after `limit` ticks.
  template <class F>
  bool TickUntil(F cond, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (cond()) return true;
      driver.engine().StepHeadless();
      if (driver.afterTick) driver.afterTick();
    }
    return cond();
  }
  bool UntilState(int state, int limit = 20000) {
    return TickUntil([state] { return Oyun::oyunDurumu == state; }, limit);
  }
  // Seconds of ticks until the state is reached; -1 when it is not within `limit` ticks.
  double SecondsUntilState(int state, int limit = 20000) {
    int ticks = 0;
    if (!TickUntil([&] { return Oyun::oyunDurumu == state || (++ticks, false); }, limit)) return -1;
    return ticks * 0.02;
  }
  // From a fresh start to thinking on the first question.
  void StartGame(bool fast = false) {
    Run({"start", fast ? "press @HizliOyunaBasla" : "press @OyunaBasla"});
    ASSERT_TRUE(UntilState(10));
  }
  // Stop, wait for answering, then tap the answer's letters one per tick.
  void StopAndType(const std::u16string& word) {
    Run({"press @DurButon"});
    ASSERT_TRUE(UntilState(12));
    for (char16_t c : word) Run({"letter " + U8(std::u16string(1, c)), "tick 1"});
  }
  platform::Color colour(const std::string& path) { return obj(path).image->color; }
  // Another run of the app, offline on the small bank, for cases that each need a new game.
  std::unique_ptr<Driver> OfflineRun() {
    auto d = std::make_unique<Driver>(out, err);
    d->device().logToStderr = false;
    d->device().online = false;
    Soru::TestTablosu(KucukBanka());
    return d;
  }

  std::ostringstream out, err;
  Driver driver;
  int line = 0;
};

// A small bank of the real one's shape: four words of every length 4..10, DAVUL first (the
// default history entry names row 0).
inline std::vector<Soru::Satir> KucukBanka() {
  const char16_t* words[] = {
      u"DAVUL",      u"BANK",       u"KALE",       u"ELMA",      u"MASA",      u"KİTAP",
      u"ARMUT",      u"ÇORBA",      u"KAPLAN",     u"BALKON",    u"ZEYTİN",    u"YILDIZ",
      u"PENCERE",    u"KARINCA",    u"HASTANE",    u"DOMATES",   u"TAHSİLAT",  u"HIÇKIRIK",
      u"TAMTAKIR",   u"PORTAKAL",   u"BUZDOLABI",  u"KÜTÜPHANE", u"GÖKKUŞAĞI", u"PAZARTESİ",
      u"DERTLENMEK", u"BİLGİSAYAR", u"KAPLUMBAĞA", u"ANAHTARLIK"};
  std::vector<Soru::Satir> rows;
  for (const char16_t* w : words) rows.push_back({w, u"ipucu " + std::u16string(w).substr(0, 2)});
  return rows;
}

inline std::u16string Gecmis(std::initializer_list<int> rows) {
  std::u16string s;
  for (int r : rows) s += u"*" + platform::Decimal(10000 + r);
  return s;
}
