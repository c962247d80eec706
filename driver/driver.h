// The headless driver: runs the game from a script of one step per line, deterministically,
// and prints what `dump` and the listings ask for. The desktop app reuses it for --script.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "scene/sahne.h"

namespace platform {
class PreferenceStore;
struct FakeServices;
}  // namespace platform

class Driver;
// Step groups register themselves here (see driver_*.cpp); called by the constructor.
void AddPlayerSteps(Driver& d);
void AddServiceSteps(Driver& d);

class Driver {
 public:
  Driver(std::ostream& out, std::ostream& err);
  ~Driver();

  // Runs every line; stops at the first step that cannot run. Returns the exit code.
  int Run(std::istream& script);
  // One step; false (with a message on err) when it cannot run.
  bool Step(const std::string& line, int lineNo);

  platform::Engine& engine() { return *engine_; }
  platform::HeadlessDevice& device() { return device_; }
  // The ad network, game services, bridge and scheduler the run uses; tests steer them.
  platform::FakeServices& fakes() { return *fakes_; }
  const Sahne& sahne() const { return sahne_; }
  bool Started() const { return started_; }
  std::string DumpJson();

  // Called after every tick the driver runs (the desktop app draws here).
  std::function<void()> afterTick;

  // Further steps: `args` is the rest of the line. Return false after Fail() when it cannot run.
  using StepFn = std::function<bool(Driver&, const std::string& args, int lineNo)>;
  void AddStep(const std::string& name, StepFn fn, bool needsStart = true);
  bool Fail(int lineNo, const std::string& message);
  void Warn(const std::string& message);
  // The full-screen overlay (an ad) that takes every tap while it is up, or null.
  const platform::Overlay* BlockingOverlay();
  // True, with a warning, when such an overlay would take a tap meant for `what`.
  bool TapBlocked(const std::string& what);
  // Press by path or @Operation, as the press step does.
  bool PressPath(const std::string& path, const std::u16string* text, int lineNo);
  bool PressOperation(const std::string& op, const std::u16string* text, int lineNo);
  std::ostream& out() { return out_; }

 private:
  platform::PreferenceStore& Store();
  bool Start();
  struct Extra {
    StepFn fn;
    bool needsStart;
  };
  std::map<std::string, Extra> extra_;

  std::ostream& out_;
  std::ostream& err_;
  platform::HeadlessDevice device_;
  std::unique_ptr<platform::PreferenceStore> store_;
  std::unique_ptr<platform::FakeServices> fakes_;
  std::unique_ptr<platform::Engine> engine_;
  Sahne sahne_;
  bool started_ = false;
};
