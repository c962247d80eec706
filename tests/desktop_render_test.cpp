// How the scene is drawn: what a look means on the canvas, and that redrawing only what
// changed gives the same picture as drawing everything.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

// Records what the renderer asks of a canvas.
struct Call {
  std::string what;
  Box box;
  std::vector<Point> points;
  platform::Color color;
  std::u16string text;
  float size = 0;
};

class RecordingCanvas : public render::Canvas {
 public:
  std::vector<Call> calls;
  void Add(const char* what, Box b = {}, std::vector<Point> p = {}, platform::Color c = {}) {
    Call call;
    call.what = what;
    call.box = b;
    call.points = std::move(p);
    call.color = c;
    calls.push_back(std::move(call));
  }
  void FillPolygon(std::span<const Point> p, platform::Color c) override {
    Add("polygon", {}, {p.begin(), p.end()}, c);
  }
  void StrokePolygon(std::span<const Point> p, float, platform::Color c) override {
    Add("strokePolygon", {}, {p.begin(), p.end()}, c);
  }
  void FillRoundRect(const Box& b, float, platform::Color c) override { Add("rect", b, {}, c); }
  void StrokeRoundRect(const Box& b, float, float, platform::Color c) override {
    Add("strokeRect", b, {}, c);
  }
  void FillCircle(Point p, float r, platform::Color c) override {
    Add("circle", {p.x - r, p.y - r, 2 * r, 2 * r}, {}, c);
  }
  void StrokeCircle(Point p, float r, float, platform::Color c) override {
    Add("strokeCircle", {p.x - r, p.y - r, 2 * r, 2 * r}, {}, c);
  }
  void DrawText(std::u16string_view t, Point at, const render::TextStyle& s) override {
    Add("text", {at.x, at.y, 0, 0}, {}, s.color);
    calls.back().text.assign(t.begin(), t.end());
    calls.back().size = s.size;
  }
  // Every letter half as wide as the font is tall; lines are wrapped at the width.
  Point MeasureText(std::u16string_view t, const render::TextStyle& s) override {
    float w = static_cast<float>(t.size()) * s.size * 0.5f;
    float lines = 1;
    if (s.wrapWidth > 0 && w > s.wrapWidth) lines = std::ceil(w / s.wrapWidth), w = s.wrapWidth;
    return {w, lines * s.size * 1.2f};
  }
  void PushClip(const Box& b) override { Add("clip", b); }
  void PopClip() override { Add("unclip"); }

  const Call* Find(const std::string& what, size_t from = 0) const {
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].what == what) return &calls[i];
    return nullptr;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
};

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    GameObject& cam = engine.Root().AddChild("Main Camera");
    cam.camera = std::make_unique<platform::Camera>();
  }
  GameObject& Add(const std::string& name, Look::Shape shape, float w, float h,
                  GameObject* parent = nullptr) {
    GameObject& o = (parent ? *parent : engine.Root()).AddChild(name);
    o.look = std::make_unique<Look>();
    o.look->shape = shape;
    o.look->width = w;
    o.look->height = h;
    return o;
  }
  RecordingCanvas Draw(int w = 540, int h = 960) {
    RecordingCanvas c;
    renderer.Draw(engine, c, w, h);
    return c;
  }
  platform::Engine engine;
  render::SceneRenderer renderer;
};

}  // namespace

TEST_F(RenderTest, TheFrameFillsTheViewportWithBandsOutsideIt) {
  struct Case {
    platform::Rect viewport;
    int w, h;
    Box frame;
  } cases[] = {
      {{0, 0, 1, 1}, 540, 960, {0, 0, 540, 960}},
      {{0, 0, 1, 1}, 1080, 1920, {0, 0, 1080, 1920}},
      // A wide window after the camera fit: bands left and right.
      {{0.25f, 0, 0.5f, 1}, 1080, 960, {270, 0, 540, 960}},
      // A tall one: bands above and below (the viewport's y runs from the bottom).
      {{0, 0.1f, 1, 0.8f}, 540, 1200, {0, 120, 540, 960}},
  };
  for (const Case& c : cases) {
    render::Frame f = render::FitFrame(c.viewport, c.w, c.h);
    EXPECT_NEAR(f.box.x, c.frame.x, 0.01f);
    EXPECT_NEAR(f.box.y, c.frame.y, 0.01f);
    EXPECT_NEAR(f.box.w, c.frame.w, 0.01f);
    EXPECT_NEAR(f.box.h, c.frame.h, 0.01f);
  }
  // The renderer takes the camera's viewport: the scene is clipped to the frame.
  engine.Root().Find("Main Camera")->camera->viewport = {0.25f, 0, 0.5f, 1};
  RecordingCanvas c = Draw(1080, 960);
  const Call* clip = c.Find("clip");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->box.x, 270, 0.01f);
  EXPECT_NEAR(clip->box.w, 540, 0.01f);
}

TEST_F(RenderTest, PositionsScalesAndPivotsPlaceShapes) {
  GameObject& panel = Add("panel", Look::Shape::Rect, 200, 100);
  panel.localPosition = {100, 200, 0};
  panel.look->pivotY = 1;  // hangs from its position
  GameObject& child = Add("child", Look::Shape::Rect, 20, 20, &panel);
  child.localPosition = {-50, -30, 0};
  panel.localScale = {2, 1, 1};
  RecordingCanvas c = Draw();
  // Frame centre at (270, 480); y up in the scene, down on screen. The first rectangle is
  // the band behind the frame.
  std::vector<const Call*> rects;
  for (const Call& call : c.calls)
    if (call.what == "rect") rects.push_back(&call);
  ASSERT_EQ(rects.size(), 3u);
  const Call* p = rects[1];
  EXPECT_NEAR(p->box.x, 270 + 100 - 200, 0.01f);
  EXPECT_NEAR(p->box.y, 480 - 200, 0.01f);
  EXPECT_NEAR(p->box.w, 400, 0.01f);
  EXPECT_NEAR(p->box.h, 100, 0.01f);
  const Call* ch = rects[2];
  EXPECT_NEAR(ch->box.x + ch->box.w / 2, 270 + 100 - 100, 0.01f);
  EXPECT_NEAR(ch->box.y + ch->box.h / 2, 480 - 200 + 30, 0.01f);
}

TEST_F(RenderTest, HiddenObjectsAndTheirChildrenAreNotDrawn) {
  GameObject& a = Add("a", Look::Shape::Circle, 40, 40);
  Add("b", Look::Shape::Circle, 10, 10, &a);
  EXPECT_EQ(Draw().Count("circle"), 2);
  a.SetActive(false);
  EXPECT_EQ(Draw().Count("circle"), 0);
}

TEST_F(RenderTest, AFlippedSpriteMirrorsItsOwnShapeOnly) {
  GameObject& thumb = Add("thumb", Look::Shape::Polygon, 0, 0);
  thumb.look->points = {{-10, -10}, {10, -10}, {0, 40}};  // points up
  thumb.sprite = std::make_unique<platform::Sprite>();
  GameObject& label = thumb.AddChild("puan");
  label.localPosition = {0, -60, 0};
  label.textMesh = std::make_unique<platform::TextMesh>();
  label.textMesh->text = u"+0 Puan";
  auto tipAndText = [&] {
    RecordingCanvas c = Draw();
    const Call* poly = c.Find("polygon");
    const Call* text = c.Find("text");
    EXPECT_TRUE(poly && text);
    float tip = poly->points[2].y;
    return std::pair{tip, text->box.y};
  };
  auto [upTip, upText] = tipAndText();
  thumb.sprite->flipY = true;
  auto [downTip, downText] = tipAndText();
  EXPECT_NEAR(upTip, 480 - 40, 0.01f);
  EXPECT_NEAR(downTip, 480 + 40, 0.01f);
  EXPECT_EQ(upText, downText);
}

TEST_F(RenderTest, ImageColoursDisabledButtonsAndOrderChangeHowThingsLook) {
  GameObject& slot = Add("slot", Look::Shape::RoundRect, 40, 60);
  slot.look->fill = {1, 0.5f, 1, 1};
  slot.look->useImageColor = true;
  slot.image = std::make_unique<platform::Image>();
  slot.image->color = {0.5f, 1, 1, 1};
  GameObject& shadow = Add("golge", Look::Shape::Circle, 10, 10, &slot);
  shadow.look->order = -1;
  RecordingCanvas c = Draw();
  // The shadow comes before its parent's shape, which is tinted by the image colour.
  ASSERT_EQ(c.Count("circle"), 1);
  size_t circle = 0, rect = 0;
  for (size_t i = 0; i < c.calls.size(); ++i) {
    if (c.calls[i].what == "circle") circle = i;
    if (c.calls[i].what == "rect" && i > 0) rect = i;
  }
  EXPECT_LT(circle, rect);
  EXPECT_FLOAT_EQ(c.calls[rect].color.r, 0.5f);
  EXPECT_FLOAT_EQ(c.calls[rect].color.g, 0.5f);

  slot.button = std::make_unique<platform::Button>();
  slot.button->interactable = false;
  RecordingCanvas faded = Draw();
  for (const Call& call : faded.calls) {
    if (call.what == "circle") {
      EXPECT_LT(call.color.a, 1.0f);
    }
  }
}

TEST_F(RenderTest, TheNeedleGrowsFromItsLeftEndAndVanishesWhenEmpty) {
  GameObject& needle = Add("needle", Look::Shape::Needle, 10, 0.4f);
  needle.localPosition = {-200, 0, 0};
  needle.localScale = {30, 30, 1};
  RecordingCanvas c = Draw();
  const Call* bar = c.Find("rect", 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->box.x, 70, 0.01f);
  EXPECT_NEAR(bar->box.w, 300, 0.01f);
  needle.localScale.x = -1;
  EXPECT_EQ(Draw().Count("rect"), 1);  // the band behind the frame only
}

TEST_F(RenderTest, ALongTextShrinksIntoItsBox) {
  GameObject& clue = engine.Root().AddChild("clue");
  clue.label = std::make_unique<platform::Label>();
  clue.label->text = std::u16string(300, u'a');
  clue.look = std::make_unique<Look>();
  clue.look->fontSize = 30;
  clue.look->textWidth = 400;
  clue.look->height = 150;
  RecordingCanvas c = Draw();
  const Call* t = c.Find("text");
  ASSERT_NE(t, nullptr);
  render::TextStyle st;
  st.size = t->size;
  st.wrapWidth = 400;
  EXPECT_LT(t->size, 30);
  EXPECT_LE(c.MeasureText(clue.label->text, st).y, 150);
}

TEST_F(RenderTest, ATapReachesTheTopmostShapesButton) {
  GameObject& under = Add("under", Look::Shape::Rect, 100, 100);
  under.button = std::make_unique<platform::Button>();
  GameObject& over = Add("over", Look::Shape::Rect, 50, 50);
  GameObject& inner = Add("inner", Look::Shape::Circle, 20, 20, &over);
  over.button = std::make_unique<platform::Button>();
  over.localPosition = {25, 0, 0};
  Draw();
  EXPECT_EQ(renderer.ButtonAt({270 - 40, 480}), &under);
  EXPECT_EQ(renderer.ButtonAt({270 + 25, 480}), &over);  // the child circle: its parent's
  (void)inner;
  over.button.reset();  // a shape without a button stops the tap
  Draw();
  EXPECT_EQ(renderer.ButtonAt({270 + 10, 480}), nullptr);
  EXPECT_EQ(renderer.ButtonAt({270 - 300, 480}), nullptr);
}

// Draws into a plain pixel grid: rectangles only, with the clip honoured, which is all a
// display list needs to show that partial redraws add up to the whole.
class GridCanvas : public RecordingCanvas {
 public:
  GridCanvas(int w, int h) : w_(w), h_(h), px(static_cast<size_t>(w * h), 0) {
    clips_.push_back({0, 0, float(w), float(h)});
  }
  void FillRoundRect(const Box& b, float, platform::Color c) override {
    Box r = b.Intersect(clips_.back());
    uint32_t v = (static_cast<uint32_t>(c.r * 255) << 16) |
                 (static_cast<uint32_t>(c.g * 255) << 8) | static_cast<uint32_t>(c.b * 255);
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Bottom()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x)
        px[static_cast<size_t>(y * w_ + x)] = v;
  }
  void PushClip(const Box& b) override { clips_.push_back(clips_.back().Intersect(b)); }
  void PopClip() override { clips_.pop_back(); }
  bool SaveLayer() override {
    if (!layers) return false;
    layer = px;
    ++saves;
    return true;
  }
  void RestoreLayer(const Box& b) override {
    for (int y = static_cast<int>(b.y); y < static_cast<int>(b.Bottom()); ++y)
      for (int x = static_cast<int>(b.x); x < static_cast<int>(b.Right()); ++x)
        px[static_cast<size_t>(y * w_ + x)] = layer[static_cast<size_t>(y * w_ + x)];
  }
  int w_, h_;
  std::vector<uint32_t> px, layer;
  std::vector<Box> clips_;
  bool layers = false;
  int saves = 0;
};

// A background of many still rectangles under a frame clip, things that move and toggle, a
// change in the background and a new thing drawn right after it, and an op drawn twice.
void Scene(render::Canvas& c, int step) {
  c.FillRoundRect({0, 0, 200, 100}, 0, {0.1f, 0.1f, 0.1f, 1});
  c.PushClip({5, 5, 190, 90});
  for (int i = 0; i < 8; ++i)
    c.FillRoundRect({static_cast<float>(i * 25), 0, 20, 100}, 0,
                    {i == 3 && step >= 25 ? 0.6f : 0.2f, 0.2f, 0.3f, 1});
  if (step >= 30) c.FillRoundRect({0, 90, 200, 10}, 0, {0.3f, 0.2f, 0.2f, 1});
  c.FillRoundRect({static_cast<float>(step * 7 % 150), 10, 30, 30}, 0, {1, 0, 0, 1});
  if (step % 3) c.FillRoundRect({20, 60, 40, 20}, 0, {0, 1, 0, 1});
  c.FillRoundRect({100, 50, 50, 40}, 0, {0, 0, static_cast<float>(step % 2), 1});
  // The same op twice, the second now and then: each copy stands for its own pixels.
  c.FillRoundRect({160, 60, 20, 20}, 0, {1, 1, 1, 1});
  c.FillRoundRect({170, 65, 20, 10}, 0, {0.5f, 0.5f, 0.5f, 1});
  if (step % 4 == 0) c.FillRoundRect({160, 60, 20, 20}, 0, {1, 1, 1, 1});
  c.PopClip();
}

TEST(DisplayListTest, RedrawingWhatChangedGivesTheWholePicture) {
  for (bool layers : {false, true}) {
    GridCanvas incremental(200, 100), whole(200, 100);
    incremental.layers = layers;
    render::DisplayList list(incremental);
    for (int step = 0; step < 40; ++step) {
      list.Begin(200, 100);
      Scene(list, step);
      std::vector<Box> changed = list.Flush(incremental);
      if (step > 2 && step != 25) {
        float area = 0;
        for (const Box& b : changed) area += b.w * b.h;
        EXPECT_LT(area, 200.0f * 100.0f) << "step " << step << " redrew everything";
      }
      std::fill(whole.px.begin(), whole.px.end(), 0);
      whole.clips_.assign(1, {0, 0, 200, 100});
      Scene(whole, step);
      ASSERT_EQ(incremental.px, whole.px)
          << "step " << step << (layers ? " with" : " without") << " a layer";
    }
    // The still background was kept once, and once more after the change inside it.
    if (layers) {
      EXPECT_EQ(incremental.saves, 2);
    }
    // Nothing changed: nothing is drawn.
    list.Begin(200, 100);
    Scene(list, 39);
    EXPECT_TRUE(list.Flush(incremental).empty());
  }
}

// A grid that keeps moving parts on layers as the browser does, and shows the picture with
// the layers over it: where they are placed, by a move (what this test's parts do).
class LayeredGrid : public GridCanvas {
 public:
  LayeredGrid(int w, int h) : GridCanvas(w, h) {}
  bool MovingLayers() override { return true; }
  void LayerContent(uint64_t key, const Box& box) override {
    drawingOn = &parts[key];
    drawingOn->box = box;
    drawingOn->px.assign(px.size(), kClear);
    ++contentDraws;
    std::swap(px, drawingOn->px);
  }
  void LayerDone() override {
    std::swap(px, drawingOn->px);
    drawingOn = nullptr;
  }
  void PlaceLayer(uint64_t key, const float (&m)[6]) override {
    parts[key].dx = m[4], parts[key].dy = m[5], parts[key].shown = true;
    ++places;
  }
  void HideLayer(uint64_t key) override { parts[key].shown = false; }
  // The picture on the screen: the canvas with every shown layer over it.
  std::vector<uint32_t> Seen() const {
    std::vector<uint32_t> out = px;
    for (const auto& [key, part] : parts) {
      if (!part.shown) continue;
      for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
          uint32_t v = part.px[static_cast<size_t>(y * w_ + x)];
          int tx = x + static_cast<int>(part.dx), ty = y + static_cast<int>(part.dy);
          if (v != kClear && tx >= 0 && ty >= 0 && tx < w_ && ty < h_)
            out[static_cast<size_t>(ty * w_ + tx)] = v;
        }
    }
    return out;
  }
  static constexpr uint32_t kClear = 0xFF000000u;
  struct Part {
    Box box;
    std::vector<uint32_t> px;
    float dx = 0, dy = 0;
    bool shown = false;
  };
  std::map<uint64_t, Part> parts;
  Part* drawingOn = nullptr;
  int contentDraws = 0, places = 0;
};

// A still background, a part that moves (by `step` pixels to the right) in front of it, drawn
// in place and at rest as the scene renderer draws it, its colour changed from step 20 on, and
// from step 30 on a bar drawn over it.
void MovingScene(render::Canvas& c, int step, bool asRenderer) {
  c.FillRoundRect({0, 0, 200, 100}, 0, {0.1f, 0.1f, 0.1f, 1});
  for (int i = 0; i < 8; ++i)
    c.FillRoundRect({static_cast<float>(i * 25), 0, 20, 100}, 0, {0.2f, 0.2f, 0.3f, 1});
  const platform::Color part = step >= 20 ? platform::Color{0, 1, 0, 1} : platform::Color{1, 0, 0, 1};
  const float dx = static_cast<float>(step % 10) * 5;
  if (asRenderer) {
    const float toNow[6] = {1, 0, 0, 1, dx, 0};
    c.BeginMoving(7, toNow);
    c.FillRoundRect({20 + dx, 30, 30, 30}, 0, part);
    c.MovingContent();
    c.FillRoundRect({20, 30, 30, 30}, 0, part);
    c.EndMoving();
  } else {
    c.FillRoundRect({20 + dx, 30, 30, 30}, 0, part);
  }
  if (step >= 30) c.FillRoundRect({0, 40, 200, 10}, 0, {1, 1, 1, 1});
}

TEST(DisplayListTest, APartThatOnlyMovesIsMovedOnItsLayerAndNothingElseIsDrawn) {
  LayeredGrid shown(200, 100);
  GridCanvas whole(200, 100);
  render::DisplayList list(shown);
  for (int step = 0; step < 40; ++step) {
    list.Begin(200, 100);
    MovingScene(list, step, true);
    const int draws = shown.contentDraws, places = shown.places;
    std::vector<Box> changed = list.Flush(shown);
    std::fill(whole.px.begin(), whole.px.end(), 0);
    whole.clips_.assign(1, {0, 0, 200, 100});
    MovingScene(whole, step, false);
    ASSERT_EQ(shown.Seen(), whole.px) << "step " << step;
    if (step > 0 && step < 30 && step != 20) {
      // Only moved: the game's canvas is not drawn on, the layer not drawn again.
      EXPECT_TRUE(changed.empty()) << "step " << step;
      EXPECT_EQ(shown.contentDraws, draws) << "step " << step;
      EXPECT_EQ(shown.places, places + 1) << "step " << step;
    }
    if (step == 20) {
      EXPECT_EQ(shown.contentDraws, draws + 1) << "a new look is drawn once";
    }
    if (step >= 30) {
      // Covered by the bar: drawn on the canvas among the rest, its layer taken away.
      EXPECT_FALSE(shown.parts[7].shown) << "step " << step;
      EXPECT_EQ(list.LayersShown(), 0u);
    } else {
      EXPECT_EQ(list.LayersShown(), 1u);
    }
  }
  EXPECT_EQ(shown.contentDraws, 2);
  // A canvas without layers gets the part drawn in place, as before.
  GridCanvas flat(200, 100);
  render::DisplayList plain(flat);
  for (int step = 0; step < 12; ++step) {
    plain.Begin(200, 100);
    MovingScene(plain, step, true);
    plain.Flush(flat);
    std::fill(whole.px.begin(), whole.px.end(), 0);
    whole.clips_.assign(1, {0, 0, 200, 100});
    MovingScene(whole, step, false);
    ASSERT_EQ(flat.px, whole.px) << "step " << step;
  }
}
