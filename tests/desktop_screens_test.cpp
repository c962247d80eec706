// Pictures of a whole game drawn offscreen by the real renderer: each stage must show
// something of its own, and the command line must draw the same without a display.
#ifdef DORVANTI_DESKTOP_APP
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

#include "desktop/desktop_device.h"
#include "desktop/png_file.h"
#include "desktop_fixture.h"
#include "engine/text.h"
#include "game/kayit.h"
#include "local/leaderboard_screen.h"
#include "local/prefs_sqlite.h"

// POSIX leaves the declaration of environ to the program. Spawn copies a filtered set of it, while
// the X server started further down gets it whole.
extern char** environ;

namespace {

std::string ScreensDir() {
  std::string dir = std::string(DORVANTI_BINARY_DIR) + "/screens";
  // On a second call the folder exists and mkdir fails with EEXIST, which is ignored, so each
  // caller can ask for the path without checking first. One level is made, so the build folder
  // itself must already be there.
  mkdir(dir.c_str(), 0755);
  return dir;
}

// A picture is blank when one colour covers nearly all of it or hardly any colours are used.
void ExpectNotBlank(const std::vector<uint32_t>& px, const std::string& name) {
  std::map<uint32_t, size_t> count;
  for (uint32_t p : px) ++count[p];
  size_t most = 0;
  for (auto& [c, n] : count) most = std::max(most, n);
  EXPECT_GT(count.size(), 200u) << name << " uses too few colours";
  // The share is of the single commonest colour. In a 360x640 picture of 230400 pixels it must
  // stay under 184320.
  EXPECT_LT(static_cast<double>(most) / static_cast<double>(px.size()), 0.8) << name;
}

// Counts positions whose whole 32-bit value differs, so one step in one channel counts as much as
// black against white. Pixels past the end of the shorter picture are left out.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// Runs the app with no display in its environment; returns its exit code.
int Spawn(std::vector<std::string> args, std::string* errText = nullptr,
          std::vector<std::string> extraEnv = {}) {
  // The pointers lead into the strings of args and extraEnv, which are parameters taken by value.
  // Those vectors must not change before posix_spawn has run.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  // The name is compared together with its '=', so "LSAN_OPTIONS=x" replaces LSAN_OPTIONS and not
  // a variable whose name merely begins the same way. An entry in extraEnv needs its '=': without
  // one the prefix is empty and matches the whole environment.
  auto overridden = [&](std::string_view e) {
    for (const std::string& x : extraEnv)
      if (e.rfind(x.substr(0, x.find('=') + 1), 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("DISPLAY=", 0) != 0 &&
        std::string_view(*e).rfind("WAYLAND_DISPLAY=", 0) != 0 && !overridden(*e))
      env.push_back(*e);
  // Added after the filter, so a caller can still hand the app a DISPLAY of its own, as the window
  // test does.
  for (auto& e : extraEnv) env.push_back(e.data());
  env.push_back(nullptr);
  // One file per test process: ctest runs the tests side by side.
  std::string errFile =
      std::string(DORVANTI_BINARY_DIR) + "/screens/stderr-" + std::to_string(::getpid()) + ".txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Descriptor 2 is redirected in the child alone; the test's own stderr stays where it was.
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  // Waits without a time limit, and the error file is complete once this returns. The app must
  // therefore end by itself, through a script, an error or --quit-after.
  waitpid(pid, &status, 0);
  if (errText) {
    std::ifstream f(errFile);
    errText->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::remove(errFile.c_str());
  // Death by a signal gives -1, which no exit code can equal, so a crash is not mistaken for an
  // expected failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Keeps the pictures of one test in the order taken. GoogleTest builds a new fixture for each
// test, so the numbers in the file names start again at 0, as in 0_menu.png.
class DesktopScreens : public DesktopTest {
 protected:
  void Shot(const std::string& name) {
    app.Invalidate();
    Draw();
    std::string error;
    std::string path = ScreensDir() + "/" + std::to_string(shots.size()) + "_" + name + ".png";
    // The pitch is in bytes and a pixel takes four, so the division gives the row length in
    // pixels. A failed save leaves Shot before the picture is added to shots, but the test that
    // called it runs on.
    ASSERT_TRUE(desktop::SavePng(path, static_cast<const uint32_t*>(surface->pixels), kWidth,
                                 kHeight, surface->pitch / 4, error))
        << error;
    shots.push_back({name, Pixels()});
  }
  // Takes one UTF-16 unit, enough for the Turkish letters, and passes it on as UTF-8 because the
  // driver's commands are byte strings.
  void Letter(char16_t c) { Run({"letter " + platform::ToUtf8(std::u16string(1, c))}); }
  std::vector<std::pair<std::string, std::vector<uint32_t>>> shots;
};

TEST_F(DesktopScreens, EveryStageOfAGameLooksDifferentAndIsNotBlank) {
  Run({"seed 11", "set-int destek 2", "start"});
  Ticks(60);
  Shot("menu");

  Run({"press @OyunaBasla"});
  // The states waited for in this test are 10 while thinking, 12 while answering, 15 while
  // checking, 16 at the word result and 21 at game over.
  ASSERT_TRUE(TickUntil(10));
  Ticks(20);
  EXPECT_FALSE(Oyun::sAciklama.empty());
  Shot("thinking");

  // Answering: two letters typed, the cursor under the third slot.
  const std::u16string word = Oyun::sKelime;
  const size_t L = word.size();
  // The steps below type two letters, then the middle ones, then the last one apart, and look at
  // the third slot while it is still empty.
  ASSERT_GE(L, 4u);
  Run({"press @DurButon"});
  ASSERT_TRUE(TickUntil(12));
  Ticks(20);
  Letter(word[0]);
  Ticks(6);
  Letter(word[1]);
  Ticks(6);
  EXPECT_EQ(Oyun::sCevap[1], word.substr(1, 1));
  EXPECT_TRUE(Obj("goImlec").ActiveInHierarchy());
  // Slots count from 0, so 2 is the third one, reached after two letters.
  EXPECT_EQ(Oyun::seciliHarf, 2);
  Shot("answering");

  // Checking: every letter right but the last, which is a filler letter of the board.
  for (size_t i = 2; i + 1 < L; ++i) {
    // Stops one short of the end: a five-letter word gets slots 2 and 3 here and leaves slot 4 for
    // the wrong letter.
    Letter(word[i]);
    Ticks(6);
  }
  // Stays 0 if the board has no letter foreign to the word. The letter must be missing from the
  // whole word, not just differ from the last one, so that it is wrong wherever it lands.
  char16_t wrong = 0;
  for (const std::u16string& c : driver.sahne().oyun->sPetek)
    if (c.size() == 1 && word.find(c[0]) == std::u16string::npos) wrong = c[0];
  ASSERT_NE(wrong, 0);
  Letter(wrong);
  // No command asks for the check: filling the last empty slot is what starts it.
  ASSERT_TRUE(TickUntil(15));
  EXPECT_TRUE(renk::Eslesir(Obj("slots/0").image->color, renk::kYesil));
  EXPECT_TRUE(renk::Eslesir(Obj("slots/" + std::to_string(L - 1)).image->color, renk::kKirmizi));
  Shot("checking");

  // The word result: the last letter put right.
  ASSERT_TRUE(TickUntil(12));
  Ticks(10);
  // Back in state 12 the right letters are still in place, so this one letter completes the word.
  Letter(word[L - 1]);
  ASSERT_TRUE(TickUntil(16));
  Ticks(60);
  EXPECT_TRUE(Obj("goBegeni").ActiveInHierarchy());
  Shot("result");

  // Game over with the trophy: a perfect fast game beats the starting record.
  Run({"play perfect fast 1"});
  Ticks(100);
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_TRUE(Obj("goKupa").ActiveInHierarchy());
  Shot("game_over");

  for (auto& [name, px] : shots) ExpectNotBlank(px, name);
  // Six pictures make 15 pairs, and in each pair more than one pixel in a hundred must differ.
  for (size_t i = 0; i < shots.size(); ++i)
    for (size_t j = i + 1; j < shots.size(); ++j)
      EXPECT_GT(Differing(shots[i].second, shots[j].second), shots[i].second.size() / 100)
          << shots[i].first << " and " << shots[j].first << " look the same";
}

TEST(DesktopCommandLine, ScriptScreenshotIsDrawnWithoutADisplay) {
  const std::string dir = ScreensDir();
  const std::string script = dir + "/cli_script.txt", shot = dir + "/cli_menu.png",
                    mid = dir + "/cli_mid.png";
  // The stream is a temporary, closed at the end of this statement, so the script is fully written
  // before the app reads it. The picture taken inside the script shows the menu; the one from the
  // command line comes after the last tick, in the game.
  std::ofstream(script) << "start\ntick 40\nscreenshot " << mid
                        << "\npress @OyunaBasla\ntick 100\n";
  // Pictures left by an earlier run would let the loads below succeed even if the app drew
  // nothing.
  std::remove(shot.c_str());
  std::remove(mid.c_str());
  std::string errText;
  ASSERT_EQ(
      Spawn({DORVANTI_DESKTOP_APP, "--script", script, "--screenshot", shot, "--size", "360x640"},
            &errText),
      0)
      << errText;
  desktop::Image menu, game;
  std::string error;
  ASSERT_TRUE(desktop::LoadPng(mid, menu, error)) << error;
  ASSERT_TRUE(desktop::LoadPng(shot, game, error)) << error;
  EXPECT_EQ(game.width, 360);
  EXPECT_EQ(game.height, 640);
  // At 360x640 a tenth is 23040 pixels.
  EXPECT_GT(Differing(menu.pixels, game.pixels), menu.pixels.size() / 10);
}

// The game in a real window, under an X server of its own, its loop ticking for seconds: the
// game is made on a second thread while the display opens and then played on the first, so a
// joker stock and a production counter read from the player's file must be the ones played on.
TEST(DesktopCommandLine, PlaysInAWindowOnTheSavedStockAndCounter) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string fd = std::to_string(fds[1]);
  std::vector<char*> argv;
  std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                "720x1280x24",   "-nolisten",  "tcp"};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t xvfb = 0;
  ASSERT_EQ(posix_spawn(&xvfb, argv[0], nullptr, nullptr, argv.data(), environ), 0)
      << "Xvfb (Debian package xvfb) is needed";
  close(fds[1]);
  std::string display;
  for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) display += c;
  close(fds[0]);
  ASSERT_FALSE(display.empty()) << "Xvfb gave no display number";

  const std::string store = ScreensDir() + "/window-" + std::to_string(::getpid()) + ".sqlite";
  std::remove(store.c_str());
  {
    platform::SqlitePreferenceStore prefs(store);
    prefs.SetInt(kayit::kYardim, kayit::Olcekle(7));
    prefs.SetInt(kayit::kYardimUret, kayit::Olcekle(2397));  // three seconds before an award
  }
  std::string errText;
  const int rc = Spawn(
      {DORVANTI_DESKTOP_APP, "--store", store, "--size", "360x640", "--quit-after", "7"}, &errText,
      {"DISPLAY=:" + display, "LSAN_OPTIONS=suppressions=" DORVANTI_SOURCE_DIR "/tests/lsan.supp"});
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  EXPECT_EQ(rc, 0) << errText;
  EXPECT_EQ(errText.find("runtime error"), std::string::npos) << errText;
  // A player's terminal shows error lines only (the start-up's info lines, the reminders among
  // them, need --log info).
  EXPECT_EQ(errText.find("[info]"), std::string::npos) << errText;

  platform::SqlitePreferenceStore prefs(store);
  desktop::DesktopDevice device(false, false);
  if (device.NetworkReachable()) {
    // Production ran on from the saved counter and paid one joker onto the saved seven.
    EXPECT_EQ(kayit::OlcekCoz(prefs.GetInt(kayit::kYardim, 0)), 8) << errText;
    EXPECT_LT(kayit::OlcekCoz(prefs.GetInt(kayit::kYardimUret, 0)), 2397);
  } else {
    EXPECT_EQ(kayit::OlcekCoz(prefs.GetInt(kayit::kYardim, 0)), 7) << errText;
    EXPECT_EQ(kayit::OlcekCoz(prefs.GetInt(kayit::kYardimUret, 0)), 2397);
  }
  std::remove(store.c_str());
}

TEST(DesktopCommandLine, BadInputGetsAClearMessageAndAnExitCode) {
  const std::string dir = ScreensDir();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"--font", "/no/such/font.ttf", "--script", "/dev/null", "--screenshot", dir + "/x.png"},
       1,
       "cannot read the font file"},
      {{"--script", dir + "/no_such_script.txt", "--screenshot", dir + "/x.png"},
       2,
       "cannot read script"},
      {{"--screenshot", dir + "/x.png"}, 2, "--screenshot needs --script"},
      {{"--size", "12"}, 2, "--size needs"},
      {{"--bogus"}, 2, "unknown option"},
      {{"--log", "verbose"}, 2, "--log needs info or error"},
      {{"--store", dir + "/no_display.sqlite", "--quit-after", "20"}, 1, "no display"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{DORVANTI_DESKTOP_APP};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string errText;
    EXPECT_EQ(Spawn(args, &errText), c.code) << c.says;
    EXPECT_NE(errText.find(c.says), std::string::npos) << errText;
  }
}
#endif

#ifdef DORVANTI_DESKTOP_APP
TEST_F(DesktopScreens, OverlaysDrawAboveTheGame) {
  Run({"set-int destek 2", "start"});
  Ticks(30);
  Shot("overlay_under");
  auto& overlays = driver.engine().overlays();
  const double now = driver.engine().GetClock().RealTime();

  platform::Overlay ad;
  ad.kind = platform::Overlay::Kind::Rewarded;
  ad.title = u"Ödüllü reklam";
  ad.lines = {u"Reklamın sonuna kadar izle,", u"1 Değiştir jokeri kazan."};
  ad.closableAt = now + 5;
  uint64_t adId = overlays.Push(ad);
  Shot("overlay_rewarded");
  overlays.Close(adId);

  platform::Overlay board;
  board.kind = platform::Overlay::Kind::Leaderboard;
  board.title = u"Normal Oyun Sıralaması";
  board.lines = {u"1. Ayşe    9800  ·  1:12", u"2. Oyuncu  4900  ·  0:40",
                 u"3. Mehmet  2100  ·  0:05"};
  uint64_t boardId = overlays.Push(board);
  Shot("overlay_leaderboard");
  overlays.Close(boardId);

  platform::Overlay notice;
  // As long as the share notice gets: its text and the store address must stay inside the box.
  notice.title = u"Dorvanti";
  notice.lines = {u"Paylaşım metni panoya kopyalandı:", u"Dorvanti",
                  u"https://play.google.com/store/apps/details?id=com.velmora.dorvanti"};
  notice.blocksGame = false;
  notice.expiresAt = now + 3;
  overlays.Push(notice);
  Shot("overlay_notice");

  for (auto& [name, px] : shots) ExpectNotBlank(px, name);
  for (size_t i = 1; i < shots.size(); ++i)
    EXPECT_GT(Differing(shots[0].second, shots[i].second), shots[0].second.size() / 50)
        << shots[i].first << " shows nothing over the menu";
}
#endif

#ifdef DORVANTI_DESKTOP_APP
// Every screen at a phone's size and at a landscape desktop's, as a player would see them: the
// pictures go to the build folder to be looked at, and none may be blank.
class EveryScreen : public DesktopScreens {
 protected:
  void BothSizes(const std::string& name) {
    for (auto [w, h] : {std::pair{360, 640}, std::pair{1280, 720}}) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      app.Resize(w, h);
      app.Invalidate();
      app.Draw(s);
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      std::string error;
      EXPECT_TRUE(desktop::SavePng(ScreensDir() + "/" + size + "_" + name + ".png",
                                   static_cast<const uint32_t*>(s->pixels), w, h, s->pitch / 4,
                                   error))
          << error;
      const auto* p = static_cast<const uint32_t*>(s->pixels);
      ExpectNotBlank(std::vector<uint32_t>(p, p + static_cast<size_t>(w) * h), size + " " + name);
      // Keys never cover a notice, nor each other.
      const auto& badges = app.picture().HintBadges();
      sawBadges = sawBadges || !badges.empty();
      for (size_t i = 0; i < badges.size(); ++i) {
        for (const render::Box& notice : app.picture().OverlayAreas())
          EXPECT_FALSE(notice.Overlaps(badges[i].second)) << size << " " << name << ": "
                                                          << badges[i].first->name;
        for (size_t j = i + 1; j < badges.size(); ++j)
          EXPECT_FALSE(badges[i].second.Overlaps(badges[j].second))
              << size << " " << name << ": " << badges[i].first->name << " and "
              << badges[j].first->name;
      }
      SDL_FreeSurface(s);
    }
    app.Resize(kWidth, kHeight);
  }
  bool sawBadges = false;
};

TEST_F(EveryScreen, AtPhoneAndLandscapeSizes) {
  Run({"seed 3", "set-int destek 0", "start"});
  Ticks(60);
  BothSizes("menu");
  Run({"press @BilgiButon"});
  Ticks(20);
  BothSizes("info");
  Run({"press goBilgiPanel/Kapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(30);
  BothSizes("question");
  const std::u16string word = Oyun::sKelime;
  Run({"press @DurButon"});
  ASSERT_TRUE(TickUntil(12));
  Ticks(20);
  Letter(word[0]);
  Ticks(6);
  BothSizes("answering");
  for (size_t i = 1; i < word.size(); ++i) {
    Letter(word[i]);
    Ticks(6);
  }
  ASSERT_TRUE(TickUntil(16));
  Ticks(40);
  BothSizes("result");
  Run({"play perfect fast 1"});
  Ticks(100);
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  BothSizes("game_over");
  Run({"press goOyunBitti/MenuButon"});
  Ticks(10);
  ASSERT_TRUE(Obj("goDestek").ActiveInHierarchy());
  BothSizes("support");
  Run({"press @DestekButon sonra hatırlat", "press goOyunBitti/MenuButon"});
  ASSERT_TRUE(TickUntil(1));
  Ticks(40);
  auto& overlays = driver.engine().overlays();
  platform::Overlay card;
  card.kind = platform::Overlay::Kind::Interstitial;
  card.title = u"Hızlı oyunu denedin mi?";
  card.lines = {u"7 soru, 2,5 dakika: kısa bir mola için. Menüde HIZLI OYUN'a bas."};
  const uint64_t cardId = overlays.Push(card);
  BothSizes("house_card");
  overlays.Close(cardId);
  // The local boards as their screen lists them: a mode with two scores, one with none.
  const uint64_t boardId = overlays.Push(platform::LeaderboardOverlay(
      std::vector<platform::BoardListing>{
          {"DRV14SORUENIYILER0", u"14 Soru", {{u"Oyuncu", 5400073}, {u"Ayşe", 3100012}}},
          {"DRV7SORUENIYILER00", u"7 Soru", {}}}));
  BothSizes("leaderboard");
  overlays.Close(boardId);

  // The daily: its result (its badge, its marks with their signs and legend) and its card
  // shared in a notice, drawn as the row's own marks.
  Run({"press GunlukOyun"});
  for (int q = 0; q < 7; ++q) {
    for (int i = 0; i < 20000 && Oyun::oyunDurumu != 10 && Oyun::oyunDurumu != 21; ++i)
      Run({"tick"});
    if (Oyun::oyunDurumu != 10) break;
    Run({"tick 2"});
    if (q == 2) {
      Run({"press goPas"});  // passed
      continue;
    }
    if (q == 1) Run({"press goHarfAl"});  // right with a hint
    Run({"press goDur"});
    ASSERT_TRUE(TickUntil(12));
    if (q == 3) continue;  // the needle runs out
    for (size_t i = 0; i < Oyun::sKelime.size(); ++i)
      if (Oyun::sCevap[i].empty()) {
        Letter(Oyun::sKelime[i]);
        Ticks(5);
      }
  }
  ASSERT_TRUE(TickUntil(21, 20000));
  Ticks(100);
  BothSizes("daily_result");
  // The driver's bridge is a fake: the notice the desktop's clipboard bridge shows, with the
  // card's own text.
  platform::Overlay shared;
  shared.title = u"Dorvanti";
  shared.blocksGame = false;
  shared.lines = {u"Paylaşım metni panoya kopyalandı:"};
  std::u16string line;
  for (char16_t c : driver.sahne().oyun->SonucKarti() + u"\nhttps://dorvanti.example/oyna/") {
    if (c != u'\n') {
      line += c;
      continue;
    }
    shared.lines.push_back(line);
    line.clear();
  }
  shared.lines.push_back(line);
  const uint64_t sharedId = overlays.Push(shared);
  BothSizes("daily_share_notice");
  overlays.Close(sharedId);
  Run({"press goOyunBitti/MenuButon"});
  ASSERT_TRUE(TickUntil(1));
  Ticks(40);
  Run({"press rekorlar"});
  Ticks(10);
  BothSizes("statistics");
  Run({"press @IstatistikKapat"});
  Ticks(10);
  // Once a key has been used the buttons show their keys; a notice over them hides theirs.
  SDL_Event tab{};
  tab.type = SDL_KEYDOWN;
  tab.key.keysym.sym = SDLK_TAB;
  Draw();
  Send(tab);
  Ticks(2);
  BothSizes("menu_keys");
  const uint64_t noticeId = overlays.Push(shared);
  Ticks(2);
  BothSizes("menu_share_notice_keys");
  EXPECT_TRUE(sawBadges) << "no key badges were drawn";
  overlays.Close(noticeId);
  Run({"press NormalOyun"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(30);
  BothSizes("question_keys");
}
TEST_F(EveryScreen, BesideTheFrameTheWindowShowsTheGamesBackground) {
  Run({"start"});
  Ticks(60);
  const int w = 1280, h = 720;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  app.Resize(w, h);
  app.Invalidate();
  app.Draw(s);
  // The 9:16 picture stands in the middle 405 pixels; the strip left of it is the background:
  // the night blue and its honeycomb, not one flat colour.
  const auto* px = static_cast<const uint32_t*>(s->pixels);
  std::map<uint32_t, size_t> band;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 400; ++x) ++band[px[static_cast<size_t>(y) * (s->pitch / 4) + x]];
  auto share = [&](uint32_t argb) {
    auto it = band.find(argb);
    return it == band.end() ? 0.0 : static_cast<double>(it->second) / (400.0 * h);
  };
  auto argb = [](float r, float g, float b) {
    auto c = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
  };
  EXPECT_GT(share(argb(0.078f, 0.094f, 0.19f)), 0.05) << "the night blue";
  EXPECT_GT(share(argb(0.098f, 0.118f, 0.232f)), 0.3) << "the honeycomb on it";
  // A panel dims the whole window, the bands beside the frame as much as the frame's edge.
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * (s->pitch / 4) + x]; };
  auto green = [](uint32_t c) { return (c >> 8) & 0xFF; };
  const uint32_t bright = at(20, 20);
  Run({"press @BilgiButon", "tick 20"});
  app.Invalidate();
  app.Draw(s);
  EXPECT_LT(green(at(20, 20)), green(bright) / 2) << "the band beside the frame is not dimmed";
  EXPECT_EQ(green(at(20, 20)), green(at(1280 / 2 - 200, 4))) << "band and frame dimmed alike";
  SDL_FreeSurface(s);
  app.Resize(kWidth, kHeight);
}
#endif
