// Measures the desktop game as a player starts it, side by side with the floor of its stack
// (bench/sdl_floor.cpp: SDL2 alone, the same window, drawing in software), in the same run and
// under an Xvfb of its own (a 720x1280 screen, the window 540x960): the time from starting the
// process to its first picture with content, the peak memory (VmHWM) and the CPU of the
// program's own process while it stands 10 s (the game at its menu). Each figure is a median,
// printed with its ratio against the floor's.
//
//   dorvanti_desktop_measure [--runs N] [--app APP] [--floor FLOOR]
//   dorvanti_desktop_measure --soak SECONDS [--games N]
//
// --soak leaves the game at its menu for SECONDS, then plays N games (default 100) by script
// in its window, and prints VmRSS over time beside the floor's, which runs as long.
// APP and FLOOR default to the programs built beside this tool. Needs Xvfb (package xvfb).
// Both get SDL's dummy audio driver, so the game makes and mixes its sounds as on a desktop
// with a sound card and the floor plays its tone.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double Monotonic() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Child {
  pid_t pid = 0;
  int out = -1;  // the child's standard output
};

Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  Child c;
  if (posix_spawnp(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = 0;
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  c.out = fds[0];
  return c;
}

// One line of the child's output, waiting at most `seconds`.
std::string ReadLine(int fd, double seconds) {
  std::string line;
  const double until = Monotonic() + seconds;
  fcntl(fd, F_SETFL, O_NONBLOCK);
  while (Monotonic() < until) {
    char ch;
    ssize_t n = read(fd, &ch, 1);
    if (n == 1) {
      if (ch == '\n') return line;
      line += ch;
    } else if (n == 0) {
      return line;
    } else {
      usleep(200);
    }
  }
  return line;
}

long Status(pid_t pid, const char* key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (f >> word)
    if (word == key) {
      long v = 0;
      f >> v;
      return v;
    }
  return 0;
}

// User plus system clock ticks of the whole process, every thread counted.
long CpuTicks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t paren = all.rfind(')');
  if (paren == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = paren + 2;
  while (at < all.size()) {
    size_t sp = all.find(' ', at);
    fields.push_back(all.substr(at, sp - at));
    if (sp == std::string::npos) break;
    at = sp + 1;
  }
  // Fields after the name start at "state" (field 3); utime and stime are fields 14 and 15.
  return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : 0;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

struct Run {
  double first = -1, peak = 0, idle = -1;
};

// One start of a program: its first picture, then 2 s for start-up work to settle (the game's
// sound, its ads), then 10 s standing; the peak memory over all of it.
Run Measure(std::vector<std::string> args, const std::vector<std::string>& env,
            int standSeconds = 10) {
  Run r;
  args.insert(args.end(), {"--quit-after", std::to_string(standSeconds + 4)});
  const double t0 = Monotonic();
  Child c = Spawn(args, env);
  if (!c.pid) return r;
  std::string line = ReadLine(c.out, 10);
  double stamp = 0;
  if (std::sscanf(line.c_str(), "first-frame %lf", &stamp) == 1) r.first = (stamp - t0) * 1000;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  usleep(2000000);
  long a = CpuTicks(c.pid);
  const double i0 = Monotonic();
  usleep(static_cast<useconds_t>(standSeconds) * 1000000u);
  long b = CpuTicks(c.pid);
  const double i1 = Monotonic();
  r.idle = static_cast<double>(b - a) / tick / (i1 - i0) * 100;
  r.peak = static_cast<double>(Status(c.pid, "VmHWM:")) / 1024;
  if (r.peak <= 0) r.idle = -1;  // it had ended: no memory of its own, so nothing was measured
  close(c.out);
  Wait(c.pid);
  return r;
}

double Mib(pid_t pid, const char* key) {
  return static_cast<double>(Status(pid, key)) / 1024;
}

// The game at its menu for `seconds` beside the floor, then `games` games played by script in
// the game's window; VmRSS over time.
int Soak(const std::string& app, const std::string& floor, const std::vector<std::string>& base,
         const std::vector<std::string>& env, const std::string& dir, double seconds, int games) {
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--quit-after", std::to_string(seconds + 5)});
  Child game = Spawn(args, env);
  Child ground = Spawn({floor, "--quit-after", std::to_string(seconds + 5)}, env);
  ReadLine(game.out, 10);
  ReadLine(ground.out, 10);
  const double t0 = Monotonic();
  const double step = std::clamp(seconds / 20, 5.0, 300.0);
  std::printf("menu standing %.0f s: VmRSS in MiB (game, floor)\n", seconds);
  double firstGame = 0, firstFloor = 0, lastGame = 0, lastFloor = 0, firstAt = 0, lastAt = 0;
  for (double at = 10; at <= seconds; at += step) {
    while (Monotonic() - t0 < at) usleep(100000);
    lastGame = Mib(game.pid, "VmRSS:");
    lastFloor = Mib(ground.pid, "VmRSS:");
    lastAt = Monotonic() - t0;
    if (firstAt == 0) firstGame = lastGame, firstFloor = lastFloor, firstAt = lastAt;
    std::printf("  %6.0f s  %6.2f  %6.2f\n", lastAt, lastGame, lastFloor);
    std::fflush(stdout);
  }
  const double span = std::max(1.0, lastAt - firstAt);
  std::printf("menu: game %.2f -> %.2f MiB (%+.2f KiB/s), floor %.2f -> %.2f MiB (%+.2f KiB/s)\n",
              firstGame, lastGame, (lastGame - firstGame) * 1024 / span, firstFloor, lastFloor,
              (lastFloor - firstFloor) * 1024 / span);
  close(game.out);
  close(ground.out);
  Wait(game.pid);
  Wait(ground.pid);
  if (games <= 0) return 0;

  const std::string script = dir + "/soak.txt";
  {
    std::ofstream f(script);
    f << "start\ntick 100\n";
    for (int i = 0; i < games; ++i) f << "play perfect " << (i % 2 ? "fast" : "normal") << " 1\n";
  }
  std::vector<std::string> play = {app, "--script", script, "--size", "540x960"};
  const double g0 = Monotonic();
  Child c = Spawn(play, env);
  fcntl(c.out, F_SETFL, O_NONBLOCK);
  // The driver's lines come in blocks (its output is a pipe), so VmRSS is read by the clock.
  int done = 0;
  double firstRss = 0, lastRss = 0, nextSample = 10;
  std::printf("%d games by script in the window: VmRSS in MiB over time\n", games);
  for (std::string pending;;) {
    char buf[4096];
    ssize_t n = read(c.out, buf, sizeof buf);
    if (n == 0) break;
    if (n > 0) {
      pending.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
        if (pending.compare(0, 7, "{\"mode\"") == 0) ++done;
      continue;
    }
    if (waitpid(c.pid, nullptr, WNOHANG) != 0) break;
    if (Monotonic() - g0 >= nextSample) {
      lastRss = Mib(c.pid, "VmRSS:");
      if (firstRss == 0) firstRss = lastRss;
      std::printf("  %6.0f s  %6.2f\n", Monotonic() - g0, lastRss);
      std::fflush(stdout);
      nextSample += 30;
    }
    usleep(20000);
  }
  close(c.out);
  Wait(c.pid);
  std::printf("games: %d played in %.0f s, VmRSS %.2f MiB at 10 s, %.2f MiB at the end\n", done,
              Monotonic() - g0, firstRss, lastRss);
  return done == games ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string app = DORVANTI_APP, floor = DORVANTI_FLOOR;
  int runs = 6, games = 100, guard = 0;
  double soak = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--runs")
      runs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--app")
      app = next();
    else if (a == "--floor")
      floor = next();
    else if (a == "--soak")
      soak = std::atof(next().c_str());
    else if (a == "--games")
      games = std::atoi(next().c_str());
    else if (a == "--guard")
      guard = std::max(60, std::atoi(next().c_str()));
    else {
      std::fprintf(stderr,
                   "usage: dorvanti_desktop_measure [--runs N] [--app APP] [--floor FLOOR]\n"
                   "       dorvanti_desktop_measure --soak SECONDS [--games N]\n"
                   "       dorvanti_desktop_measure --guard SECONDS\n");
      return 2;
    }
  }

  // A display of our own: Xvfb picks a free number and writes it to the pipe.
  int dfd[2];
  if (pipe(dfd) != 0) return 1;
  std::vector<std::string> ours;
  for (char** e = environ; *e; ++e) ours.push_back(*e);
  Child xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(dfd[1]), "-screen", "0", "720x1280x24",
                      "-nolisten", "tcp"},
                     ours);
  close(dfd[1]);
  if (!xvfb.pid) {
    std::fprintf(stderr, "cannot start Xvfb (Debian package xvfb)\n");
    return 1;
  }
  std::string display = ReadLine(dfd[0], 10);
  close(dfd[0]);
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb gave no display number\n");
    kill(xvfb.pid, SIGTERM);
    return 1;
  }
  char dir[] = "/tmp/dorvanti-measure-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string store = std::string(dir) + "/prefs.sqlite";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
      env.push_back(*e);
  env.push_back("DISPLAY=:" + display);
  env.push_back("SDL_AUDIODRIVER=dummy");
  const std::vector<std::string> base = {app,      "--store", store,
                                         "--size", "540x960", "--print-first-frame"};

  // A first run creates the player's file; the measured runs find it, as every later start does.
  {
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--quit-after", "1"});
    Child c = Spawn(args, env);
    ReadLine(c.out, 10);
    close(c.out);
    Wait(c.pid);
  }

  int rc = 0;
  if (guard > 0) {
    // Bounds, not ratios: the game's menu costs so little that CPU time, counted in 10 ms
    // ticks, cannot tell it from the floor's over a short stand.
    Run r = Measure(base, env, guard);
    constexpr double kCpuBound = 1.0, kPeakBound = 25.0;
    if (r.idle < 0) {
      std::printf("menu standing %d s: no measurement: the game did not run to the end\n", guard);
      rc = 1;
    } else {
      const bool cpu = r.idle <= kCpuBound, mem = r.peak <= kPeakBound;
      std::printf("menu standing %d s: CPU %.2f %% of a core (bound <= %.2f %%%s), "
                  "peak RSS %.2f MiB (bound <= %.0f MiB%s)\n",
                  guard, r.idle, kCpuBound, cpu ? ", held" : ", EXCEEDED", r.peak, kPeakBound,
                  mem ? ", held" : ", EXCEEDED");
      rc = cpu && mem ? 0 : 1;
    }
  } else if (soak > 0) {
    rc = Soak(app, floor, base, env, dir, soak, games);
  } else {
    std::vector<double> first[2], peak[2], idle[2];
    for (int i = 0; i < runs; ++i) {
      // Taking turns, which goes first changing, so that neither always meets a warm cache.
      for (int k = 0; k < 2; ++k) {
        const int which = (i + k) % 2;
        Run r = which == 0 ? Measure(base, env) : Measure({floor}, env);
        if (r.first >= 0) first[which].push_back(r.first);
        if (r.peak > 0) peak[which].push_back(r.peak);
        if (r.idle >= 0) idle[which].push_back(r.idle);
      }
    }
    auto row = [](const char* what, const char* unit, const std::vector<double>* v, double aim) {
      // A program that died before it was measured is a failure, never an aim met.
      if (v[0].empty() || v[1].empty()) {
        std::printf("%-40s no measurement: the %s did not run to the end\n", what,
                    v[0].empty() ? "game" : "floor");
        return;
      }
      const double game = Median(v[0]), ground = Median(v[1]);
      const double ratio = ground > 0 ? game / ground : 0;
      std::printf("%-40s %8.2f %s  %8.2f %s  %5.2f x  (aim <= %.2f x%s)\n", what, game, unit,
                  ground, unit, ratio, aim, ratio <= aim ? ", met" : ", NOT met");
    };
    std::printf("medians of %d runs each, game then floor (bench/sdl_floor.cpp), 540x960 window\n",
                runs);
    row("process start -> first content", "ms ", first, 1.10);
    row("peak memory (VmHWM)", "MiB", peak, 1.50);
    row("menu standing 10 s, CPU of own process", "%  ", idle, 1.20);
    for (int k = 0; k < 2; ++k) {
      std::printf("  %s runs (ms, MiB, %%):", k == 0 ? "game " : "floor");
      for (size_t i = 0; i < first[k].size() && i < peak[k].size() && i < idle[k].size(); ++i)
        std::printf(" %.1f/%.1f/%.2f", first[k][i], peak[k][i], idle[k][i]);
      std::printf("\n");
    }
    rc = 0;
    for (const auto* v : {first, peak, idle})
      if (v[0].size() < static_cast<size_t>(runs) || v[1].size() < static_cast<size_t>(runs))
        rc = 1;
  }

  kill(xvfb.pid, SIGTERM);
  Wait(xvfb.pid);
  std::remove(store.c_str());
  std::remove((store + "-wal").c_str());
  std::remove((store + "-shm").c_str());
  std::remove((std::string(dir) + "/soak.txt").c_str());
  rmdir(dir);
  return rc;
}
