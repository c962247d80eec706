#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/text.h"

namespace platform {

namespace {
// One engine per thread: replays run side by side, each with a scene of its own.
thread_local Engine* g_current = nullptr;
// Headless real time is a sum of ticks, a few nanoseconds off after an hour; a microsecond of
// slack keeps a wait of 1.3 s from missing the frame at 1.3 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

int32_t Device::SecondsToMidnight() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return 86400 - (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
}

uint64_t Random::Next() {
  // splitmix64: small, fast and the same on every compiler.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int32_t Random::Range(int32_t a, int32_t b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int32_t>(a + static_cast<int64_t>(r % span));
}

void HeadlessDevice::Log(LogLevel level, std::string_view line) {
  // Long headless runs log every draw; keep the recent part so memory stays bounded.
  if (logLines.size() >= 20000) logLines.erase(logLines.begin(), logLines.begin() + 10000);
  logLines.emplace_back(level, std::string(line));
  if (logToStderr)
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(line.size()), line.data());
}

void WaitForNextFrame::await_suspend(Task::Handle h) const noexcept {
  // Suspended inside a frame, the next frame is the one after it; suspended between frames
  // (from a tick or a press), it is the coming one.
  Engine& e = Engine::Current();
  h.promise().wait = Task::promise_type::Wait::NextFrame;
  h.promise().frame = e.FrameCount() + (e.InFrame() ? 1 : 0);
}

void WaitForSecondsRealtime::await_suspend(Task::Handle h) const noexcept {
  h.promise().wait = Task::promise_type::Wait::Seconds;
  h.promise().until = Engine::Current().GetClock().RealTime() + seconds;
}

Engine::Engine() : root_(std::make_unique<GameObject>("")) {
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  for (auto& t : tasks_) t.handle.destroy();
  tasks_.clear();
  behaviours_.clear();
  root_.reset();
  g_current = previous_;
}

Engine& Engine::Current() {
  return *g_current;
}
void Engine::MakeCurrent() {
  g_current = this;
}
Engine* Engine::CurrentOrNull() {
  return g_current;
}

GameObject* Engine::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) return root_->Find(name);
  return root_->FindDeep(name);
}

void Engine::AddBehaviour(Behaviour b) {
  behaviours_.push_back(std::move(b));
}

void Engine::RemoveBehavioursOf(const GameObject* owner) {
  std::erase_if(behaviours_, [owner](const Behaviour& b) { return b.owner == owner; });
}

void Engine::ClearScene() {
  auto survives = [](const GameObject* o) {
    for (; o; o = o->Parent())
      if (o->dontDestroyOnLoad) return true;
    return false;
  };
  std::erase_if(behaviours_, [&](const Behaviour& b) { return b.owner && !survives(b.owner); });
  root_->RemoveChildrenIf([](const GameObject& c) { return !c.dontDestroyOnLoad; });
}

void Engine::Destroy(GameObject* object) {
  if (!object || object == root_.get() || !object->Parent()) return;
  std::vector<const GameObject*> gone;
  auto collect = [&gone](const GameObject* o, auto& self) -> void {
    gone.push_back(o);
    for (auto& c : o->Children()) self(c.get(), self);
  };
  collect(object, collect);
  std::erase_if(behaviours_, [&gone](const Behaviour& b) {
    return std::find(gone.begin(), gone.end(), b.owner) != gone.end();
  });
  object->Parent()->RemoveChildrenIf([object](const GameObject& c) { return &c == object; });
}

void Engine::RunStarts() {
  // Starts may add behaviours; index so the vector can grow underneath.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    if (behaviours_[i].started) continue;
    behaviours_[i].started = true;
    if (behaviours_[i].start) {
      auto fn = behaviours_[i].start;
      fn();
    }
  }
  if (!focusReported_) {
    // The engine reports the focus state once at start, then on every change.
    focusReported_ = true;
    DeliverFocus();
  }
}

void Engine::Tick() {
  RunStarts();
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i].started && behaviours_[i].fixedUpdate) behaviours_[i].fixedUpdate();
  clock_.CountTick();
}

void Engine::Frame() {
  inFrame_ = true;
  RunStarts();
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i].started && behaviours_[i].update) behaviours_[i].update();
  ResumeTasks(false);
  ResumeTasks(true);
  ++frames_;
  inFrame_ = false;
}

void Engine::StepHeadless() {
  overlays_.Expire(clock_.RealTime());
  if (overlays_.Blocking()) {
    PassRealTime(clock_.TickSeconds());
    return;
  }
  Tick();
  clock_.AdvanceReal(clock_.TickSeconds());
  const double interval = 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
  while (clock_.RealTime() + kTimeSlack >= nextFrameAt_ + interval) {
    nextFrameAt_ += interval;
    Frame();
  }
}

void Engine::PassRealTime(double seconds) {
  clock_.AdvanceReal(seconds);
  nextFrameAt_ += seconds;
}

void Engine::ReportFocus(bool focused) {
  // Before the start report only the state is kept; after it, only changes are reported.
  bool changed = focused != focused_;
  focused_ = focused;
  if (focusReported_ && changed) DeliverFocus();
}

void Engine::DeliverFocus() {
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i].focus) behaviours_[i].focus(focused_);
}

TaskId Engine::StartTask(Task task) {
  Task::Handle h = task.Release();
  if (h.done()) {
    h.destroy();
    return 0;
  }
  TaskId id = nextTask_++;
  tasks_.push_back({id, h});
  return id;
}

void Engine::StopTask(TaskId id) {
  if (id != 0 && id == resuming_) {
    // A task cannot be destroyed while it runs; it ends at its next wait.
    stopResuming_ = true;
    return;
  }
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
    if (it->id == id) {
      it->handle.destroy();
      tasks_.erase(it);
      return;
    }
}

bool Engine::TaskRunning(TaskId id) const {
  for (auto& t : tasks_)
    if (t.id == id) return true;
  return false;
}

void Engine::ResumeTasks(bool endOfFrame) {
  using W = Task::promise_type::Wait;
  // Tasks resumed here may start or stop others; work on ids, not iterators.
  std::vector<TaskId> ids;
  for (auto& t : tasks_) ids.push_back(t.id);
  for (TaskId id : ids) {
    Task::Handle h{};
    for (auto& t : tasks_)
      if (t.id == id) h = t.handle;
    if (!h) continue;
    auto& p = h.promise();
    bool ready = false;
    if (endOfFrame) {
      ready = p.wait == W::EndOfFrame;
    } else if (p.wait == W::NextFrame) {
      ready = frames_ >= p.frame;
    } else if (p.wait == W::Seconds) {
      ready = clock_.RealTime() + kTimeSlack >= p.until;
    } else if (p.wait == W::Until) {
      ready = p.condition && p.condition();
    }
    if (!ready) continue;
    p.wait = W::None;
    p.condition = nullptr;
    resuming_ = id;
    stopResuming_ = false;
    h.resume();
    resuming_ = 0;
    if (h.done() || stopResuming_) StopTask(id);
  }
}

void Engine::LogInfo(std::u16string_view line) {
  if (services_.device) services_.device->Log(LogLevel::Info, ToUtf8(line));
}

void Engine::LogError(std::u16string_view line) {
  if (services_.device) services_.device->Log(LogLevel::Error, ToUtf8(line));
}

}  // namespace platform
