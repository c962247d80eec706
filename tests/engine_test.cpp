// The engine as the components feel it: the order of their calls, the pace of ticks and frames,
// stepwise tasks, the random generator and sounds that end on the engine's clock.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input.h"

using platform::Engine;
using platform::GameObject;
using platform::Task;

namespace {

// device is declared before engine, so it is built first and destroyed last: the address handed
// over in the constructor stays valid for the engine's whole life.
struct EngineTest : ::testing::Test {
  EngineTest() { engine.services().device = &device; }
  // Steps the headless engine until its real time reaches `seconds`.
  void RunUntil(double seconds) {
    while (engine.GetClock().RealTime() + 1e-9 < seconds) engine.StepHeadless();
  }

  platform::HeadlessDevice device;
  Engine engine;
  // Callbacks append here in the order they run; comparing the whole list catches a wrong order, a
  // missing call and an extra one alike.
  std::vector<std::string> calls;
};

// Sets a flag when its coroutine frame goes away, so a test sees a stopped task released.
struct Released {
  // Not owned: the bool must outlive the coroutine frame that holds this guard.
  bool* flag;
  // Runs when the body ends as well as when a suspended frame is destroyed, so tests pair it with
  // a second variable set after the wait.
  ~Released() { *flag = true; }
};

}  // namespace

TEST_F(EngineTest, ComponentsAreStartedBeforeTheirFirstTickAndToldTheFocusOnce) {
  GameObject& o = engine.Root().AddChild("bilesen");
  calls.push_back("create");
  // After the object come the start, tick, frame and focus callbacks, in that order; the tests
  // below pass nullptr for those they leave out.
  engine.AddBehaviour({&o, [&] { calls.push_back("start"); }, [&] { calls.push_back("tick"); },
                       [&] { calls.push_back("frame"); },
                       [&](bool f) { calls.push_back(f ? "focus:1" : "focus:0"); }});
  // The first tick also does the pending start and its focus report; the second adds nothing but
  // "tick".
  engine.Tick();
  engine.Tick();
  engine.Frame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"create", "start", "focus:1", "tick", "tick", "frame"}));

  calls.clear();
  engine.ReportFocus(true);  // no change: nothing to report
  engine.ReportFocus(false);
  engine.ReportFocus(false);
  engine.ReportFocus(true);
  // Four reports give two calls, because a report equal to the current state is dropped.
  EXPECT_EQ(calls, (std::vector<std::string>{"focus:0", "focus:1"}));

  // A component added later starts before its own first tick, without a second focus report.
  calls.clear();
  GameObject& later = engine.Root().AddChild("sonra");
  engine.AddBehaviour({&later, [&] { calls.push_back("later start"); },
                       [&] { calls.push_back("later tick"); }, nullptr, nullptr});
  engine.Tick();
  // Pending starts run before any component ticks, so the new one's start precedes even the older
  // one's tick.
  EXPECT_EQ(calls, (std::vector<std::string>{"later start", "tick", "later tick"}));
}

TEST_F(EngineTest, FocusLostBeforeStartIsWhatTheStartReportSays) {
  GameObject& o = engine.Root().AddChild("bilesen");
  engine.AddBehaviour(
      {&o, nullptr, nullptr, nullptr, [&](bool f) { calls.push_back(f ? "focus:1" : "focus:0"); }});
  // The component has not started, so the change is not passed on; its start then reports the
  // state as it is by that time.
  engine.ReportFocus(false);
  EXPECT_TRUE(calls.empty());
  engine.StartPending();
  EXPECT_EQ(calls, (std::vector<std::string>{"focus:0"}));
}

TEST_F(EngineTest, HeadlessStepsRunFixedTicksAndFramesAtTheTargetRate) {
  struct Case {
    int targetFrameRate;
    int steps;
    uint64_t frames;
  };
  // A step is 0.02 s, so 50 steps are 1 s and give 30 frames at 30 fps. At 60 fps the same 50
  // steps must give 60 frames, so some steps run more than one.
  for (Case c : {Case{30, 50, 30}, Case{30, 500, 300}, Case{60, 50, 60}, Case{25, 100, 50}}) {
    // A fresh engine for each case, so the frame count and both clocks begin at zero.
    Engine e;
    e.targetFrameRate = c.targetFrameRate;
    int ticks = 0, frames = 0;
    GameObject& o = e.Root().AddChild("sayac");
    e.AddBehaviour({&o, nullptr, [&] { ++ticks; }, [&] { ++frames; }, nullptr});
    for (int i = 0; i < c.steps; ++i) e.StepHeadless();
    EXPECT_EQ(ticks, c.steps);
    EXPECT_EQ(e.FrameCount(), c.frames) << c.targetFrameRate << " fps, " << c.steps << " steps";
    EXPECT_EQ(static_cast<uint64_t>(frames), c.frames);
    // 0.02 has no exact binary form and its error adds up over the steps, hence a tolerance here
    // but an exact comparison for the constant tick length.
    EXPECT_NEAR(e.GetClock().RealTime(), c.steps * 0.02, 1e-6);
    EXPECT_NEAR(e.GetClock().Time(), c.steps * 0.02, 1e-6);
    EXPECT_EQ(e.GetClock().TickLength(), 0.02f);
  }
}

TEST_F(EngineTest, TaskWaitingForTheEndOfTheFrameResumesAfterTheFramesUpdates) {
  GameObject& o = engine.Root().AddChild("bilesen");
  engine.AddBehaviour({&o, nullptr, nullptr, [&] { calls.push_back("update"); }, nullptr});
  // The log comes in as a parameter, not a capture: parameters are kept in the coroutine frame,
  // while captures stay in the lambda object and would dangle if that died before the task.
  auto task = [](std::vector<std::string>& log) -> Task {
    log.push_back("before");
    co_await platform::WaitForEndOfFrame{};
    log.push_back("after");
  };
  // StartTask runs the body up to its first wait, so "before" is logged before this call returns.
  platform::TaskId id = engine.StartTask(task(calls));
  EXPECT_TRUE(engine.TaskRunning(id));
  engine.Tick();  // ticks do not resume tasks
  EXPECT_EQ(calls, (std::vector<std::string>{"before"}));
  engine.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "update", "after"}));
  EXPECT_FALSE(engine.TaskRunning(id));
}

TEST_F(EngineTest, TaskWaitingForTheNextFrameResumesInTheComingFrame) {
  int step = 0;
  auto task = [](int& s) -> Task {
    s = 1;
    co_await platform::WaitForNextFrame{};
    s = 2;
    co_await platform::WaitForNextFrame{};
    s = 3;
  };
  engine.StartTask(task(step));  // between frames, as a button press would
  engine.Frame();
  // The step is 2 and not 3: a wait begun while a frame is resuming tasks is not met by that same
  // frame.
  EXPECT_EQ(step, 2);
  engine.Frame();
  EXPECT_EQ(step, 3);
}

TEST_F(EngineTest, TaskWaitingRealSecondsResumesOnTheFirstFrameAfterThem) {
  double resumedAt = -1;
  auto task = [](Engine& e, double& at) -> Task {
    co_await platform::WaitForSecondsRealtime{1.3};
    at = e.GetClock().RealTime();
  };
  engine.targetFrameRate = 30;
  engine.StartTask(task(engine, resumedAt));
  // RunUntil stops at the last step before the wait is over, 64 steps of 0.02 s, so an early
  // resume would show here.
  RunUntil(1.28);
  EXPECT_EQ(resumedAt, -1);
  RunUntil(1.5);
  EXPECT_GE(resumedAt, 1.3 - 1e-9);
  // Tasks resume only in frames, so the wait may overrun by up to one frame, 1/30 s at this rate.
  EXPECT_LT(resumedAt, 1.3 + 1.0 / 30 + 1e-9);
}

TEST_F(EngineTest, TaskWaitingUntilAConditionChecksItOncePerFrame) {
  bool open = false;
  int checks = 0;
  bool done = false;
  auto task = [](bool& o, int& n, bool& d) -> Task {
    co_await platform::WaitUntil{[&] {
      ++n;
      return o;
    }};
    d = true;
  };
  engine.StartTask(task(open, checks, done));
  EXPECT_EQ(checks, 1);  // checked once as it starts waiting
  for (int i = 0; i < 5; ++i) engine.Frame();
  engine.Tick();
  // One check at the start plus one for each of the five frames; the tick adds none.
  EXPECT_EQ(checks, 6);
  EXPECT_FALSE(done);
  open = true;
  engine.Frame();
  EXPECT_TRUE(done);
  // The frame that finds the condition true also resumes the task, with a single check.
  EXPECT_EQ(checks, 7);
}

TEST_F(EngineTest, AConditionAlreadyTrueDoesNotWait) {
  bool done = false;
  auto task = [](bool& d) -> Task {
    co_await platform::WaitUntil{[] { return true; }};
    d = true;
  };
  // The body runs to its end inside StartTask, so there is nothing to keep and the id is 0.
  EXPECT_EQ(engine.StartTask(task(done)), 0u);
  EXPECT_TRUE(done);
}

TEST_F(EngineTest, StoppedTaskNeverResumesAndIsReleased) {
  bool resumed = false, released = false;
  auto task = [](bool& r, bool& freed) -> Task {
    Released guard{&freed};
    co_await platform::WaitForSecondsRealtime{0.1};
    r = true;
  };
  platform::TaskId id = engine.StartTask(task(resumed, released));
  // An id of 0 would mean the task had already ended, and the stop below would prove nothing.
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(engine.TaskRunning(id));
  engine.StopTask(id);
  EXPECT_FALSE(engine.TaskRunning(id));
  // The frame is destroyed within StopTask itself, not at some later frame.
  EXPECT_TRUE(released);
  // Runs well past the 0.1 s wait, so a task still queued would have resumed.
  RunUntil(1);
  EXPECT_FALSE(resumed);
  engine.StopTask(id);  // stopping twice is harmless
}

TEST_F(EngineTest, TaskThatFinishesAtOnceIsNotKept) {
  bool ran = false;
  auto task = [](bool& r) -> Task {
    r = true;
    co_return;
  };
  platform::TaskId id = engine.StartTask(task(ran));
  EXPECT_TRUE(ran);
  EXPECT_EQ(id, 0u);
  EXPECT_FALSE(engine.TaskRunning(id));
  engine.Frame();
}

TEST_F(EngineTest, TaskCanStopItselfAndEndsAtItsNextWait) {
  // Passed by reference because the task starts before StartTask has returned its id; the body
  // reads it only after its first wait, when the assignment is done.
  platform::TaskId id = 0;
  int step = 0;
  bool released = false;
  auto task = [](Engine& e, platform::TaskId& self, int& s, bool& freed) -> Task {
    Released guard{&freed};
    co_await platform::WaitForEndOfFrame{};
    // A coroutine frame cannot be destroyed while its own body is running, so the release has to
    // wait until the task suspends again.
    e.StopTask(self);
    s = 1;  // the rest of this stretch still runs
    co_await platform::WaitForEndOfFrame{};
    s = 2;
  };
  id = engine.StartTask(task(engine, id, step, released));
  engine.Frame();
  EXPECT_EQ(step, 1);
  EXPECT_TRUE(released);
  EXPECT_FALSE(engine.TaskRunning(id));
  engine.Frame();
  EXPECT_EQ(step, 1);
}

TEST_F(EngineTest, TaskCanStopAnotherOneWaitingInTheSameFrame) {
  platform::TaskId other = 0;
  bool otherRan = false;
  auto stopper = [](Engine& e, platform::TaskId& victim) -> Task {
    co_await platform::WaitForEndOfFrame{};
    e.StopTask(victim);
  };
  auto victim = [](bool& r) -> Task {
    co_await platform::WaitForEndOfFrame{};
    r = true;
  };
  // The stopper is started first and reads the victim's id only after its wait, by when the next
  // line has set it. The victim is already due in the same frame and must still be skipped.
  engine.StartTask(stopper(engine, other));
  other = engine.StartTask(victim(otherRan));
  engine.Frame();
  EXPECT_FALSE(otherRan);
  EXPECT_FALSE(engine.TaskRunning(other));
}

TEST(RandomTest, RangeStaysInsideItsBoundsAndReachesEveryValue) {
  struct Case {
    int32_t a, b;
  };
  platform::Random r(7);
  // The upper bound is exclusive: {0, 1} can give only 0. The span from INT32_MIN to INT32_MAX
  // does not fit in an int32_t, which tests the width arithmetic.
  for (Case c : {Case{0, 1}, Case{0, 7}, Case{-5, 5}, Case{0, 18}, Case{10000, 12661},
                 Case{INT32_MIN, INT32_MAX}, Case{INT32_MAX - 1, INT32_MAX}}) {
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      int32_t v = r.Range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    // Widened to 64 bits because the subtraction would overflow for the full range. With at most
    // 18 values, 2000 draws are ample to meet every one; wider ranges are checked for bounds only.
    if (static_cast<int64_t>(c.b) - c.a <= 18) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a));
    }
  }
}

TEST(RandomTest, EmptyRangeGivesItsStart) {
  platform::Random r(3);
  EXPECT_EQ(r.Range(5, 5), 5);
  // A reversed range counts as empty too, and gives its first argument.
  EXPECT_EQ(r.Range(5, 3), 5);
  EXPECT_EQ(r.Range(INT32_MAX, INT32_MIN), INT32_MAX);
}

TEST(RandomTest, SameSeedSameSequence) {
  platform::Random a(42), b(42), c(43);
  std::vector<int32_t> sa, sb, sc;
  for (int i = 0; i < 50; ++i) {
    sa.push_back(a.Range(0, 1000));
    sb.push_back(b.Range(0, 1000));
    sc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Seeding again restarts the sequence, even after 50 draws.
  a.Seed(42);
  EXPECT_EQ(a.Range(0, 1000), sa[0]);
}

TEST_F(EngineTest, SoundPlaysForItsClipLengthOnTheEngineClock) {
  platform::Sound s(&engine.GetClock(), 0.5f);
  EXPECT_FALSE(s.IsPlaying());
  RunUntil(0.2);
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  // Started at 0.2 s, the 0.5 s clip ends at 0.7 s; the checks at 0.68 and 0.72 lie one step to
  // either side.
  RunUntil(0.68);
  EXPECT_TRUE(s.IsPlaying());
  RunUntil(0.72);
  EXPECT_FALSE(s.IsPlaying());

  s.Play();  // plays again from the start
  EXPECT_TRUE(s.IsPlaying());
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.PlayCount(), 2u);

  // The last argument makes the sound loop: it still plays after more than eight clip lengths,
  // until Stop.
  platform::Sound music(&engine.GetClock(), 0.5f, true);
  music.Play();
  RunUntil(5);
  EXPECT_TRUE(music.IsPlaying());
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
}

TEST(SceneTest, ObjectsAreFoundByNameOrByThePathUnderTheirParent) {
  GameObject root("");
  GameObject& cells = root.AddChild("cells");
  GameObject& slots = root.AddChild("slots");
  for (int i = 0; i < 3; ++i) {
    cells.AddChild(std::to_string(i));
    slots.AddChild(std::to_string(i)).AddChild("harf");
  }
  // Both parents hold children named 0 to 2, so a bare "2" is ambiguous and only the path tells
  // them apart.
  EXPECT_EQ(platform::FindByPath(root, "cells/2"), cells.Find("2"));
  EXPECT_EQ(platform::FindByPath(root, "slots/2"), slots.Find("2"));
  EXPECT_EQ(platform::FindByPath(root, "2"), cells.Find("2"));  // the first in scene order
  EXPECT_EQ(platform::FindByPath(root, "slots/1/harf"), slots.Find("1/harf"));
  EXPECT_EQ(platform::FindByPath(root, "cells/9"), nullptr);
  // The bare name "1" would find the one under cells, so the parent is added; "cells" occurs once
  // and needs no prefix.
  EXPECT_EQ(platform::UniquePath(root, *slots.Find("1")), "slots/1");
  EXPECT_EQ(platform::UniquePath(root, cells), "cells");

  // Shown in the hierarchy only when every parent is shown.
  GameObject& harf = *slots.Find("1/harf");
  // Hiding the parent leaves the child's own flag alone, so showing the parent again brings the
  // child back.
  slots.SetActive(false);
  EXPECT_TRUE(harf.ActiveSelf());
  EXPECT_FALSE(harf.ActiveInHierarchy());
  slots.SetActive(true);
  EXPECT_TRUE(harf.ActiveInHierarchy());
}

// What is looked up every frame is searched for again only when the tree has changed: an
// object added anywhere, or taken away, is seen by the next look-up.
TEST(SceneTest, ACachedSearchFollowsObjectsAddedAndTakenAway) {
  Engine engine;
  GameObject& root = engine.Root();
  GameObject& panel = root.AddChild("panel");
  platform::FindCache slots;
  // A miss must not stick either: the object added next has to be found by the same cache.
  EXPECT_EQ(slots.Deep(root, "slots"), nullptr);
  GameObject& late = panel.AddChild("slots");
  EXPECT_EQ(slots.Deep(root, "slots"), &late);
  // This destroys the object late refers to, so a cache that kept its old answer would return a
  // dangling pointer.
  root.RemoveChildrenIf([](const GameObject& c) { return c.name == "panel"; });
  EXPECT_EQ(slots.Deep(root, "slots"), nullptr);

  GameObject& board = root.AddChild("board");
  GameObject& again = board.AddChild("slots");
  EXPECT_EQ(slots.Deep(root, "slots"), &again);
  engine.Destroy(&board);
  EXPECT_EQ(slots.Deep(root, "slots"), nullptr);

  // One cache asked for another name, or below another root, searches there.
  GameObject& cell = root.AddChild("row").AddChild("cell");
  EXPECT_EQ(slots.Deep(root, "cell"), &cell);
  // The search covers what lies below the given root, not the root itself.
  EXPECT_EQ(slots.Deep(cell, "cell"), nullptr);
}

TEST(SceneTest, APressReachesOnlyAShownInteractableButton) {
  GameObject root("");
  GameObject& panel = root.AddChild("panel");
  GameObject& b = panel.AddChild("buton");
  b.button = std::make_unique<platform::Button>();
  b.button->argument = u"bağlı";
  std::vector<std::u16string> got;
  b.button->onClick = [&](const std::u16string& a) { got.push_back(a); };

  EXPECT_EQ(platform::Press(b), platform::PressResult::Pressed);
  // The text passed in replaces the button's own argument for this press.
  std::u16string other = u"başka";
  EXPECT_EQ(platform::Press(b, &other), platform::PressResult::Pressed);
  // The button's own flag is still on; a hidden parent is enough to refuse the press.
  panel.SetActive(false);
  EXPECT_EQ(platform::Press(b), platform::PressResult::Hidden);
  panel.SetActive(true);
  b.button->interactable = false;
  EXPECT_EQ(platform::Press(b), platform::PressResult::NotInteractable);
  EXPECT_EQ(platform::Press(panel), platform::PressResult::NoButton);
  // Only the two accepted presses reached onClick; the refused ones left no entry.
  EXPECT_EQ(got, (std::vector<std::u16string>{u"bağlı", u"başka"}));
}
