// A picture in which nothing drawn changed is not drawn (the scene is not walked for it), and
// one in which anything drawn changed always is: each kind of change, one at a time, on the
// loop the browser runs (ask the renderer, draw only when it says something changed).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "render/canvas.h"
#include "render/display_list.h"
#include "render/scene_renderer.h"

namespace {

using platform::GameObject;
using platform::Look;
using render::Box;
using render::Point;

// Counts what reaches it; letters half as wide as the font is tall.
class CountingCanvas : public render::Canvas {
 public:
  int drawn = 0;
  void FillPolygon(std::span<const Point>, platform::Color) override { ++drawn; }
  void StrokePolygon(std::span<const Point>, float, platform::Color) override { ++drawn; }
  void FillRoundRect(const Box&, float, platform::Color) override { ++drawn; }
  void StrokeRoundRect(const Box&, float, float, platform::Color) override { ++drawn; }
  void FillCircle(Point, float, platform::Color) override { ++drawn; }
  void StrokeCircle(Point, float, float, platform::Color) override { ++drawn; }
  void DrawText(std::u16string_view, Point, const render::TextStyle&) override { ++drawn; }
  Point MeasureText(std::u16string_view t, const render::TextStyle& s) override {
    return {static_cast<float>(t.size()) * s.size * 0.5f, s.size * 1.2f};
  }
  void PushClip(const Box&) override {}
  void PopClip() override {}
  bool layers = false;
  bool MovingLayers() override { return layers; }
};

class PictureLoop : public ::testing::Test {
 protected:
  PictureLoop() {
    GameObject& cam = engine.Root().AddChild("Main Camera");
    cam.camera = std::make_unique<platform::Camera>();
    panel = &Shape(engine.Root(), "panel", Look::Shape::RoundRect, 300, 200);
    panel->localPosition = {0, 100, 0};
    button = &Shape(*panel, "button", Look::Shape::Rect, 120, 50);
    button->button = std::make_unique<platform::Button>();
    button->image = std::make_unique<platform::Image>();
    button->look->useImageColor = true;
    caption = &button->AddChild("caption");
    caption->label = std::make_unique<platform::Label>();
    caption->label->text = u"bir";
    hidden = &Shape(*panel, "hidden", Look::Shape::Circle, 40, 40);
    hidden->SetActive(false);
    arrow = &Shape(engine.Root(), "arrow", Look::Shape::Polygon, 0, 0);
    arrow->look->points = {{0, 0}, {40, 10}, {0, 30}};
  }
  GameObject& Shape(GameObject& parent, const std::string& name, Look::Shape shape, float w,
                    float h) {
    GameObject& o = parent.AddChild(name);
    o.look = std::make_unique<Look>();
    o.look->shape = shape;
    o.look->width = w;
    o.look->height = h;
    return o;
  }
  // One frame of the browser's loop. Returns the boxes redrawn; `walked` tells whether the
  // scene was walked for a picture.
  std::vector<Box> Frame(bool& walked) {
    const uint64_t before = renderer.Pictures();
    std::vector<Box> boxes;
    if (list.Invalidated() || !renderer.Unchanged(engine, assist, width, height)) {
      list.Begin(width, height);
      renderer.SetAssist(assist);
      renderer.Draw(engine, list, width, height);
      boxes = list.Flush(canvas);
    }
    walked = renderer.Pictures() != before;
    return boxes;
  }
  platform::Engine engine;
  CountingCanvas canvas;
  render::DisplayList list{canvas};
  render::SceneRenderer renderer;
  render::Assist assist;
  int width = 540, height = 960;
  GameObject *panel, *button, *caption, *hidden, *arrow;
};

TEST_F(PictureLoop, EveryChangeOfWhatIsDrawnIsDrawnAndNothingElseIsWalked) {
  bool walked = false;
  ASSERT_FALSE(Frame(walked).empty());
  ASSERT_TRUE(walked);
  Frame(walked);  // the first picture was drawn whole, before anything was recorded
  ASSERT_TRUE(Frame(walked).empty());
  ASSERT_FALSE(walked);
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a text", [&] { caption->label->text = u"iki"; }},
      {"an image's colour", [&] { button->image->color = {1, 0, 0, 1}; }},
      {"a look's fill", [&] { panel->look->fill = {0.2f, 0.3f, 0.4f, 1}; }},
      {"a look given to a text", [&] {
         caption->look = std::make_unique<Look>();
         caption->look->fontSize = 30;
       }},
      {"a text's colour", [&] { caption->look->textColor = {0, 0, 0, 1}; }},
      {"a text's size", [&] { caption->look->fontSize = 40; }},
      {"a position", [&] { button->localPosition.x += 3; }},
      {"a scale", [&] { panel->localScale = {1.1f, 1.1f, 1}; }},
      {"a rotation", [&] { button->rotationZ = 10; }},
      {"an object hidden", [&] { button->SetActive(false); }},
      {"an object shown again", [&] { button->SetActive(true); }},
      {"a hidden object shown", [&] { hidden->SetActive(true); }},
      {"a child added", [&] { Shape(*panel, "new", Look::Shape::Rect, 30, 30); }},
      {"a child of the new child", [&] { Shape(*panel->Find("new"), "newer", Look::Shape::Rect, 9, 9); }},
      {"a child removed", [&] { panel->RemoveChildrenIf([](const GameObject& c) { return c.name == "new"; }); }},
      {"the drawing order", [&] { hidden->look->order = -1; }},
      {"a button that can no longer be pressed", [&] { button->button->interactable = false; }},
      {"a flipped sprite", [&] {
         arrow->sprite = std::make_unique<platform::Sprite>();
         arrow->sprite->flipY = true;
       }},
      {"the focus ring", [&] { assist.focus = button; }},
      {"the high-contrast palette", [&] { assist.highContrast = true; }},
      {"the window's size", [&] { width = 600; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const int drawn = canvas.drawn;
    EXPECT_FALSE(Frame(walked).empty());
    EXPECT_TRUE(walked);
    EXPECT_GT(canvas.drawn, drawn);
    // Standing still afterwards: neither walked nor drawn.
    for (int i = 0; i < 3; ++i) {
      const int still = canvas.drawn;
      EXPECT_TRUE(Frame(walked).empty());
      EXPECT_FALSE(walked);
      EXPECT_EQ(canvas.drawn, still);
    }
  }
  // Changes below a hidden object draw nothing new, and need no picture.
  hidden->SetActive(false);
  Frame(walked);
  Shape(*hidden, "under", Look::Shape::Rect, 5, 5);
  EXPECT_TRUE(Frame(walked).empty());
  EXPECT_FALSE(walked);
}

TEST_F(PictureLoop, AnOverlayAPictureDrawnWithoutAskingAndANewCanvasAreAlwaysDrawn) {
  bool walked = false;
  Frame(walked);
  EXPECT_TRUE(Frame(walked).empty());
  // An overlay's drawing follows the clock (its countdown): drawn while it is up.
  platform::Overlay o;
  o.title = u"Dorvanti";
  o.closeLabel = u"Tamam";
  engine.overlays().Push(std::move(o));
  for (int i = 0; i < 3; ++i) {
    Frame(walked);
    EXPECT_TRUE(walked);
  }
  engine.overlays().Close(engine.overlays().Top()->id);
  EXPECT_FALSE(Frame(walked).empty());
  EXPECT_TRUE(Frame(walked).empty());
  // A picture drawn without asking (the page's whole redraw) of a scene that then changes back:
  // the canvas shows the drawn one, so the next is drawn again.
  caption->label->text = u"üç";
  list.Begin(width, height);
  renderer.Draw(engine, list, width, height);
  list.Flush(canvas);
  caption->label->text = u"bir";
  EXPECT_FALSE(Frame(walked).empty());
  EXPECT_TRUE(walked);
  EXPECT_TRUE(Frame(walked).empty());
  // A canvas that lost its pixels is drawn whole at the next frame.
  list.Invalidate();
  EXPECT_FALSE(Frame(walked).empty());
  EXPECT_TRUE(walked);
}

TEST_F(PictureLoop, APartThatStopsTurningLeavesItsLayerASecondLaterThoughNothingElseChanges) {
  canvas.layers = true;
  bool walked = false;
  for (int i = 0; i < 10; ++i) {
    button->rotationZ += 5;  // turning in place, picture after picture: a part of its own
    Frame(walked);
    ASSERT_TRUE(walked);
  }
  ASSERT_EQ(list.LayersShown(), 1u);
  // Standing still: no picture is walked until the first more than 30 pictures after the last
  // turn, in which the part goes back among the rest; then none again.
  int walks = 0, at = -1;
  for (int i = 0; i < 60; ++i) {
    Frame(walked);
    if (walked) walks++, at = i;
  }
  EXPECT_EQ(walks, 1);
  EXPECT_EQ(at, 30);
  EXPECT_EQ(list.LayersShown(), 0u);
}

}  // namespace
