// What the tests of saved data under real faults share: a temporary folder that can hold small
// file systems of its own (to fill or make read-only), the player's file, a game run in this
// process, and files made with the sqlite3 library alone.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "engine/text.h"
#include "game/istatistik.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "json_reader.h"
#include "local/desktop_services.h"
#include "local/prefs_sqlite.h"
#include "platform/notifications.h"

namespace fs = std::filesystem;
using kayit::M;
using platform::SqlitePreferenceStore;

namespace prefs_fault {

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void Sql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// A file made with the sqlite3 library alone, as another program or an older game would.
inline void MakeFile(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Sql(db, sql);
  sqlite3_close(db);
}

inline int Pragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  int v = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    v = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return v;
}

// A game run in this process, driven by script lines, logging into `log`.
struct GameRun {
  std::ostringstream out, err;
  Driver driver{out, err};
  GameRun() { driver.device().logToStderr = false; }
  bool Steps(const std::vector<std::string>& lines) {
    for (auto& l : lines)
      if (!driver.Step(l, ++line)) return false;
    return true;
  }
  int Count(const std::string& needle) const {
    int n = 0;
    for (auto& [level, text] : const_cast<Driver&>(driver).device().logLines)
      n += text.find(needle) != std::string::npos;
    return n;
  }
  SqlitePreferenceStore& store() {
    return dynamic_cast<SqlitePreferenceStore&>(driver.engine().prefs());
  }
  int line = 0;
};

class FaultTest : public ::testing::Test {
 public:
  FaultTest() {
    std::string pattern = (fs::temp_directory_path() / "dorvanti-faults-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    path = dir + "/prefs.sqlite";
  }
  ~FaultTest() override {
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  // A small file system of its own at `at`, so that it can be filled or made read-only.
  bool Mount(const std::string& at, const char* size) {
    fs::create_directories(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
      return false;
    mounts.push_back(at);
    return true;
  }
  // Fills the file system holding `at` to the last byte.
  static void Fill(const std::string& at) {
    std::FILE* f = std::fopen((at + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
    for (int i = 0; i < 64; ++i) {  // the last partial blocks
      std::FILE* g = std::fopen((at + "/filler" + std::to_string(i)).c_str(), "wb");
      if (!g) break;
      bool wrote = std::fwrite(block.data(), 1, 1, g) == 1 && std::fflush(g) == 0;
      std::fclose(g);
      if (!wrote) break;
    }
  }
  static void Unfill(const std::string& at) {
    for (auto& e : fs::directory_iterator(at))
      if (e.path().filename().string().rfind("filler", 0) == 0) fs::remove(e.path());
  }
  std::vector<std::string> Aside(const std::string& in) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(in))
      if (e.path().filename().string().find(".damaged-") != std::string::npos)
        out.push_back(e.path().string());
    return out;
  }
  // The player's file: records 2500 at 1:40 and 1300 at 1:05, three of each joker.
  void MakePlayersFile(const std::string& at) {
    SqlitePreferenceStore s(at);
    platform::PreferenceGroup g(s);
    for (auto [k, v] : std::vector<std::pair<const char*, int32_t>>{{"RkN", 2500},
                                                                    {"ssa", 2500 * M},
                                                                    {"SrN", 100 * M},
                                                                    {"RkH", 1300},
                                                                    {"ssb", 1300 * M},
                                                                    {"SrH", 65 * M},
                                                                    {"yarS", 3 * M},
                                                                    {"degS", 3 * M},
                                                                    {"fYU", 0},
                                                                    {"destek", 0}})
      s.SetInt(k, v);
  }

  std::string dir, path;
  std::vector<std::string> mounts;
};

}  // namespace prefs_fault
