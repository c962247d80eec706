/*
 * Answers the engine's requests with SDL, POSIX calls and xdg-open. Screen saver wishes are only
 * remembered until VideoReady, then applied at once. Each opener started by OpenUrl leaves its pid
 * in children_, which ReapChildren empties as they finish, without ever waiting for one.
 */
#include "desktop/desktop_device.h"

#include <SDL2/SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

extern char** environ;

namespace desktop {

bool AnyInterfaceUp(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    // Other families, such as Linux's link-layer entries, exist even for an interface without an
    // IP address.
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = i->ifa_flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    return true;
  }
  return false;
}

bool SafeWebLink(std::string_view url) {
  if (url.size() > 2000) return false;
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) return false;
  // Unsigned, so the bytes of UTF-8 letters compare above 0x7F and pass instead of turning
  // negative.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7F) return false;
  return url.size() > url.find("//") + 2;
}

DesktopDevice::~DesktopDevice() {
  ReapChildren();
}

void DesktopDevice::KeepScreenOn(bool on) {
  keepScreenOn_ = on;
  if (videoReady_) ApplyScreenSaver();
}

void DesktopDevice::VideoReady() {
  videoReady_ = true;
  ApplyScreenSaver();
}

void DesktopDevice::ApplyScreenSaver() {
  if (keepScreenOn_)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void DesktopDevice::OpenUrl(const std::string& url) {
  if (!SafeWebLink(url)) {
    Log(platform::LogLevel::Error, "not opening a link that is not a plain web address: " + url);
    return;
  }
  // The opener gets the link as its one argument; no shell ever sees it.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (rc != 0) {
    Log(platform::LogLevel::Error, "cannot start xdg-open to open " + url);
    return;
  }
  children_.push_back(pid);
}

void DesktopDevice::ReapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 while the child still runs, which keeps it; a finished pid or an error (-1)
    // drops it.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool DesktopDevice::NetworkReachable() {
  if (offline_) return false;
  // The game asks on every tick; the interfaces are read at most once a second.
  auto now = std::chrono::steady_clock::now();
  // checked_ forces the first reading, when checkedAt_ holds no real time yet.
  if (checked_ && now - checkedAt_ < std::chrono::seconds(1)) return reachable_;
  ifaddrs* list = nullptr;
  // A failed getifaddrs counts as unreachable.
  reachable_ = getifaddrs(&list) == 0 && AnyInterfaceUp(list);
  if (list) freeifaddrs(list);
  checked_ = true;
  checkedAt_ = now;
  return reachable_;
}

platform::LocalDate DesktopDevice::Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts months from 0 and years from 1900: 2 and 124 become 3 and 2024.
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

void DesktopDevice::Log(platform::LogLevel level, std::string_view line) {
  if (level != platform::LogLevel::Error && !showInfo_) return;
  // A string_view need not end in a null, so the precision bounds the print.
  std::fprintf(stderr, "%s %.*s\n", level == platform::LogLevel::Error ? "[error]" : "[info]",
               static_cast<int>(line.size()), line.data());
}

std::string DesktopDevice::WebAddress() {
#ifdef DORVANTI_WEB_ADDRESS
  return DORVANTI_WEB_ADDRESS;
#else
  return {};
#endif
}

}  // namespace desktop
