// What the replay tests share: a driver session, a daily played by the driver's scripted
// player with its log and its state at rest, and logs as their presses, to forge from.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "game/oyun.h"
#include "json_reader.h"

namespace fs = std::filesystem;

namespace replay_test {

struct Oturum {
  std::ostringstream out, err;
  Driver d{out, err};
  int line = 0;

  Oturum() { d.device().logToStderr = false; }
  bool Step(const std::string& s) { return d.Step(s, ++line); }
  // The steps' output from here on, one line each.
  std::vector<std::string> Lines(std::initializer_list<std::string> steps) {
    out.str("");
    for (const std::string& s : steps) EXPECT_TRUE(Step(s)) << s << "\n" << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// The result panel in (or the menu back) and the board's refresh run out.
inline bool Dinlenmede() {
  return ((Oyun::oyunDurumu == 21 && Oyun::bekleSay == 0) || Oyun::oyunDurumu == 1) &&
         Oyun::petekGuncelleSay <= 0;
}

inline std::string Dosya(const std::string& ad) {
  return (fs::temp_directory_path() / ("dorvanti_replay_" + std::to_string(::getpid()) + "_" + ad))
      .string();
}

inline std::string Oku(const std::string& yol) {
  std::ifstream f(yol, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline Json Coz(const std::string& text) {
  auto j = JsonReader(text).Read();
  EXPECT_TRUE(j.has_value()) << text.substr(0, 300);
  return j.value_or(Json{});
}

struct Kayitli {
  std::string log, state;
  Json play;  // the play step's line
};

// A daily played by a scripted player, with its log and its state at rest.
inline Kayitli Oyna(const std::string& oyuncu, std::initializer_list<std::string> once) {
  Oturum o;
  for (const std::string& s : once) EXPECT_TRUE(o.Step(s)) << s << o.err.str();
  Kayitli k;
  auto lines = o.Lines({"start", "play " + oyuncu + " daily 1"});
  EXPECT_EQ(lines.size(), 1u);
  if (!lines.empty()) k.play = Coz(lines[0]);
  for (int i = 0; i < 5000 && !Dinlenmede(); ++i) o.d.engine().StepHeadless();
  const std::string yol = Dosya("log.json");
  EXPECT_TRUE(o.Step("daily-log " + yol)) << o.err.str();
  k.log = Oku(yol);
  fs::remove(yol);
  EXPECT_EQ(k.log.back(), '\n');
  k.log.pop_back();
  k.state = o.Lines({"daily-state"}).at(0);
  return k;
}

// Where two states part, with a little of each around it.
inline std::string Fark(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t from = i > 80 ? i - 80 : 0;
  return "at byte " + std::to_string(i) + ":\n  " + a.substr(from, 160) + "\n  " +
         b.substr(from, 160);
}

// A log as its presses, to forge from.
struct Basis {
  int64_t tick;
  std::string ad;
  int64_t sira = -1;
};

inline std::vector<Basis> Basislar(const std::string& log) {
  std::vector<Basis> out;
  Json j = Coz(log);
  for (const Json& p : j.Get("presses")->items)
    out.push_back({static_cast<int64_t>(p.items[0].number), p.items[1].text,
                   p.items.size() > 2 ? static_cast<int64_t>(p.items[2].number) : -1});
  return out;
}

inline std::string Yaz(int64_t puzzle, const std::vector<Basis>& b) {
  std::string j = "{\"puzzle\":" + std::to_string(puzzle) + ",\"presses\":[";
  for (size_t i = 0; i < b.size(); ++i) {
    j += (i ? ",[" : "[") + std::to_string(b[i].tick) + ",\"" + b[i].ad + "\"";
    if (b[i].sira >= 0) j += "," + std::to_string(b[i].sira);
    j += "]";
  }
  return j + "]}";
}

}  // namespace replay_test
