// The phone's services as a desktop offers them: quitting, opening links in the desktop's
// browser, network reachability from the system's interfaces, the local date and a log.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

struct ifaddrs;

namespace desktop {

// Reachable when an interface other than loopback is up, running and has an address.
bool AnyInterfaceUp(const ifaddrs* list);

// Only plain web links are handed to the desktop: http or https, no spaces or control
// characters, nothing an opener could take for an option.
bool SafeWebLink(std::string_view url);

class DesktopDevice : public platform::Device {
 public:
  // Info lines name each drawn answer, so a player's terminal shows them only when asked for.
  DesktopDevice(bool forceOffline, bool showInfo) : offline_(forceOffline), showInfo_(showInfo) {}
  ~DesktopDevice() override;

  void KeepScreenOn(bool on) override;
  void Quit() override { quitRequested_ = true; }
  void OpenUrl(const std::string& url) override;
  bool NetworkReachable() override;
  bool IsAuthoringEnvironment() override { return false; }
  platform::LocalDate Today() override;
  void Log(platform::LogLevel level, std::string_view line) override;
  // The build setting DORVANTI_WEB_ADDRESS: where the game is published on the web.
  std::string WebAddress() override;

  bool QuitRequested() const { return quitRequested_; }
  // The display is open: the screen saver may be told now (start-up may ask before).
  void VideoReady();
  // Collects the link openers that have finished.
  void ReapChildren();

 private:
  void ApplyScreenSaver();
  bool offline_;
  bool showInfo_;
  bool quitRequested_ = false;
  bool keepScreenOn_ = false, videoReady_ = false;
  bool reachable_ = false;
  std::chrono::steady_clock::time_point checkedAt_{};
  bool checked_ = false;
  std::vector<pid_t> children_;
};

}  // namespace desktop
