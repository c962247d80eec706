// dorvanti: the game in a portrait window. Read from the top: the command line and a script
// run offscreen (screenshots); then the game in its window: what is made while the display
// opens, the window and its first picture, and the loop. main() comes last.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "desktop/app.h"
#include "desktop/audio.h"
#include "desktop/desktop_device.h"
#include "desktop/fonts.h"
#include "desktop/frame_pacer.h"
#include "desktop/online_http.h"
#include "desktop/png_file.h"
#include "desktop/window.h"
#include "driver/driver.h"
#include "engine/engine.h"
#include "game/gunluk.h"
#include "local/desktop_services.h"
#include "local/online_client.h"
#include "local/prefs_sqlite.h"
#include "scene/sahne.h"
#include "services/play_servis.h"

namespace {

using desktop::App;

constexpr const char* kUsage =
    "usage: dorvanti [--offline] [--gpu] [--size WxH] [--store FILE] [--font FILE]\n"
    "                [--script FILE [--screenshot OUT.png]] [--quit-after SECONDS]\n"
    "                [--print-first-frame] [--log info]\n"
    "  --offline          play as if there were no network (no joker production, no offers)\n"
    "  --gpu              draw through the GPU (SDL's accelerated renderer) instead of software\n"
    "  --size WxH         window, or screenshot, size in pixels (default 540x960)\n"
    "  --store FILE       the preference file (default ~/.local/share/dorvanti/prefs.sqlite)\n"
    "  --font FILE        a TrueType font with every Turkish letter (default DejaVu Sans)\n"
    "  --script FILE      runs the headless driver's steps from FILE; with --screenshot the\n"
    "                     picture after the last step is saved (no display needed), and the\n"
    "                     step 'screenshot OUT.png' saves one in between; without it the script\n"
    "                     plays in a window\n"
    "  --quit-after S     closes the game after S seconds\n"
    "  --log info         shows the diagnostic log's info lines too (they name each drawn\n"
    "                     answer); without it only error lines are shown\n"
    "  --print-first-frame  prints 'first-frame <monotonic seconds>' when the first picture is "
    "up\n";

// A stall longer than this many ticks (0.16 s) is not caught up.
constexpr int kMaxCatchUpTicks = 8;

struct Options {
  bool offline = false, gpu = false, printFirstFrame = false, help = false;
  bool logInfo = false;
  int width = 540, height = 960;
  bool sizeGiven = false;
  double quitAfter = 0;
  std::string store, font, script, screenshot;
};

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--offline")
      o.offline = true;
    else if (a == "--gpu")
      o.gpu = true;
    else if (a == "--print-first-frame")
      o.printFirstFrame = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--store") {
      if (!value(o.store)) return false;
    } else if (a == "--font") {
      if (!value(o.font)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 90 ||
          o.height < 160 || o.width > 8192 || o.height > 8192) {
        error = "--size needs WxH between 90x160 and 8192x8192, got " + v;
        return false;
      }
      o.sizeGiven = true;
    } else if (a == "--log") {
      if (!value(v)) return false;
      if (v != "info" && v != "error") {
        error = "--log needs info or error, got " + v;
        return false;
      }
      o.logInfo = v == "info";
    } else if (a == "--quit-after") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.quitAfter = std::strtod(v.c_str(), &end);
      if (!end || *end || !(o.quitAfter > 0)) {
        error = "--quit-after needs a number of seconds, got " + v;
        return false;
      }
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!o.screenshot.empty() && o.script.empty()) {
    error = "--screenshot needs --script";
    return false;
  }
  return true;
}

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Surface {
  SDL_Surface* s;
  ~Surface() {
    if (s) SDL_FreeSurface(s);
  }
};

// The driver's steps on the real renderer. Offscreen with --screenshot; otherwise in a window,
// at the pace of the ticks, so a script can be watched.
int RunScript(const Options& o, desktop::Fonts& fonts) {
  std::ifstream file(o.script);
  if (!file) {
    std::fprintf(stderr, "dorvanti: cannot read script %s\n", o.script.c_str());
    return 2;
  }
  Driver driver(std::cout, std::cerr);
  App app(driver.engine(), fonts);
  app.Resize(o.width, o.height);

  const bool offscreen = !o.screenshot.empty();
  desktop::Window window;
  Surface picture{nullptr};
  if (offscreen) {
    picture.s = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
  } else {
    std::string error;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
        !window.Open("Dorvanti", o.width, o.height, o.gpu, error)) {
      std::fprintf(stderr,
                   "dorvanti: no display to play the script on (%s); add --screenshot OUT.png to "
                   "draw it offscreen\n",
                   SDL_GetError());
      return 1;
    }
  }
  auto save = [&](const std::string& path, std::string& error) {
    app.Invalidate();
    app.Draw(picture.s);
    return desktop::SavePng(path, static_cast<const uint32_t*>(picture.s->pixels), picture.s->w,
                            picture.s->h, picture.s->pitch / 4, error);
  };
  driver.AddStep("screenshot", [&](Driver& d, const std::string& path, int line) {
    if (path.empty()) return d.Fail(line, "screenshot needs a file name");
    if (!offscreen) return true;
    std::string error;
    return save(path, error) || d.Fail(line, error);
  });
  double next = Now();
  bool quit = false;
  driver.afterTick = [&] {
    app.AfterTick();
    if (offscreen || quit) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT)
        quit = true;
      else
        app.HandleEvent(e);
    }
    // A resize throws the display list away, so only a real change of size may cost one.
    if (window.Width() != app.Width() || window.Height() != app.Height())
      app.Resize(window.Width(), window.Height());
    window.Present(app.Draw(window.Surface()));
    next += driver.engine().GetClock().TickSeconds();
    double wait = next - Now();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
  };
  int rc = driver.Run(file);
  if (rc == 0 && offscreen) {
    std::string error;
    if (!driver.Started()) {
      std::fprintf(stderr, "dorvanti: the script never started the game; nothing to draw\n");
      return 1;
    }
    if (!save(o.screenshot, error)) {
      std::fprintf(stderr, "dorvanti: %s\n", error.c_str());
      return 1;
    }
  }
  return rc;
}

// Everything the game needs besides its window, made in the order it depends on itself.
struct Game {
  Game(const Options& o, desktop::Fonts& fonts)
      : device(o.offline, o.logInfo),
        store(o.store.empty() ? platform::SqlitePreferenceStore::DefaultPath() : o.store,
              [this](const std::string& line) { device.Log(platform::LogLevel::Error, line); }),
        services(store,
                 [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }),
        app(engine, fonts, &audio) {
    if (*DORVANTI_SERVER_ADDRESS) {
      board = std::make_unique<desktop::HttpOnlineBoard>(DORVANTI_SERVER_ADDRESS);
      online = std::make_unique<platform::OnlineClient>(
          store, *board, [this] { return device.NetworkReachable(); },
          [this] { return gunluk::BulmacaNo(device.Today()); });
      online->changed = [this] { engine.overlays().Refresh(); };
      online->Attach();
      // A league's link opens the browser game on the same board.
      online->SetSiteAddress(std::string(DORVANTI_SERVER_ADDRESS) + "/");
      services.gameServices().SetTodayBoard(online.get());
    }
    engine.services().device = &device;
    engine.services().prefs = &store;
    services.Install(engine);
    // Without titles the leaderboard screen would show the raw board ids.
    services.gameServices().NameBoard(TabloKimlikleri::leaderboard_14_soru__en_iyiler,
                                      u"Normal oyun · 14 soru");
    services.gameServices().NameBoard(TabloKimlikleri::leaderboard_7_soru__en_iyiler,
                                      u"Hızlı oyun · 7 soru");
    engine.GetRandom().Seed(
        (static_cast<uint64_t>(std::random_device{}()) << 32) ^
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  }
  desktop::DesktopDevice device;
  platform::SqlitePreferenceStore store;
  platform::DesktopServices services;
  platform::Engine engine;
  desktop::Audio audio;
  App app;
  // The online board, when the build names a server; declared last, so its worker thread
  // stops before the store it writes to goes.
  std::unique_ptr<desktop::HttpOnlineBoard> board;
  std::unique_ptr<platform::OnlineClient> online;
};

// The game in its window, until the player quits.
int RunWindow(Options opt, double started) {
  // What needs no display is made on a second thread while SDL opens the display, the slow
  // part of starting: the font, the player's file, the scene and its start-up, and the first
  // picture, drawn for the window's planned size.
  desktop::Fonts fonts;
  std::string fontError;
  std::unique_ptr<Game> game;
  SDL_Surface* picture = nullptr;
  SinifDurumu prepared;
  std::thread prepare([&] {
    desktop::FontFiles files;
    if (!desktop::FindFonts(opt.font, files, fontError) || !fonts.Load(files, fontError)) return;
    game = std::make_unique<Game>(opt, fonts);
    game->app.Resize(opt.width, opt.height);
    SahneKur(game->engine);
    game->engine.StartPending();  // start-up: records, switches, music, the menu
    picture =
        SDL_CreateRGBSurfaceWithFormat(0, opt.width, opt.height, 32, SDL_PIXELFORMAT_ARGB8888);
    game->app.Draw(picture);
    prepared = SinifDurumu::Al();
  });

  // With no display SDL falls back to drivers that show nothing; unless asked for by name they
  // count as no display.
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  bool video = SDL_Init(SDL_INIT_VIDEO) == 0;
  std::string why = video ? "" : SDL_GetError();
  if (video && !(wanted && *wanted)) {
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
      video = false;
      why = "no X11 or Wayland display is reachable";
    }
  }
  prepare.join();
  // The game was made on the other thread; this one ticks it from here on.
  if (game) {
    game->engine.MakeCurrent();
    prepared.Ver();
  }
  struct FreeOnReturn {
    SDL_Surface*& s;
    ~FreeOnReturn() {
      if (s) SDL_FreeSurface(s);
    }
  } freePicture{picture};
  // The font: without one that has every Turkish letter the game cannot show its words.
  if (!game) {
    std::fprintf(stderr, "dorvanti: %s\n", fontError.c_str());
    return 1;
  }
  // A file named on the command line that cannot be a store is a mistake worth stopping for;
  // the default path is the player's, and the game plays on without it.
  if (!opt.store.empty() && game->store.NotAFile()) {
    std::fprintf(stderr, "dorvanti: --store %s %s\n", opt.store.c_str(),
                 game->store.NotAFileWhy().c_str());
    return 1;
  }
  if (!video) {
    std::fprintf(stderr,
                 "dorvanti: no display (%s); screenshots need none: "
                 "dorvanti --script FILE --screenshot OUT.png\n",
                 why.c_str());
    return 1;
  }

  // The window, sized to fit the screen when the default does not.
  SDL_Rect usable;
  if (!opt.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      usable.h < opt.height + 40) {
    opt.height = std::max(320, usable.h - 40);
    opt.width = opt.height * 9 / 16;
  }
  desktop::Window window;
  std::string error;
  if (!window.Open("Dorvanti", opt.width, opt.height, opt.gpu, error)) {
    std::fprintf(stderr, "dorvanti: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  desktop::DesktopDevice& device = game->device;
  platform::Engine& engine = game->engine;
  App& app = game->app;
  device.VideoReady();

  // The first picture: the one made beforehand when the window came out at the planned size.
  SDL_Surface* surface = window.Surface();
  if (surface && picture && surface->w == picture->w && surface->h == picture->h) {
    SDL_BlitSurface(picture, nullptr, surface, nullptr);
    window.Present({{0, 0, static_cast<float>(surface->w), static_cast<float>(surface->h)}});
  } else {
    app.Resize(window.Width(), window.Height());
    window.Present(app.Draw(surface));
  }
  // Its pixels are in the window now; keeping them would cost a whole window's worth.
  SDL_FreeSurface(picture);
  picture = nullptr;
  if (opt.printFirstFrame) {
    std::printf("first-frame %.6f\n", Now());
    std::fflush(stdout);
  }
  // Typed text (the input method's connection) and the sound device come after the first
  // picture: neither is needed to show it, and each takes milliseconds to set up.
  SDL_StartTextInput();
  desktop::Audio& audio = game->audio;
  if (audio.Open(error)) {
    audio.Prepare();
  } else {
    device.Log(platform::LogLevel::Info,
               "no audio device (" + error + "); the game goes on without sound");
  }

  // The loop: fixed ticks of 0.02 s from an accumulator, one frame at the game's frame rate,
  // and in between a wait for events until the next frame is due (never spinning).
  desktop::FramePacer pacer(engine.GetClock().TickSeconds(), kMaxCatchUpTicks);
  bool quit = false;
  double last = Now(), nextFrame = last;
  auto handle = [&](const SDL_Event& e) {
    if (e.type == SDL_QUIT)
      quit = true;
    else
      app.HandleEvent(e);
  };
  while (!quit && !device.QuitRequested()) {
    const double now = Now();
    const double elapsed = now - last;
    last = now;
    engine.GetClock().AdvanceReal(elapsed);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);

    // A full-screen ad stops the game, as does a minimised window (a phone's app in the
    // background); real time goes on for both.
    engine.overlays().Expire(engine.GetClock().RealTime());
    const int ticks = pacer.Advance(elapsed);
    if (!engine.overlays().Blocking() && !app.Minimised()) {
      for (int i = 0; i < ticks; ++i) {
        engine.Tick();
        app.AfterTick();
      }
      engine.Frame();
    }
    app.AfterFrame();
    if (game->online) game->online->Update(Now());
    if (!app.Minimised()) window.Present(app.Draw(window.Surface()));
    device.ReapChildren();
    if (opt.quitAfter > 0 && Now() - started >= opt.quitAfter) break;

    nextFrame += 1.0 / std::max(1, engine.targetFrameRate);
    if (nextFrame < Now()) nextFrame = Now();
    // Rounded up: rounded down, the wait ends short of the frame and a second one of 1 ms follows.
    for (double wait; !quit && (wait = nextFrame - Now()) > 0;) {
      if (SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(std::ceil(wait * 1000)))))
        handle(e);
    }
  }
  SDL_StopTextInput();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double started = Now();
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "dorvanti: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  // Software drawing unless the GPU path is asked for: probing for a GPU alone costs about
  // 100 ms at start-up, and where the GPU is itself software (llvmpipe) every frame costs
  // several times more than drawing straight into the window.
  if (!opt.gpu) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }

  if (TTF_Init() != 0) {
    std::fprintf(stderr, "dorvanti: cannot start the font library: %s\n", TTF_GetError());
    return 1;
  }
  if (!opt.script.empty()) {
    // The font: without one that has every Turkish letter the game cannot show its words.
    desktop::FontFiles files;
    desktop::Fonts fonts;
    if (!desktop::FindFonts(opt.font, files, error) || !fonts.Load(files, error)) {
      std::fprintf(stderr, "dorvanti: %s\n", error.c_str());
      return 1;
    }
    int rc = RunScript(opt, fonts);
    SDL_Quit();
    return rc;
  }

  int rc = RunWindow(opt, started);
  SDL_Quit();
  return rc;
}
