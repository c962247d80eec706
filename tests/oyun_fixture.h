// A game in the headless engine, driven through the driver's steps: the same button path a tap
// takes. Each fixture is a fresh process as far as the game's class-wide state goes.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "bank/soru.h"
#include "game/oyun.h"
#include "headless/driver.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/text.h"

class OyunTest : public ::testing::Test {
 protected:
  OyunTest() : driver(out, err) { driver.device().logToStderr = false; }

  // Runs steps; fails the test when one cannot run.
  void Run(std::initializer_list<std::string> steps) {
    for (const std::string& s : steps) ASSERT_TRUE(driver.Step(s, ++line)) << s << "\n" << err.str();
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

  std::ostringstream out, err;
  Driver driver;
  int line = 0;
};

inline std::string U8(const std::u16string& s) { return platform::ToUtf8(s); }
