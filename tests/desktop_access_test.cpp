// Seeing: the slots' marks, every text of every screen measured in both palettes, reduced motion
// that moves nothing on screen and changes nothing in the game, the saved switches, and the
// pictures of the focus ring, both palettes and Esc's question at phone and landscape sizes.
#ifdef DORVANTI_DESKTOP_APP
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "board/ayarlar.h"
#include "desktop/png_file.h"
#include "desktop_fixture.h"
#include "game/gunluk.h"
#include "engine/text.h"
#include "platform/prefs.h"
#include "render/assist.h"
#include "render/keyboard.h"

namespace {

// ---- contrast, as WCAG 2 computes it ----

double Channel(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const platform::Color& c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Contrast(const platform::Color& a, const platform::Color& b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}
platform::Color Over(const platform::Color& top, const platform::Color& under) {
  const float a = top.a;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
          top.b * a + under.b * (1 - a), 1};
}

TEST(Contrast, ComputesWcagRatios) {
  const struct {
    platform::Color a, b;
    double ratio;
  } cases[] = {
      {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0},
      {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0},
      {{0.4627f, 0.4627f, 0.4627f, 1},
       {1, 1, 1, 1},
       4.54},  // #767676, the lightest AA grey on white
      {{0, 0, 1, 1}, {1, 1, 1, 1}, 8.59},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(Contrast(c.b, c.a), c.ratio, 0.01);
  }
}

// A canvas that keeps what is drawn: every fill with its area, every text with its colour, so
// that each text can be measured against what lies under it when it is drawn.
class RecordingCanvas : public render::Canvas {
 public:
  struct Fill {
    render::Box box;
    std::vector<render::Point> polygon;  // empty: the box is the shape
    platform::Color color;
  };
  struct Text {
    std::u16string text;
    render::Point at;
    float size;
    platform::Color color, under;
  };
  std::vector<Fill> fills;
  std::vector<Text> texts;
  platform::Color background{0, 0, 0, 1};

  void FillPolygon(std::span<const render::Point> p, platform::Color c) override {
    Fill f{{}, {p.begin(), p.end()}, c};
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (auto& q : p)
      l = std::min(l, q.x), t = std::min(t, q.y), r = std::max(r, q.x), b = std::max(b, q.y);
    f.box = {l, t, r - l, b - t};
    fills.push_back(f);
  }
  void StrokePolygon(std::span<const render::Point>, float, platform::Color) override {}
  void FillRoundRect(const render::Box& box, float, platform::Color c) override {
    fills.push_back({box, {}, c});
  }
  // The strokes of rounded boxes (the focus ring's), with the number of fills drawn before.
  struct Stroke {
    render::Box box;
    float width;
    platform::Color color;
    size_t after;
  };
  std::vector<Stroke> strokes;
  void StrokeRoundRect(const render::Box& box, float, float width, platform::Color c) override {
    strokes.push_back({box, width, c, fills.size()});
  }
  void FillCircle(render::Point c, float r, platform::Color color) override {
    fills.push_back({{c.x - r, c.y - r, 2 * r, 2 * r}, {}, color});
  }
  void StrokeCircle(render::Point, float, float, platform::Color) override {}
  void DrawText(std::u16string_view text, render::Point at,
                const render::TextStyle& style) override {
    texts.push_back({std::u16string(text), at, style.size, style.color, Under(at)});
  }
  render::Point MeasureText(std::u16string_view text, const render::TextStyle& style) override {
    return {static_cast<float>(text.size()) * style.size * 0.55f, style.size * 1.2f};
  }
  void PushClip(const render::Box&) override {}
  void PopClip() override {}

 private:
  static bool Inside(const std::vector<render::Point>& poly, render::Point p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
          p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
        in = !in;
    return in;
  }
  // What the fills drawn so far make of the point, blended in order.
  platform::Color Under(render::Point p) const {
    platform::Color c = background;
    for (const Fill& f : fills) {
      if (!f.box.Contains(p)) continue;
      if (!f.polygon.empty() && !Inside(f.polygon, p)) continue;
      c = Over(f.color, c);
    }
    return c;
  }
};

std::string ScreensDir() {
  std::string dir = std::string(DORVANTI_BINARY_DIR) + "/screens";
  mkdir(dir.c_str(), 0755);
  return dir;
}

}  // namespace

class AccessTest : public DesktopTest {
 protected:
  void Key(SDL_Keycode k) {
    Draw();
    DesktopTest::Key(k);
    Draw();
  }
  Ayarlar& Switches() { return *Ayarlar::Bul(driver.engine()); }
  std::string Focus() {
    platform::GameObject* o = app.keyboard().Focused(driver.engine(), app.picture());
    return o ? platform::UniquePath(driver.engine().Root(), *o) : "";
  }
  // Draws the current screen into a recording canvas with the app's keyboard state.
  RecordingCanvas Record(bool highContrast) {
    render::SceneRenderer renderer;
    RecordingCanvas canvas;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass knows the first's hit areas
      canvas = RecordingCanvas{};
      render::Assist assist;
      render::DescribeAssist(driver.engine(), renderer, app.keyboard(), false, assist);
      assist.highContrast = highContrast;
      renderer.SetAssist(assist);
      renderer.Draw(driver.engine(), canvas, kWidth, kHeight);
    }
    return canvas;
  }
  void Shot(const std::string& name, int width = kWidth, int height = kHeight) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    app.Resize(width, height);
    app.Draw(s);  // the keyboard's aids follow the last picture
    app.Invalidate();
    app.Draw(s);
    std::string error;
    EXPECT_TRUE(desktop::SavePng(ScreensDir() + "/access_" + name + ".png",
                                 static_cast<const uint32_t*>(s->pixels), width, height,
                                 s->pitch / 4, error))
        << error;
    SDL_FreeSurface(s);
    app.Resize(kWidth, kHeight);
    Draw();
  }
};

// ---- marks on the slots ----

TEST_F(AccessTest, RightWrongAndHintedSlotsCarryATickACrossAndADot) {
  Run({"seed 5", "set-int destek 2", "start", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Run({"press @HarfAlButon", "tick 2"});
  int hinted = -1;
  for (int i = 0; i < 10; ++i)
    if (!Oyun::sCevap[static_cast<size_t>(i)].empty()) hinted = i;
  ASSERT_GE(hinted, 0);
  auto marks = [&] {
    render::Assist a;
    render::MarkSlots(driver.engine(), a);
    std::map<int, render::SlotMark> out;
    for (auto& [o, m] : a.slotMarks) out[std::stoi(o->name)] = m;
    return out;
  };
  EXPECT_EQ(marks(), (std::map<int, render::SlotMark>{{hinted, render::SlotMark::Dot}}));
  // Every other slot typed wrong but the first open one, which is typed right.
  Run({"press @DurButon"});
  ASSERT_TRUE(TickUntil(12));
  const std::u16string word = Oyun::sKelime;
  int right = -1;
  for (int i = 0; i < static_cast<int>(word.size()); ++i) {
    if (i == hinted) continue;
    std::u16string letter = word.substr(static_cast<size_t>(i), 1);
    if (right < 0) {
      right = i;
    } else {
      for (int c = 0; c < 18; ++c)
        if (driver.sahne().oyun->sPetek[static_cast<size_t>(c)] != letter &&
            Obj("cells/" + std::to_string(c)).button->interactable) {
          letter = driver.sahne().oyun->sPetek[static_cast<size_t>(c)];
          break;
        }
    }
    Run({"letter " + platform::ToUtf8(letter), "tick 4"});
  }
  // Checking: right letters turn to ticks, wrong ones to crosses, the hint keeps its dot.
  for (int i = 0; i < 200 && Oyun::oyunDurumu != 15; ++i) Run({"tick"});
  ASSERT_EQ(Oyun::oyunDurumu, 15);
  std::map<int, render::SlotMark> expected;
  for (int i = 0; i < static_cast<int>(word.size()); ++i)
    expected[i] = i == hinted ? render::SlotMark::Dot
                  : Oyun::sCevap[static_cast<size_t>(i)] == word.substr(static_cast<size_t>(i), 1)
                      ? render::SlotMark::Tick
                      : render::SlotMark::Cross;
  EXPECT_EQ(marks(), expected);
  EXPECT_EQ(expected[right], render::SlotMark::Tick);
  Draw();
  Shot("slot_marks");
  Switches().KontrastButon();
  Shot("slot_marks_high_contrast");
}

// Each mark of the result row stands apart from the panel at 3:1 or more by its fill or its
// edge, in both palettes (its sign and the legend's word tell the marks apart).
TEST(ResultRow, EveryMarkStandsApartFromThePanelInBothPalettes) {
  const platform::Color panel{0.13f, 0.155f, 0.29f, 1};
  for (bool hc : {false, true}) {
    auto ink = [&](platform::Color c) { return hc ? render::HighContrast(c) : c; };
    for (char m : std::string("DYKP-")) {
      const gunluk::IsaretGorunumu& g = gunluk::Gorunum(m);
      const double r = std::max(Contrast(ink(g.renk), ink(panel)), Contrast(ink(g.kenar), ink(panel)));
      EXPECT_GE(r, 3.0) << m << (hc ? " in high contrast" : "");
    }
  }
}

// A shared card's mark squares are emoji no system font may have: the notice draws them as the
// result row's own marks, one hexagon each in its colour, and the copied text keeps them.
TEST_F(AccessTest, TheSharedCardsMarksAreDrawnAsTheGamesOwnMarks) {
  Run({"start", "tick 40"});
  platform::Overlay notice;
  notice.title = u"Dorvanti";
  notice.blocksGame = false;
  const std::u16string marks = gunluk::IsaretKutulari("DYKP", 7);
  notice.lines = {u"Paylaşım metni panoya kopyalandı:", u"Dorvanti #368", marks};
  driver.engine().overlays().Push(notice);
  const RecordingCanvas c = Record(false);
  for (const auto& t : c.texts)
    EXPECT_EQ(t.text.find(u"\U0001F7E9"), std::u16string::npos) << "an emoji drawn as text";
  // The seven marks, in the order of the card, each a hexagon of its mark's colour.
  std::vector<const RecordingCanvas::Fill*> hexagons;
  for (const auto& f : c.fills)
    if (f.polygon.size() == 6) hexagons.push_back(&f);
  const std::string order = "DYKP---";
  ASSERT_GE(hexagons.size(), order.size());
  const auto first = hexagons.end() - static_cast<std::ptrdiff_t>(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const platform::Color want = gunluk::Gorunum(order[i]).renk;
    const platform::Color got = first[static_cast<std::ptrdiff_t>(i)]->color;
    EXPECT_NEAR(got.r, want.r, 0.01) << i;
    EXPECT_NEAR(got.g, want.g, 0.01) << i;
    if (i > 0) {
      EXPECT_GT(first[static_cast<std::ptrdiff_t>(i)]->box.x,
                first[static_cast<std::ptrdiff_t>(i) - 1]->box.x);
    }
  }
  // Centred on the notice, as the frame is.
  const float mid = (first[0]->box.x + first[6]->box.Right()) / 2;
  EXPECT_NEAR(mid, kWidth / 2.0f, 2.0f);
}

// ---- contrast of every text on every screen, both palettes ----

struct Screen {
  const char* name;
  std::function<void(AccessTest&)> go;
};

// WCAG's AA for text on what is drawn under it: 4.5:1, or 3:1 for text of 24 CSS pixels and up
// (36 units, a phone's 360 pixels being the frame's 540). A star alone is a shape, held to 3:1
// against what it stands on. The high-contrast palette holds every text to 4.5:1.
double Needed(const RecordingCanvas::Text& t, bool highContrast) {
  if (highContrast) return 4.5;
  if (t.text == u"\u2605" || t.size >= 36) return 3.0;
  return 4.5;
}

TEST_F(AccessTest, EveryTextOfEveryScreenPassesAaInBothPalettes) {
  Run({"seed 5", "set-int destek 0", "start", "tick 40"});
  std::map<std::string, std::pair<double, std::string>> worst[2];  // palette -> screen -> ratio
  auto measure = [&](const std::string& screen) {
    for (int hc = 0; hc < 2; ++hc) {
      RecordingCanvas c = Record(hc == 1);
      double low = 99;
      std::string which;
      for (auto& t : c.texts) {
        // A button that cannot be pressed now is drawn faded, and WCAG asks nothing of it.
        if (t.color.a < 0.99f) continue;
        const double r = Contrast(t.color, t.under);
        EXPECT_GE(r, Needed(t, hc == 1)) << screen << (hc ? ", high contrast" : ", normal palette")
                                         << ": \"" << platform::ToUtf8(t.text) << "\"";
        if (r < low) low = r, which = platform::ToUtf8(t.text);
      }
      worst[hc][screen] = {low, which};
    }
  };
  Key(SDLK_TAB);  // the key hints too
  measure("menu");
  Run({"press BilgiButon", "tick 2"});
  measure("info");
  Run({"press goBilgiPanel/Kapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(2);
  measure("thinking");
  Run({"press @DurButon"});
  ASSERT_TRUE(TickUntil(12));
  Ticks(20);
  Key(SDLK_ESCAPE);
  measure("answering, Esc's question");
  // The whole game, perfectly: the game-over panel with its record, then the support offer.
  std::u16string w = Oyun::sKelime;
  for (char16_t ch : w) Run({"letter " + platform::ToUtf8(std::u16string(1, ch)), "tick 4"});
  Ticks(5);
  measure("checking");
  out.str("");
  Run({"play perfect normal 1"});
  Ticks(5);
  measure("game over");
  Run({"press goOyunBitti/MenuButon", "tick 2"});
  measure("support");
  Run({"press SonraHatirlat", "tick 200"});
  // The menu after a record ("REKOR SENİN"), through its four tips, with the button that offers
  // a swap for watching an advert; the statistics; the free swap on the board.
  Run({"press goOyunBitti/MenuButon"});
  ASSERT_TRUE(TickUntil(1));
  Ticks(60);
  for (int tip = 0; tip < 4; ++tip) {
    measure("menu, tip " + std::to_string(tip));
    Ticks(7 * 30);
  }
  Oyun& oyun = *driver.sahne().oyun;
  oyun.goDegistirKazanBtn->SetActive(true);
  oyun.goOynRek->SetActive(true);
  measure("menu, a swap for an advert");
  oyun.goDegistirKazanBtn->SetActive(false);
  Run({"press @IstatistikGoster", "tick 10"});
  measure("statistics");
  Run({"press @IstatistikKapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(40);
  oyun.goDegistir->SetActive(false);
  oyun.goBedavaDegistir->SetActive(true);
  measure("thinking, the free swap");
  oyun.goBedavaDegistir->SetActive(false);
  oyun.goDegistir->SetActive(true);
  for (platform::Overlay::Kind kind :
       {platform::Overlay::Kind::Rewarded, platform::Overlay::Kind::Leaderboard,
        platform::Overlay::Kind::Notice}) {
    platform::Overlay o;
    o.kind = kind;
    o.title = u"Başlık";
    o.lines = {u"Normal oyun · 14 soru", u"Oyuncu  9800  1:10"};
    o.blocksGame = kind != platform::Overlay::Kind::Notice;
    o.closableAt =
        kind == platform::Overlay::Kind::Rewarded ? driver.engine().GetClock().RealTime() + 5 : 0;
    const uint64_t id = driver.engine().overlays().Push(o);
    measure("overlay " + std::to_string(static_cast<int>(kind)));
    driver.engine().overlays().Close(id);
  }
  for (int hc = 0; hc < 2; ++hc) {
    std::printf("%s palette, lowest text contrast per screen:\n", hc ? "high-contrast" : "normal");
    for (auto& [screen, w] : worst[hc])
      std::printf("  %-28s %5.2f  \"%s\"\n", screen.c_str(), w.first, w.second.c_str());
  }
}

// The high-contrast colours of what is not text: 3:1 for a shape against its background, and
// right and wrong a pair that differs for every kind of colour blindness (blue and orange).
TEST(HighContrastPalette, ShapesPassThreeToOneAndRightAndWrongAreBlueAndOrange) {
  const platform::Color board = render::HighContrast({0.078f, 0.094f, 0.19f, 1});
  const platform::Color right = render::HighContrast(renk::kYesil),
                        wrong = render::HighContrast(renk::kKirmizi),
                        plain = render::HighContrast(renk::kDuz), mark{0, 0, 0, 1};
  for (const platform::Color& slot : {right, wrong, plain}) {
    EXPECT_GE(Contrast(slot, board), 3.0);
    EXPECT_GE(Contrast(mark, slot), 3.0) << "the mark's dark disc on the slot";
  }
  EXPECT_GT(right.b, right.r) << "right is blue";
  EXPECT_GT(wrong.r, wrong.b) << "wrong is orange";
  EXPECT_GT(wrong.r, 0.9f);
  // The game's own colours, which its rules compare, are the same whatever is drawn.
  EXPECT_TRUE(
      renk::Eslesir(renk::kYesil, {125.0f / 255.0f, 1.0f, 125.0f / 255.0f, 250.0f / 255.0f}));
}

// ---- reduced motion ----

TEST_F(AccessTest, ReducedMotionMovesNothingOnScreenAndChangesNothingInTheGame) {
  // The same games, by the same scripted player, drawn on every tick, with and without the
  // switch: the same states on every tick, the same results.
  auto play = [&](bool reduced) {
    std::ostringstream o, e;
    Driver d(o, e);
    d.device().logToStderr = false;
    desktop::App a(d.engine(), TestFonts());
    // A small picture: what is drawn where does not depend on its size.
    a.Resize(180, 320);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 180, 320, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<int32_t> states;
    d.afterTick = [&] {
      a.AfterTick();
      a.Draw(s);
      states.push_back(Oyun::oyunDurumu);
    };
    for (const char* step : {"seed 3", "set-int destek 2", "start", "tick 30"})
      EXPECT_TRUE(d.Step(step, 1));
    if (reduced) Ayarlar::Bul(d.engine())->HareketButon();
    // A fast game answered at once, each word letter by letter, then back to the menu.
    EXPECT_TRUE(d.Step("press @HizliOyunaBasla", 2));
    for (int guard = 0; guard < 20000 && Oyun::oyunDurumu != 21; ++guard) {
      if (Oyun::oyunDurumu == 10) {
        d.Step("press @DurButon", 3);
        for (int i = 0; i < 60 && Oyun::oyunDurumu != 12; ++i) d.Step("tick", 4);
        for (char16_t c : std::u16string(Oyun::sKelime)) {
          d.Step("letter " + platform::ToUtf8(std::u16string(1, c)), 5);
          d.Step("tick 4", 6);
        }
      }
      d.Step("tick", 7);
    }
    d.Step("dump", 8);
    d.Step("press goOyunBitti/MenuButon", 9);
    d.Step("tick 200", 10);
    d.Step("dump", 11);
    SDL_FreeSurface(s);
    return std::pair{o.str(), states};
  };
  const auto moving = play(false), still = play(true);
  // The game's fields, every one of them; the labels and the store differ by the switch itself.
  auto fields = [](const std::string& dumps) {
    std::string out;
    for (size_t at = 0; (at = dumps.find("{\"oyunDurumu\"", at)) != std::string::npos; ++at)
      out += dumps.substr(at, dumps.find("\"labels\"", at) - at) + "\n";
    return out;
  };
  EXPECT_EQ(fields(still.first), fields(moving.first));
  EXPECT_NE(fields(moving.first).find("\"oyunDurumu\":21"), std::string::npos);
  EXPECT_GT(moving.second.size(), 1500u);
  EXPECT_TRUE(still.second == moving.second) << "a state differs on some tick";

  // The standing menu: with motion its pulse and wheels change the picture; without, nothing.
  Run({"seed 3", "set-int destek 2", "start"});
  Ticks(20);
  // Pixels that change around the pulsing button and the turning wheels (the clocks' digits
  // elsewhere change with time, not with motion).
  auto changes = [&] {
    const render::Point b = CentreOf("NormalOyun"), w = CentreOf("goCarkB");
    auto inside = [&](int x, int y) {
      return (std::fabs(x - b.x) < 215 && std::fabs(y - b.y) < 50) ||
             (std::fabs(x - w.x) < 30 && std::fabs(y - w.y) < 30);
    };
    const std::vector<uint32_t> before = Pixels();
    Ticks(17);
    const std::vector<uint32_t> after = Pixels();
    size_t n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(y * kWidth + x);
        n += inside(x, y) && before[i] != after[i];
      }
    return n;
  };
  EXPECT_GT(changes(), 500u);
  Switches().HareketButon();
  Ticks(1);
  EXPECT_EQ(changes(), 0u);

  // The menu slides away drawn in place, fading, while the game still takes the slide's ticks.
  const render::Point normal = CentreOf("NormalOyun");
  Run({"press @OyunaBasla"});
  int drawnInPlace = 0;
  for (int i = 0; i < 60 && Oyun::oyunDurumu == 2; ++i) {
    Ticks(1);
    if (auto c = app.picture().CentreOf(Obj("NormalOyun"))) {
      EXPECT_NEAR(c->x, normal.x, 0.01f) << "tick " << i;
      ++drawnInPlace;
    }
  }
  EXPECT_GE(drawnInPlace, 3);
  EXPECT_LT(Obj("goMenu").localPosition.x, -100) << "the menu itself still moves";
}

// ---- the saved switches ----

TEST_F(AccessTest, TheSwitchesAreSavedAndAnEditedValueReadsAsOff) {
  const std::string file = ScreensDir() + "/switches-" + std::to_string(::getpid()) + ".sqlite";
  std::remove(file.c_str());
  {
    Driver d(out, err);
    d.device().logToStderr = false;
    for (const char* s : {"store ", "start", "tick 2", "press BilgiButon", "tick 2",
                          "press YuksekKontrast", "press HareketiAzalt", "press HareketiAzalt"})
      ASSERT_TRUE(d.Step(std::string(s) == "store " ? "store " + file : s, 1)) << s << err.str();
    EXPECT_EQ(platform::FindByPath(d.engine().Root(), "YuksekKontrast/yazi")->label->text,
              u"☑ Yüksek kontrast");
    EXPECT_EQ(render::AccessibleName(d.engine().Root(),
                                     *platform::FindByPath(d.engine().Root(), "YuksekKontrast")),
              u"Yüksek kontrast: açık");
  }
  {
    Driver d(out, err);
    d.device().logToStderr = false;
    ASSERT_TRUE(d.Step("store " + file, 1));
    ASSERT_TRUE(d.Step("start", 2));
    ASSERT_TRUE(d.Step("tick", 3));
    Ayarlar* a = Ayarlar::Bul(d.engine());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->yuksekKontrast);
    EXPECT_FALSE(a->hareketiAzalt);
    EXPECT_EQ(platform::FindByPath(d.engine().Root(), "HareketiAzalt/yazi")->label->text,
              u"☐ Hareketi azalt");
  }
  {
    Driver d(out, err);
    d.device().logToStderr = false;
    ASSERT_TRUE(d.Step("store " + file, 1));
    ASSERT_TRUE(d.Step("set-int yuksekKontrast 7", 2));
    ASSERT_TRUE(d.Step("start", 3));
    ASSERT_TRUE(d.Step("tick", 4));
    EXPECT_FALSE(Ayarlar::Bul(d.engine())->yuksekKontrast);
  }
  std::remove(file.c_str());
  for (const char* j : {"-wal", "-shm"}) std::remove((file + j).c_str());
}

// ---- pictures ----

// The ring stays whole inside the frame (the music switch stands at its edge), and a button's
// ring goes under a notice on top rather than through its text.
TEST_F(AccessTest, TheRingStaysInsideTheFrameAndUnderANotice) {
  Run({"seed 5", "set-int destek 2", "start", "tick 40", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(20);
  auto ring = [](const RecordingCanvas& c) {
    std::vector<RecordingCanvas::Stroke> out;
    for (const auto& st : c.strokes)  // the ring's light line between its dark ones
      if (st.color.r == 1 && st.color.g == 1 && st.color.b == 1 && st.color.a == 1 && st.width > 3)
        out.push_back(st);
    return out;
  };
  Draw();
  for (int i = 0; i < 30 && Focus() != "goOyun_Ust/MuzikButon"; ++i) Key(SDLK_TAB);
  ASSERT_EQ(Focus(), "goOyun_Ust/MuzikButon");
  std::vector<RecordingCanvas::Stroke> r = ring(Record(false));
  ASSERT_EQ(r.size(), 1u);
  const float half = r[0].width / 2;
  EXPECT_GE(r[0].box.x - half, 0);
  EXPECT_GE(r[0].box.y - half, 0);
  EXPECT_LE(r[0].box.x + r[0].box.w + half, kWidth);
  EXPECT_LE(r[0].box.y + r[0].box.h + half, kHeight);
  // A notice over the board: the ring is drawn before the notice's card.
  platform::Overlay notice;
  notice.kind = platform::Overlay::Kind::Notice;
  notice.title = u"Paylaş";
  notice.lines = {u"Paylaşım metni panoya kopyalandı:"};
  notice.blocksGame = false;
  driver.engine().overlays().Push(notice);
  RecordingCanvas c = Record(false);
  r = ring(c);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LT(r[0].after, c.fills.size() - 1) << "the notice's card comes after the ring";
  bool noticeAfterRing = false;
  for (size_t i = r[0].after; i < c.fills.size(); ++i)
    noticeAfterRing = noticeAfterRing || (c.fills[i].box.w > kWidth * 0.5f && c.fills[i].color.a > 0.9f);
  EXPECT_TRUE(noticeAfterRing);
}

TEST_F(AccessTest, PicturesOfTheRingBothPalettesAndEscsQuestion) {
  Run({"seed 5", "set-int destek 2", "start", "tick 40"});
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Shot("menu_ring");
  Shot("menu_ring_landscape", 1280, 720);
  Switches().KontrastButon();
  Shot("menu_high_contrast");
  Switches().KontrastButon();
  Run({"press BilgiButon", "tick 2"});
  Key(SDLK_TAB);
  Shot("info_ring");
  Run({"press goBilgiPanel/Kapat", "press @OyunaBasla"});
  ASSERT_TRUE(TickUntil(10));
  Ticks(20);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Shot("thinking_ring");
  Key(SDLK_ESCAPE);
  Shot("esc_question");
  Shot("esc_question_landscape", 1280, 720);
  Switches().KontrastButon();
  Shot("esc_question_high_contrast");
}

#endif
