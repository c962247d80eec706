// The scene's panels against the 9:16 frame: wholly in view where each slide comes to rest,
// wholly out of it where each slide starts and where it ends. The rests are found by running
// the game's own slide steps in 32-bit floats, not read off the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oyun_fixture.h"
#include "render/scene_renderer.h"
#include "scene/sahne.h"

namespace {

// c += (target - c) * f while the threshold is not passed.
float Slide(float from, float target, float f, float threshold) {
  float c = from;
  const bool up = target > from;
  while (up ? c < threshold : c > threshold) c = c + (target - c) * f;
  return c;
}

const render::Box kFrame{-kSahneGenislik / 2, -kSahneYukseklik / 2, kSahneGenislik,
                         kSahneYukseklik};

bool Inside(const render::Box& b) {
  return b.x >= kFrame.x && b.y >= kFrame.y && b.Right() <= kFrame.Right() &&
         b.Bottom() <= kFrame.Bottom();
}

bool Outside(const render::Box& b) {
  return b.x >= kFrame.Right() || b.Right() <= kFrame.x || b.y >= kFrame.Bottom() ||
         b.Bottom() <= kFrame.y;
}

struct Leg {
  const char* panel;
  bool alongX;
  float start, rest;
  std::vector<float> ends;
};

std::vector<Leg> Legs() {
  // Menu: in from -550 toward 100 (f 0.08) until past 0; out toward -700 until past -550.
  const float menu = Slide(-550, 100, 0.08f, 0);
  // Top game panel: in from 300 toward -100 (f 0.06) until past -50; out toward 350.
  const float top = Slide(300, -100, 0.06f, -50);
  // Bottom game panel: in from -1300 toward -500 (f 0.08) until past -560; out toward -1350.
  const float bottom = Slide(-1300, -500, 0.08f, -560);
  // Game over: in from 900 toward -10 (f 0.08) until past 0; out toward 950 or 1100.
  const float over = Slide(900, -10, 0.08f, 0);
  // The menu is authored at 0, where it stands until it first slides back in.
  return {
      {"goMenu", true, -550, menu, {Slide(menu, -700, 0.08f, -550), Slide(0, -700, 0.08f, -550)}},
      {"goOyun_Ust", false, 300, top, {Slide(top, 350, 0.06f, 300)}},
      {"goOyun_Alt", false, -1300, bottom, {Slide(bottom, -1350, 0.08f, -1300)}},
      {"goOyunBitti",
       false,
       900,
       over,
       {Slide(over, 950, 0.08f, 900), Slide(over, 1100, 0.08f, 900)}},
  };
}

}  // namespace

class SahneGeometryTest : public OyunTest {
 protected:
  // The panel's drawn bounds, hidden parts included, with the panel moved to `at`.
  render::Box At(platform::GameObject& panel, bool alongX, float at) {
    platform::Vec3 keep = panel.localPosition;
    (alongX ? panel.localPosition.x : panel.localPosition.y) = at;
    render::Box b = render::UnitBounds(panel, true);
    panel.localPosition = keep;
    return b;
  }
};

TEST_F(SahneGeometryTest, PanelsRestInsideTheFrameAndSlideWhollyOutOfIt) {
  Run({"start"});
  // The game panels are placed in their parent as the slides leave them.
  obj("goOyun").SetActive(true);
  for (const Leg& leg : Legs()) {
    platform::GameObject& panel = obj(leg.panel);
    render::Box rest = At(panel, leg.alongX, leg.rest);
    EXPECT_TRUE(Inside(rest)) << leg.panel << " at rest " << leg.rest << ": " << rest.x << ","
                              << rest.y << " " << rest.w << "x" << rest.h;
    EXPECT_GT(rest.w * rest.h, kFrame.w * kFrame.h * 0.2f) << leg.panel << " draws almost nothing";
    if (leg.alongX) {
      EXPECT_TRUE(Inside(At(panel, true, 0))) << leg.panel << " as authored, at 0";
    }
    render::Box start = At(panel, leg.alongX, leg.start);
    EXPECT_TRUE(Outside(start)) << leg.panel << " seen at its start " << leg.start;
    for (float end : leg.ends) {
      render::Box b = At(panel, leg.alongX, end);
      EXPECT_TRUE(Outside(b)) << leg.panel << " seen at its end " << end;
    }
  }
}

TEST_F(SahneGeometryTest, TheGameLeavesEveryPanelWhereTheSlidesSay) {
  // The rests the game itself reaches are the simulated ones.
  Run({"set-int destek 2", "start", "press @OyunaBasla"});
  for (int i = 0; i < 400 && Oyun::oyunDurumu != 10; ++i) Ticks(1);
  ASSERT_EQ(Oyun::oyunDurumu, 10);
  std::vector<Leg> legs = Legs();
  EXPECT_FLOAT_EQ(obj("goOyun_Ust").localPosition.y, legs[1].rest);
  EXPECT_FLOAT_EQ(obj("goOyun_Alt").localPosition.y, legs[2].rest);
  EXPECT_FLOAT_EQ(obj("goMenu").localPosition.x, legs[0].ends[1]);
  // Back to the menu and into a game again: the menu leaves from its slide's rest.
  Run({"press goOyun_Ust/MenuButon"});
  for (int i = 0; i < 400 && Oyun::oyunDurumu != 1; ++i) Ticks(1);
  ASSERT_EQ(Oyun::oyunDurumu, 1);
  EXPECT_FLOAT_EQ(obj("goMenu").localPosition.x, legs[0].rest);
  Run({"press @OyunaBasla"});
  for (int i = 0; i < 400 && Oyun::oyunDurumu != 10; ++i) Ticks(1);
  EXPECT_FLOAT_EQ(obj("goMenu").localPosition.x, legs[0].ends[0]);
  // As authored, the game panels already stand at their rests, within a hair.
  Driver fresh(out, err);
  fresh.device().logToStderr = false;
  ASSERT_TRUE(fresh.Step("start", 1));
  EXPECT_NEAR(fresh.engine().Find("goOyun_Ust")->localPosition.y, legs[1].rest, 0.01f);
  EXPECT_NEAR(fresh.engine().Find("goOyun_Alt")->localPosition.y, legs[2].rest, 0.01f);
}

TEST_F(SahneGeometryTest, PanelsShownInPlaceFitTheFrame) {
  Run({"start"});
  for (const char* name : {"goDestek", "goBilgiPanel"}) {
    render::Box b = render::UnitBounds(obj(name), true);
    EXPECT_TRUE(Inside(b)) << name;
  }
  // The two game panels do not overlap at rest, and the menu's content stays clear of the
  // frame's edges even at its 4.5-unit overshoot.
  render::Box top = render::UnitBounds(obj("goOyun_Ust"), true);
  render::Box bottom = render::UnitBounds(obj("goOyun_Alt"), true);
  EXPECT_GE(top.y, bottom.Bottom());
}
