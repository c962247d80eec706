// What a frame costs on the C++ side, part by part: the game's ticks and frame, and the
// picture (the assist, the scene walk into the display list and its comparison with the last
// one), drawn every frame or only when the renderer finds that something drawn changed. The
// browser pays these 30 times a second; a question on the clock stands still between its
// countdown's seconds, the menu's pulse and wheels move in every picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "driver/driver.h"
#include "game/oyun.h"
#include "render/assist.h"
#include "render/display_list.h"
#include "render/keyboard.h"
#include "render/scene_renderer.h"

namespace {

// A canvas that keeps layers and draws nothing; text measured as the page would, roughly.
class NullCanvas : public render::Canvas {
 public:
  void FillPolygon(std::span<const render::Point>, render::Color) override {}
  void StrokePolygon(std::span<const render::Point>, float, render::Color) override {}
  void FillRoundRect(const render::Box&, float, render::Color) override {}
  void StrokeRoundRect(const render::Box&, float, float, render::Color) override {}
  void FillCircle(render::Point, float, render::Color) override {}
  void StrokeCircle(render::Point, float, float, render::Color) override {}
  void DrawText(std::u16string_view, render::Point, const render::TextStyle&) override {}
  render::Point MeasureText(std::u16string_view t, const render::TextStyle& s) override {
    return {static_cast<float>(t.size()) * s.size * 0.55f, s.size * 1.16f};
  }
  void PushClip(const render::Box&) override {}
  void PopClip() override {}
  bool SaveLayer() override { return true; }
  bool MovingLayers() override { return true; }
};

// The page's loop at 30 frames a second on a picture of 810 x 1440 pixels: the menu, or a
// normal game's first question on the clock (its clock never runs out here).
struct Page {
  std::ostringstream out, err;
  Driver driver{out, err};
  NullCanvas canvas;
  render::DisplayList list{canvas};
  render::SceneRenderer renderer;
  render::Keyboard keyboard;
  double tickTime = 0;
  bool inGame;
  explicit Page(bool question) : inGame(question) {
    driver.device().logToStderr = false;
    driver.device().online = false;
    driver.Step("start", 1);
    driver.Step("tick 100", 2);  // the menu slides in
    if (question) {
      driver.Step("press @OyunaBasla", 3);
      driver.Step("tick 1", 4);
      for (int i = 0; i < 600 && Oyun::oyunDurumu != 10; ++i) driver.Step("tick 1", 5);
      driver.Step("tick 200", 6);  // the buttons have grown
      if (Oyun::oyunDurumu != 10 || Oyun::fSure >= 300) std::abort();
    }
    for (int i = 0; i < 60; ++i) Frame(true);
  }
  void Play() {
    if (inGame && Oyun::fSure < 30) Oyun::fSure = 200;
    platform::Engine& e = driver.engine();
    tickTime += 1.0 / 30;
    while (tickTime >= e.GetClock().TickSeconds()) {
      tickTime -= e.GetClock().TickSeconds();
      e.Tick();
    }
    e.Frame();
  }
  // `always`: drawn whether or not anything changed, as the page did before it asked.
  void Frame(bool always) {
    render::Assist assist;
    render::DescribeAssist(driver.engine(), renderer, keyboard, false, assist);
    if (!always && renderer.Unchanged(driver.engine(), assist, 810, 1440)) return;
    list.Begin(810, 1440);
    renderer.SetAssist(std::move(assist));
    renderer.Draw(driver.engine(), list, 810, 1440);
    benchmark::DoNotOptimize(list.Flush(canvas));
  }
};

void BM_QuestionTicksAndFrame(benchmark::State& state) {
  Page p(true);
  for (auto _ : state) p.Play();
}
BENCHMARK(BM_QuestionTicksAndFrame);

// The question (first arg 1) or the menu (0), its picture drawn in every frame (second arg 1)
// or only when the renderer finds that something drawn changed (0, as the page does).
void BM_Picture(benchmark::State& state) {
  Page p(state.range(0) != 0);
  const bool always = state.range(1) != 0;
  const uint64_t walks = p.renderer.Pictures();
  for (auto _ : state) {
    p.Play();
    p.Frame(always);
  }
  state.counters["walked"] = benchmark::Counter(
      static_cast<double>(p.renderer.Pictures() - walks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Picture)->ArgNames({"question", "always"})->ArgsProduct({{1, 0}, {1, 0}});

}  // namespace
