// The breathing pulse and the 9:16 viewport fit.
#include <gtest/gtest.h>

#include "board/hareket.h"
#include "engine/engine.h"

namespace {

// Members are built in declaration order: the engine first, then the object it owns, then the
// Hareket pointing at that object. Moving h or o above engine would bind them to something not yet
// built.
struct Pulse {
  platform::Engine engine;
  platform::GameObject& o = engine.Root().AddChild("o");
  Hareket h{&o};
  // Calls FixedUpdate directly instead of stepping the engine, so a case gets exactly the ticks it
  // names. Start has to be called by the test beforehand.
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) h.FixedUpdate();
  }
};

}  // namespace

// The table fits 0.88 + 0.07 * p, where p gains 0.012 a tick and bounces between 0 and 2. Tick 50
// gives p = 0.6 and 0.922; tick 250 has run to 3, which folds back to 1 and gives 0.95.
TEST(HareketTest, PulsesBetweenEightyEightAndHundredTwoPercentOfTheStartScale) {
  struct Case {
    int ticks;
    float factor;
  } cases[] = {{1, 0.88084f}, {50, 0.922f}, {167, 1.02f}, {250, 0.95f}, {333, 0.88f}, {500, 1.02f}};
  for (const Case& c : cases) {
    Pulse p;
    p.o.localScale = {2, 0.5f, 7};
    p.h.yontem = 1;
    p.h.Start();
    p.Run(c.ticks);
    EXPECT_NEAR(p.o.localScale.x, 2 * c.factor, 2e-3f) << c.ticks;
    EXPECT_NEAR(p.o.localScale.y, 0.5f * c.factor, 1e-3f) << c.ticks;
    // Depth is not pulsed: the 7 set above is replaced by a flat 1.
    EXPECT_EQ(p.o.localScale.z, 1.0f);
  }
}

TEST(HareketTest, OtherModesLeaveTheObjectButTheCounterRuns) {
  for (int32_t mode : {0, 2, -1}) {
    Pulse p;
    p.o.localScale = {1.5f, 1.5f, 3};
    EXPECT_FLOAT_EQ(p.h.hiz, 0.6f);
    p.h.yontem = mode;
    p.h.Start();
    p.Run(100);
    EXPECT_EQ(p.o.localScale.x, 1.5f);
    EXPECT_EQ(p.o.localScale.z, 3.0f);
    EXPECT_NEAR(p.h.SayHrket(), 100 * 0.02f * 0.6f, 1e-4f);
  }
}

TEST(HareketTest, TheStartScaleIsTakenOnceBeforeTheFirstTick) {
  Pulse p;
  p.o.localScale = {1, 1, 1};
  p.h.yontem = 1;
  p.h.Start();
  p.Run(10);
  p.o.localScale = {5, 5, 1};  // someone else scales it meanwhile
  p.Run(1);
  // From the start scale of 1 the pulse peaks at 1.02. Had the tick picked up the new 5, the
  // result would be at least 4.4.
  EXPECT_LT(p.o.localScale.x, 1.03f);
}

TEST(KameraAyarTest, FitsAPortraitNineBySixteenPicture) {
  struct Case {
    int w, h;
    platform::Rect r;
  } cases[] = {
      {1080, 1920, {0, 0, 1, 1}},       {1080, 2340, {0, 0.0897436f, 1, 0.8205128f}},
      {1440, 3200, {0, 0.1f, 1, 0.8f}}, {1536, 2048, {0.125f, 0, 0.75f, 1}},
      {540, 960, {0, 0, 1, 1}},         {1920, 1080, {0.341796875f, 0, 0.31640625f, 1}},
  };
  for (const Case& c : cases) {
    platform::Engine engine;
    platform::GameObject& cam = engine.Root().AddChild("Main Camera");
    cam.camera = std::make_unique<platform::Camera>();
    engine.screenWidth = c.w;
    engine.screenHeight = c.h;
    KameraAyar fit(&cam);
    fit.Start();
    const platform::Rect& v = cam.camera->viewport;
    EXPECT_NEAR(v.x, c.r.x, 1e-5f) << c.w << "x" << c.h;
    EXPECT_NEAR(v.y, c.r.y, 1e-5f) << c.w << "x" << c.h;
    EXPECT_NEAR(v.width, c.r.width, 1e-5f) << c.w << "x" << c.h;
    EXPECT_NEAR(v.height, c.r.height, 1e-5f) << c.w << "x" << c.h;
  }
}

TEST(KameraAyarTest, AScreenOfNoHeightKeepsTheLastFit) {
  platform::Engine engine;
  platform::GameObject& cam = engine.Root().AddChild("Main Camera");
  cam.camera = std::make_unique<platform::Camera>();
  KameraAyar fit(&cam);
  engine.screenWidth = 1536;
  engine.screenHeight = 2048;
  fit.Start();
  engine.screenHeight = 0;
  fit.Start();
  EXPECT_NEAR(cam.camera->viewport.width, 0.75f, 1e-6f);
}
