// The engine as the game sees it: lifecycle, fixed ticks and frames, stepwise tasks, time and
// chance, device services and the one seam through which fakes replace platform services.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/coro.h"
#include "engine/overlay.h"
#include "engine/scene.h"

namespace platform {

class PreferenceStore;
class AdNetwork;
class GameServices;
class JavaBridge;
class NotificationScheduler;

class Clock {
 public:
  // The game adds the tick length to its float timers, so it sees a float.
  float TickLength() const { return static_cast<float>(tickSeconds_); }
  double TickSeconds() const { return tickSeconds_; }
  void SetTickLength(double seconds) { tickSeconds_ = seconds; }
  // Running time of the app: the fixed ticks done so far times the tick length. Counted from
  // the decimal tick, so that a whole second falls on the tick that reaches it: 50 ticks of
  // 0.02 s make 1 s, where 50 float ticks (0.0199999996 each) would make 0.99999998.
  double Time() const { return static_cast<double>(ticks_) * tickSeconds_; }
  // Real seconds since start. Headless it advances with the simulated ticks.
  double RealTime() const { return realTime_; }
  void AdvanceReal(double seconds) { realTime_ += seconds; }
  uint64_t Ticks() const { return ticks_; }
  void CountTick() { ++ticks_; }

 private:
  double tickSeconds_ = 0.02;
  uint64_t ticks_ = 0;
  double realTime_ = 0;
};

// One seedable generator for every draw, with the same sequence on every platform
// (the standard distributions differ between standard libraries).
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { state_ = seed; }
  // Uniform integer in [a, b); a when the range is empty.
  int32_t Range(int32_t a, int32_t b);
  uint64_t Next();

 private:
  uint64_t state_;
};

struct LocalDate {
  int day = 1, month = 1, year = 2026;
};

enum class LogLevel { Info, Error };

// What a phone offers the app besides the scene.
class Device {
 public:
  virtual ~Device() = default;
  virtual void KeepScreenOn(bool on) = 0;
  virtual void Quit() = 0;
  // False where the game cannot end itself (a page cannot close its tab): no quit button then.
  virtual bool CanQuit() { return true; }
  virtual void OpenUrl(const std::string& url) = 0;
  virtual bool NetworkReachable() = 0;
  virtual bool IsAuthoringEnvironment() = 0;
  virtual LocalDate Today() = 0;
  // Seconds until the local date turns; only shown (the time to the next daily puzzle), never
  // part of the game's state.
  virtual int32_t SecondsToMidnight();
  virtual void Log(LogLevel level, std::string_view line) = 0;
  // Where the game itself lives on the web (shared, rated, and where its other games are
  // listed); empty when the build knows none, and then the game shows no such link.
  virtual std::string WebAddress() { return {}; }
};

// A device with settable answers, for tests and the headless driver; the log goes to stderr.
class HeadlessDevice : public Device {
 public:
  void KeepScreenOn(bool on) override { screenKeptOn = on; }
  void Quit() override { quitRequested = true; }
  void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
  bool NetworkReachable() override { return online; }
  bool IsAuthoringEnvironment() override { return authoring; }
  LocalDate Today() override { return today; }
  int32_t SecondsToMidnight() override { return secondsToMidnight; }
  void Log(LogLevel level, std::string_view line) override;
  std::string WebAddress() override { return webAddress; }

  bool screenKeptOn = false;
  bool quitRequested = false;
  bool online = true;
  bool authoring = false;
  bool logToStderr = true;
  LocalDate today{23, 12, 2026};
  int32_t secondsToMidnight = 5 * 3600 + 12 * 60;
  std::string webAddress;
  std::vector<std::string> openedUrls;
  std::vector<std::pair<LogLevel, std::string>> logLines;
};

// Platform services, swapped for fakes in tests. Absent ones are null.
struct Services {
  Device* device = nullptr;
  PreferenceStore* prefs = nullptr;
  AdNetwork* ads = nullptr;
  GameServices* gameServices = nullptr;
  JavaBridge* bridge = nullptr;
  NotificationScheduler* notifications = nullptr;
};

// A game component's hooks. Components are plain classes; the scene binds their operations here.
struct Behaviour {
  GameObject* owner = nullptr;
  std::function<void()> start;        // before the first tick
  std::function<void()> fixedUpdate;  // every fixed tick
  std::function<void()> update;       // every frame
  std::function<void(bool)> focus;    // focus reports
  bool started = false;
};

// ---- stepwise tasks --------------------------------------------------------------------------

class Task {
 public:
  struct promise_type {
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, Until };
    Wait wait = Wait::None;
    double until = 0;
    uint64_t frame = 0;
    std::function<bool()> condition;
    Task get_return_object() {
      return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Task(Handle h) : h_(h) {}
  Handle h_;
};

struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = Task::promise_type::Wait::EndOfFrame;
  }
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Task::Handle h) {
    h.promise().wait = Task::promise_type::Wait::Until;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

using TaskId = uint64_t;

// ---- the engine ------------------------------------------------------------------------------

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the components run in; set while it lives.
  static Engine& Current();
  // The current engine is the thread's own; a game made on one thread and ticked on another
  // makes its engine current there.
  void MakeCurrent();
  static Engine* CurrentOrNull();

  GameObject& Root() { return *root_; }
  GameObject* Find(std::string_view name) const;  // anywhere in the scene

  // Adds a component's hooks; the caller has already run its creation work.
  void AddBehaviour(Behaviour b);
  void RemoveBehavioursOf(const GameObject* owner);
  // Destroys every object not marked to survive a scene load, with its behaviours.
  void ClearScene();
  // Destroys one object with its children and their behaviours, at once.
  void Destroy(GameObject* object);

  // One fixed tick: first starts, then every fixedUpdate.
  void Tick();
  // One frame: starts, updates, then tasks.
  void Frame();
  // Headless pacing: one tick, real time advances by the tick, and a frame runs whenever the
  // frame interval of the target rate has passed, as the app's loop would. While a blocking
  // overlay is up (a full-screen ad), only real time passes, as the app's loop stands still.
  void StepHeadless();
  // Real time passes with no tick and no frame (the app was away); frames keep their pace
  // afterwards instead of catching up.
  void PassRealTime(double seconds);

  // Runs the start work of every component that has not started yet (before the first tick).
  void StartPending() { RunStarts(); }

  void ReportFocus(bool focused);
  bool Focused() const { return focused_; }

  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  bool TaskRunning(TaskId id) const;

  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  Random& GetRandom() { return random_; }
  Services& services() { return services_; }
  OverlayStack& overlays() { return overlays_; }
  Device& device() { return *services_.device; }
  PreferenceStore& prefs() { return *services_.prefs; }

  int targetFrameRate = 60;
  int screenWidth = 1080;
  int screenHeight = 1920;
  uint64_t FrameCount() const { return frames_; }
  bool InFrame() const { return inFrame_; }

  // Logging shortcuts used by the components.
  void LogInfo(std::u16string_view line);
  void LogError(std::u16string_view line);

 private:
  void RunStarts();
  void DeliverFocus();
  void ResumeTasks(bool endOfFrame);

  std::unique_ptr<GameObject> root_;
  std::vector<Behaviour> behaviours_;
  struct Running {
    TaskId id;
    Task::Handle handle;
  };
  std::vector<Running> tasks_;
  TaskId nextTask_ = 1;
  Clock clock_;
  Random random_;
  Services services_;
  OverlayStack overlays_;
  bool focused_ = true;
  bool focusReported_ = false;
  uint64_t frames_ = 0;
  bool inFrame_ = false;
  TaskId resuming_ = 0;
  bool stopResuming_ = false;
  double nextFrameAt_ = 0;
  Engine* previous_ = nullptr;
};

}  // namespace platform
