// Measures the desktop game as a player starts it, under Xvfb in a 540x960 window: the time
// from starting the process to its first picture with content, the peak memory (VmHWM) and
// the CPU the game's own process takes while the menu stands for 10 s. Prints medians.
//
//   dorvanti_desktop_measure [APP] [--runs N] [--idle-runs N]
//
// APP defaults to the dorvanti built beside this tool. Needs Xvfb (package xvfb).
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

}  // namespace

int main(int argc, char** argv) {
  std::string app = DORVANTI_APP;
  int runs = 15, idleRuns = 3;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--idle-runs" && i + 1 < argc)
      idleRuns = std::atoi(argv[++i]);
    else
      app = a;
  }

  // A display of our own: Xvfb picks a free number and writes it to the pipe.
  int dfd[2];
  if (pipe(dfd) != 0) return 1;
  std::vector<std::string> ours;
  for (char** e = environ; *e; ++e) ours.push_back(*e);
  Child xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(dfd[1]), "-screen", "0", "1280x1024x24",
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
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  env.push_back("DISPLAY=:" + display);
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

  std::vector<double> first, peak;
  for (int i = 0; i < runs; ++i) {
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--quit-after", "1.5"});
    const double t0 = Monotonic();
    Child c = Spawn(args, env);
    std::string line = ReadLine(c.out, 10);
    double stamp = 0;
    if (std::sscanf(line.c_str(), "first-frame %lf", &stamp) == 1)
      first.push_back((stamp - t0) * 1000);
    long hwm = 0;
    for (int k = 0; k < 60 && waitpid(c.pid, nullptr, WNOHANG) == 0; ++k) {
      hwm = std::max(hwm, Status(c.pid, "VmHWM:"));
      usleep(25000);
    }
    close(c.out);
    Wait(c.pid);
    if (hwm) peak.push_back(static_cast<double>(hwm) / 1024);
  }

  std::vector<double> idle, idlePeak;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (int i = 0; i < idleRuns; ++i) {
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--quit-after", "14"});
    Child c = Spawn(args, env);
    ReadLine(c.out, 10);
    usleep(2000000);  // start-up work (sound, ads) settles
    long a = CpuTicks(c.pid);
    const double t0 = Monotonic();
    usleep(10000000);
    long b = CpuTicks(c.pid);
    const double t1 = Monotonic();
    idle.push_back(static_cast<double>(b - a) / tick / (t1 - t0) * 100);
    idlePeak.push_back(static_cast<double>(Status(c.pid, "VmHWM:")) / 1024);
    close(c.out);
    Wait(c.pid);
  }

  kill(xvfb.pid, SIGTERM);
  Wait(xvfb.pid);
  std::remove(store.c_str());
  std::remove((store + "-wal").c_str());
  std::remove((store + "-shm").c_str());
  rmdir(dir);

  std::printf("first picture with content: median %.1f ms (%zu runs; aim < 100 ms)\n",
              Median(first), first.size());
  std::printf(
      "peak memory (VmHWM) over a start: median %.1f MiB; after 12 s of menu: median %.1f MiB (aim "
      "< 40 MiB)\n",
      Median(peak), Median(idlePeak));
  std::printf("CPU while the menu stands 10 s: median %.2f %% of one core (%zu runs; aim < 3 %%)\n",
              Median(idle), idle.size());
  return first.empty() || idle.empty() ? 1 : 0;
}
