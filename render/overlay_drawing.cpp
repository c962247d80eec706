// The overlays (panels, notices, boards, the question before leaving) and the keyboard's aids
// (the focus ring, the key badges, the slot marks), drawn above the scene.
#include <algorithm>
#include <cmath>

#include "engine/text.h"
#include "render/scene_renderer.h"
#include "render/scene_renderer_parts.h"

namespace render {

using namespace parts;

namespace {
// The marks of a line made only of a shared card's squares; empty for any other line.
std::string MarksOf(const std::u16string& line) {
  std::string marks;
  for (size_t i = 0; i < line.size(); ++i) {
    char32_t c = line[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < line.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (line[++i] - 0xDC00);
    const char mark = gunluk::EmojidenIsaret(c);
    if (!mark) return {};
    marks += mark;
  }
  return marks;
}
}  // namespace

namespace {

// A straight stroke as a filled quad: the canvas strokes only closed outlines.
void Segment(Canvas& canvas, Point a, Point b, float width, Color color) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len < 1e-3f) return;
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  const float ex = dx / len * width / 2, ey = dy / len * width / 2;
  const Point quad[] = {{a.x + nx - ex, a.y + ny - ey},
                        {b.x + nx + ex, b.y + ny + ey},
                        {b.x - nx + ex, b.y - ny + ey},
                        {a.x - nx - ex, a.y - ny - ey}};
  canvas.FillPolygon(quad, color);
}

}  // namespace

void SceneRenderer::DrawOverlay(const platform::Overlay& ov, double now) {
  ++layer_;
  const float s = frame_.scale;
  auto at = [&](float x, float y) { return toPixels_.Apply({x, y}); };
  auto box = [&](float cx, float cy, float w, float h) {
    Point c = at(cx, cy);
    return Box{c.x - w * s / 2, c.y - h * s / 2, w * s, h * s};
  };
  // At a larger text size a text grows by its factor into the room given it (w x h units),
  // never below its size at normal; with no room it keeps its size.
  const float k = assist_.textScale;
  auto text = [&](const std::u16string& t, float x, float y, float size, Color color, bool bold,
                  float wrap = 0, float roomW = 0, float roomH = 0) {
    TextStyle st;
    st.size = size * s;
    st.color = Ink(color);
    st.bold = bold;
    st.wrapWidth = wrap * s;
    if (k > 1 && roomW > 0 && roomH > 0) {
      const float floor = st.size;
      st.size *= k;
      for (int i = 0; i < 14 && st.size > floor; ++i) {
        const Point m = canvas_->MeasureText(t, st);
        if (m.x <= roomW * s && m.y <= roomH * s) break;
        st.size = std::max(floor, st.size * 0.92f);
      }
    }
    Text(t, at(x, y), st);
  };
  const bool closable = now >= ov.closableAt;
  std::u16string closeText = ov.closeLabel;
  if (!closable) {
    int left = static_cast<int>(std::ceil(ov.closableAt - now));
    closeText += u" (" + platform::Decimal(left) + u")";
  }

  if (!ov.blocksGame) {
    // A notice: a toast near the bottom that a tap dismisses.
    // It grows upward from a fixed bottom edge with its text, so a long notice (a shared link)
    // stays inside it.
    // A line of 44 letters fills a row at normal; fewer at a larger text size.
    const size_t perRow = static_cast<size_t>(44 / k);
    auto rowsOf = [&](const std::u16string& line) {
      return 1.0f + static_cast<float>(line.size() / perRow);
    };
    float rows = 0;
    for (auto& line : ov.lines) rows += rowsOf(line);
    const float lineUnit = 18 * 1.2f * (k > 1 ? k : 1);
    const float bodyH = rows * lineUnit, bottom = -390;
    const float h = ov.lines.empty() ? 120 : 84 + bodyH;
    Box area = box(0, bottom + h / 2, 480, h);
    canvas_->FillRoundRect(area, 22 * s, Ink({0.06f, 0.07f, 0.12f, 0.94f}));
    canvas_->StrokeRoundRect(area, 22 * s, 2 * s, Ink(kCardEdge));
    text(ov.title, 0, ov.lines.empty() ? bottom + h / 2 : bottom + h - 32, 22, kAccent, true, 440,
         440, 42);
    // Line by line, top down; a line of a shared card's mark squares is drawn as the result
    // row's own marks, which need no emoji font.
    float y = bottom + 22 + bodyH;
    for (const std::u16string& line : ov.lines) {
      const float lineH = rowsOf(line) * lineUnit;
      const std::string marks = MarksOf(line);
      if (!marks.empty())
        DrawMarkRow(marks, at(0, y - lineH / 2), 18 * 1.2f * s);
      else if (!line.empty())
        text(line, 0, y - lineH / 2, 18, kText, false, 440, 440, lineH);
      y -= lineH;
    }
    overlays_.push_back({ov.id, area, area, closable});
    return;
  }

  canvas_->FillRoundRect(frame_.box, 0, Ink(kDim));
  DimPastFrame(Ink(kDim));
  const bool ad = ov.kind == platform::Overlay::Kind::Interstitial ||
                  ov.kind == platform::Overlay::Kind::Rewarded;
  const bool board = ov.kind == platform::Overlay::Kind::Leaderboard;
  const float rows = static_cast<float>(std::min<size_t>(ov.lines.size(), 9));
  const bool tabbed = board && !ov.tabs.empty();
  // A tabbed board keeps one height, so that choosing a tab never moves the tabs themselves.
  // A board's own buttons go in rows of up to three above its close button.
  const size_t actionRows = (ov.actions.size() + 2) / 3;
  const float actionsH = 66.0f * static_cast<float>(actionRows);
  const float cardH = tabbed  ? 840
                      : board ? std::clamp(230 + 60 * rows + actionsH, 380.0f, 840.0f)
                      : ad    ? 600
                              : 360;
  const float top = cardH / 2;
  Box card = box(0, 0, 480, cardH);
  canvas_->FillRoundRect(card, 28 * s, Ink(kCard));
  canvas_->StrokeRoundRect(card, 28 * s, 3 * s, Ink(kCardEdge));

  std::u16string body;
  for (auto& line : ov.lines) body += (body.empty() ? u"" : u"\n") + line;
  if (ad) {
    const bool rewarded = ov.kind == platform::Overlay::Kind::Rewarded;
    float y = top - 46;
    Box tag = box(0, y, rewarded ? 120 : 150, 34);
    canvas_->FillRoundRect(tag, 17 * s, Ink(kAccent));
    text(rewarded ? u"ÖDÜL" : u"DORVANTİ", 0, y, 17, kInk, true, 0, rewarded ? 104 : 134, 30);
    text(ov.title, 0, top - 104, 28, kText, true, 430, 430, 66);
    // The game's honeycomb, seven cells of it, where a card of ours has its picture.
    const float r = 46, w = r * std::sqrt(3.0f);
    const Point centres[] = {{0, 0},
                             {w, 0},
                             {-w, 0},
                             {w / 2, 1.5f * r},
                             {-w / 2, 1.5f * r},
                             {w / 2, -1.5f * r},
                             {-w / 2, -1.5f * r}};
    const char16_t* letters[] = {u"D", u"O", u"R", u"V", u"A", u"N", u"T"};
    for (int i = 0; i < 7; ++i) {
      Point c = at(centres[i].x, top - 262 + centres[i].y);
      std::vector<Point> hex;
      for (int k = 0; k < 6; ++k) {
        const float a = 3.14159265f / 6 + k * 3.14159265f / 3;
        hex.push_back({c.x + (r - 3) * s * std::cos(a), c.y + (r - 3) * s * std::sin(a)});
      }
      canvas_->FillPolygon(hex, Ink(i == 0 ? kAccent : kRow));
      text(letters[i], centres[i].x, top - 262 + centres[i].y, 30, i == 0 ? kInk : kText, true);
    }
    if (!body.empty()) text(body, 0, top - 420, 20, kMuted, false, 420, 420, 80);
  } else if (board) {
    text(ov.title, 0, top - 56, 30, kAccent, true, 430, 430, 56);
    float y = top - 124;
    std::vector<Box> tabs;
    Box field;
    if (tabbed) {
      const float w = 420.0f / static_cast<float>(ov.tabs.size());
      for (size_t i = 0; i < ov.tabs.size(); ++i) {
        const float x = -210 + w * (static_cast<float>(i) + 0.5f);
        const bool shown = static_cast<int32_t>(i) == ov.tab;
        tabs.push_back(box(x, y, w - 12, 56));
        canvas_->FillRoundRect(tabs.back(), 26 * s, Ink(shown ? kAccent : kRow));
        text(ov.tabs[i], x, y, 21, shown ? kInk : kText, true, 0, w - 24, 50);
      }
      y -= 74;
    }
    if (!ov.fieldLabel.empty()) {
      text(ov.fieldLabel, -180, y, 20, kMuted, true, 0, 100, 48);
      field = box(40, y, 330, 54);
      canvas_->FillRoundRect(field, 12 * s, Ink(kInk));
      canvas_->StrokeRoundRect(field, 12 * s, (ov.fieldEditing ? 3 : 1.5f) * s,
                               Ink(ov.fieldEditing ? kAccent : kMuted));
      text(ov.fieldText + (ov.fieldEditing ? u"_" : u""), 40, y, 21, kText, false, 310, 310, 48);
      y -= 50;
      if (!ov.fieldNote.empty()) text(ov.fieldNote, 0, y, 16, kMuted, false, 430, 430, 30);
      y -= 36;
    }
    // Rows close up when there are many, down to a height that still reads at 18 units.
    const float floor = -top + 110 + actionsH;
    const float room = y - (floor + 20) + 30;
    const float step = ov.lines.empty()
                           ? 60
                           : std::clamp(room / static_cast<float>(ov.lines.size()), 32.0f, 60.0f);
    // Each row of a list has its band, alternating from the list's first row; a list's title
    // (a line that opens the page or follows a gap and ranks no one) is a header without one,
    // and a gap between lists is space only.
    auto ranked = [](const std::u16string& l) {
      size_t k = 0;
      while (k < l.size() && l[k] >= u'0' && l[k] <= u'9') ++k;
      return k > 0 && k + 1 < l.size() && l[k] == u'.' && l[k + 1] == u' ';
    };
    int band = 0;
    for (size_t i = 0; i < ov.lines.size() && y > floor; ++i) {
      const std::u16string& line = ov.lines[i];
      if (line.empty()) {
        y -= step / 2;
        continue;
      }
      const bool header = (i == 0 || ov.lines[i - 1].empty()) && !ranked(line) &&
                          i + 1 < ov.lines.size() && !ov.lines[i + 1].empty();
      if (header) {
        text(line, 0, y, step < 50 ? 19 : 21, kAccent, true, 410, 410, step - 6);
        band = 0;
      } else {
        Box row = box(0, y, 430, step - 6);
        canvas_->FillRoundRect(row, 14 * s, Ink(band++ % 2 ? kRowAlt : kRow));
        text(line, 0, y, step < 50 ? 18 : 20, kText, false, 410, 410, step - 8);
      }
      y -= step;
    }
    std::vector<Box> actions;
    for (size_t i = 0; i < ov.actions.size(); ++i) {
      const size_t row = i / 3, inRow = std::min<size_t>(3, ov.actions.size() - row * 3);
      const float w = 430.0f / static_cast<float>(inRow);
      const float x = -215 + w * (static_cast<float>(i % 3) + 0.5f);
      const float ay = -top + 130 + 66.0f * static_cast<float>(actionRows - 1 - row);
      actions.push_back(box(x, ay, w - 10, 54));
      canvas_->FillRoundRect(actions.back(), 24 * s, Ink(kRow));
      canvas_->StrokeRoundRect(actions.back(), 24 * s, 1.5f * s, Ink(kAccent));
      text(ov.actions[i], x, ay, 18, kText, true, w - 22, w - 22, 48);
    }
    Box close = box(0, -top + 60, 260, 68);
    canvas_->FillRoundRect(close, 32 * s, Ink(closable ? kAccent : kWaiting));
    text(closeText, 0, -top + 60, 22, closable ? kInk : kText, true, 0, 240, 60);
    overlays_.push_back(
        {ov.id, window_, close, closable, std::move(tabs), field, std::move(actions)});
    return;
  } else {
    text(ov.title, 0, top - 70, 26, kText, true, 430, 430, 50);
    if (!body.empty()) text(body, 0, top - 150, 20, kMuted, false, 420, 420, 112);
  }
  Box close = box(0, -top + 60, 260, 68);
  canvas_->FillRoundRect(close, 32 * s, Ink(closable ? kAccent : kWaiting));
  text(closeText, 0, -top + 60, 22, closable ? kInk : kText, true, 0, 240, 60);
  overlays_.push_back({ov.id, window_, close, closable});
}

// A dark disc on the slot's upper right corner with a light tick, cross or dot: it reads on
// every slot colour and leaves the letter free.
void SceneRenderer::DrawSlotMark(SlotMark mark, const Affine& m) {
  if (mark == SlotMark::None) return;
  const float scale = (std::hypot(m.a, m.b) + std::hypot(m.c, m.d)) * 0.5f;
  const Point c{15, 24};
  auto at = [&](float x, float y) { return m.Apply({c.x + x, c.y + y}); };
  const Color disc = Ink(kInk), line = Ink(kText);
  canvas_->FillCircle(at(0, 0), 11 * scale, disc);
  const float w = 3 * scale;
  switch (mark) {
    case SlotMark::Tick:
      Segment(*canvas_, at(-5, 0), at(-1.5f, -4), w, line);
      Segment(*canvas_, at(-1.5f, -4), at(5.5f, 5), w, line);
      break;
    case SlotMark::Cross:
      Segment(*canvas_, at(-4.5f, -4.5f), at(4.5f, 4.5f), w, line);
      Segment(*canvas_, at(-4.5f, 4.5f), at(4.5f, -4.5f), w, line);
      break;
    case SlotMark::Dot:
      canvas_->FillCircle(at(0, 0), 4 * scale, line);
      break;
    case SlotMark::None:
      break;
  }
}

// Around a button, whole inside the frame: a switch at the frame's edge keeps its ring.
void SceneRenderer::DrawRing(Box ring) {
  if (ring.Empty()) return;
  const float s = frame_.scale, pad = 6 * s, edge = 4.5f * s;
  ring = {ring.x - pad, ring.y - pad, ring.w + 2 * pad, ring.h + 2 * pad};
  const Box& f = frame_.box;
  const float x0 = std::max(ring.x, f.x + edge), y0 = std::max(ring.y, f.y + edge);
  const float x1 = std::min(ring.x + ring.w, f.x + f.w - edge), y1 = std::min(ring.y + ring.h, f.y + f.h - edge);
  if (x1 <= x0 || y1 <= y0) return;
  ring = {x0, y0, x1 - x0, y1 - y0};
  const float r = std::min(ring.w, ring.h) / 2;
  canvas_->StrokeRoundRect(ring, r, 9 * s, kRingDark);
  canvas_->StrokeRoundRect(ring, r, 4.5f * s, kRingLight);
}

void SceneRenderer::DrawKeyboardAids() {
  const float s = frame_.scale;
  if (assist_.askingToLeave) {
    // Over the needle, between the slots and the honeycomb: the clue and the letters stay
    // readable while the clock runs on.
    const Point c = toPixels_.Apply({0, 16});
    const Box card{c.x - 200 * s, c.y - 29 * s, 400 * s, 58 * s};
    canvas_->FillRoundRect(card, 20 * s, Ink(kCard));
    canvas_->StrokeRoundRect(card, 20 * s, 3 * s, Ink(kCardEdge));
    TextStyle st;
    st.size = 24 * s;
    st.bold = true;
    st.color = Ink(kText);
    canvas_->DrawText(u"Oyundan çık? Esc: evet", c, st);
  }
  // The hints last, so that the ring never hides the key of the button it is on.
  hintBadges_.clear();
  for (const auto& [object, key] : assist_.keyHints) {
    const Box b = ShapeBox(*object);
    if (b.Empty()) continue;
    const float h = 26 * s, w = std::max(28.0f, 12.0f * static_cast<float>(key.size()) + 14) * s;
    // A count a button carries on its shoulder (a joker's stock: the shape of a child of the
    // button, no button itself and much smaller than it, unlike its shadow) stays readable: the
    // key takes the first place that hides none, its button's right corner, its left one, or
    // above its middle.
    // A button under a notice shows no key: a badge never covers the notice's text.
    bool underNotice = false;
    for (const OverlayArea& a : overlays_) underNotice = underNotice || a.area.Overlaps(b);
    if (underNotice) continue;
    const float gap = 6 * s;  // room kept around a count and between two keys
    auto grown = [gap](const Box& x) {
      return Box{x.x - gap, x.y - gap, x.w + 2 * gap, x.h + 2 * gap};
    };
    auto hidesACount = [&](const Box& at) {
      for (size_t i = 0; i < shapeCount_; ++i) {
        const GameObject* o = shapes_[i].object;
        const Box box = BoundsOf(shapes_[i].outline);
        if (!o->button && o->Parent() && o->Parent()->button && grown(box).Overlaps(at) &&
            box.w * 1.5f < ShapeBox(*o->Parent()).w)
          return true;
      }
      return false;
    };
    auto meetsAKey = [&](const Box& at) {
      for (const auto& [other, placed] : hintBadges_)
        if (grown(placed).Overlaps(at)) return true;
      return false;
    };
    Box places[] = {{b.Right() - w * 0.7f, b.y - h * 0.3f, w, h},
                    {b.x - w * 0.3f, b.y - h * 0.3f, w, h},
                    {b.x + (b.w - w) / 2, b.y - h * 0.8f, w, h}};
    // The whole key inside the frame, also for a button at its edge.
    for (Box& at : places) {
      at.x = std::clamp(at.x, frame_.box.x + 2 * s, frame_.box.Right() - w - 2 * s);
      at.y = std::clamp(at.y, frame_.box.y + 2 * s, frame_.box.Bottom() - h - 2 * s);
    }
    Box badge = places[0];
    bool placed = false;
    for (const Box& at : places)
      if (!hidesACount(at) && !meetsAKey(at)) {
        badge = at;
        placed = true;
        break;
      }
    if (!placed)
      for (const Box& at : places)
        if (!hidesACount(at)) {
          badge = at;
          break;
        }
    hintBadges_.push_back({object, badge});
    canvas_->FillRoundRect(badge, h / 2, Ink(kInk));
    canvas_->StrokeRoundRect(badge, h / 2, 1.5f * s, Ink(kText));
    TextStyle st;
    st.size = 17 * s;
    st.bold = true;
    st.color = Ink(kText);
    canvas_->DrawText(key, {badge.x + w / 2, badge.y + h / 2}, st);
  }
}

}  // namespace render
