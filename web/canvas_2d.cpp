/*
 * Turns drawing calls into a flat run of floats, each an op code followed by its operands, while
 * the letters of drawn text go into a second buffer that text ops point into by offset and length.
 * Layout breaks text into lines for both measuring and drawing, using letter widths that the page
 * is asked for once and that are then cached. Flush passes both buffers to the page and empties
 * them; the cached widths and the layer numbers stay from frame to frame.
 */
#include "web/canvas_2d.h"

#include "web/host_calls.h"

namespace web {

using render::Box;
using render::Color;
using render::Point;
using render::TextStyle;

// No op stores its own length, so the reader has to take exactly the operands written here, in
// this order. A change to an op's operands has to be made in host.js as well.
void Canvas2D::Begin(Op op, const Color& color) {
  ops_.push_back(static_cast<float>(op));
  ops_.insert(ops_.end(), {color.r, color.g, color.b, color.a});
}

// The count goes first because lists differ in length. A filled triangle takes 1 + 4 + 1 + 6 = 12
// floats: op, colour, count, coordinates.
void Canvas2D::Points(std::span<const Point> points) {
  ops_.push_back(static_cast<float>(points.size()));
  for (const Point& p : points) ops_.insert(ops_.end(), {p.x, p.y});
}

void Canvas2D::FillPolygon(std::span<const Point> points, Color color) {
  // Returns before anything is recorded, so the buffer never holds an op without its operands.
  if (points.size() < 3) return;
  Begin(kFillPolygon, color);
  Points(points);
}

void Canvas2D::StrokePolygon(std::span<const Point> points, float width, Color color) {
  if (points.size() < 2) return;
  Begin(kStrokePolygon, color);
  ops_.push_back(width);
  Points(points);
}

void Canvas2D::FillRoundRect(const Box& box, float radius, Color color) {
  Begin(kFillRoundRect, color);
  ops_.insert(ops_.end(), {box.x, box.y, box.w, box.h, radius});
}

void Canvas2D::StrokeRoundRect(const Box& box, float radius, float width, Color color) {
  Begin(kStrokeRoundRect, color);
  ops_.insert(ops_.end(), {box.x, box.y, box.w, box.h, radius, width});
}

void Canvas2D::FillCircle(Point centre, float radius, Color color) {
  Begin(kFillCircle, color);
  ops_.insert(ops_.end(), {centre.x, centre.y, radius});
}

void Canvas2D::StrokeCircle(Point centre, float radius, float width, Color color) {
  Begin(kStrokeCircle, color);
  ops_.insert(ops_.end(), {centre.x, centre.y, radius, width});
}

// A clip has no colour, so it writes its op code itself and doesn't go through Begin.
void Canvas2D::PushClip(const Box& box) {
  ops_.push_back(static_cast<float>(kPushClip));
  ops_.insert(ops_.end(), {box.x, box.y, box.w, box.h});
}

void Canvas2D::PopClip() {
  ops_.push_back(static_cast<float>(kPopClip));
}

bool Canvas2D::SaveLayer() {
  ops_.push_back(static_cast<float>(kSaveLayer));
  return true;
}

void Canvas2D::RestoreLayer(const Box& box) {
  ops_.push_back(static_cast<float>(kRestoreLayer));
  ops_.insert(ops_.end(), {box.x, box.y, box.w, box.h});
}

// Numbers start at 1 in the order keys are first seen and are never given back, so a layer drawn
// in one frame can be placed or hidden in a later one.
float Canvas2D::LayerId(uint64_t key) {
  auto it = layerIds_.find(key);
  if (it != layerIds_.end()) return it->second;
  const float id = static_cast<float>(layerIds_.size() + 1);
  layerIds_.emplace(key, id);
  return id;
}

void Canvas2D::LayerContent(uint64_t key, const Box& box) {
  ops_.insert(ops_.end(), {static_cast<float>(kLayerContent), LayerId(key), box.x, box.y, box.w, box.h});
}

void Canvas2D::LayerDone() {
  ops_.push_back(static_cast<float>(kLayerDone));
}

void Canvas2D::PlaceLayer(uint64_t key, const float (&m)[6]) {
  ops_.insert(ops_.end(), {static_cast<float>(kPlaceLayer), LayerId(key), m[0], m[1], m[2], m[3],
                           m[4], m[5]});
}

void Canvas2D::HideLayer(uint64_t key) {
  ops_.insert(ops_.end(), {static_cast<float>(kHideLayer), LayerId(key)});
}

float Canvas2D::Advance(char16_t unit, bool bold) {
  // The weight sits in the lowest bit: 'A' (65) has key 130 in regular and 131 in bold.
  const uint32_t key = (static_cast<uint32_t>(unit) << 1) | (bold ? 1u : 0u);
  auto it = advances_.find(key);
  if (it != advances_.end()) return it->second;
  float w = dorvanti_advance(unit, bold ? 1 : 0);
  advances_.emplace(key, w);
  return w;
}

std::vector<Canvas2D::Line> Canvas2D::Layout(std::u16string_view text, const TextStyle& style) {
  // Cached widths are for 100 px, so a size of 40 scales them by 0.4.
  const float scale = style.size / 100.0f;
  auto width = [&](size_t begin, size_t end) {
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += Advance(text[i], style.bold);
    return w * scale;
  };
  std::vector<Line> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    if (style.wrapWidth <= 0) {
      lines.push_back({start, end - start, width(start, end)});
    } else {
      // Greedy: as many words as fit; the spaces at a break belong to no line.
      size_t lineStart = start;
      while (true) {
        // lineEnd is the end of the last word that fits; at is where the next word starts, past
        // the spaces.
        size_t lineEnd = lineStart, at = lineStart;
        while (at < end) {
          size_t wordEnd = text.find(u' ', at);
          if (wordEnd == std::u16string_view::npos || wordEnd > end) wordEnd = end;
          // The first word is taken whatever its width, or the loop would never move on; one that
          // is too wide is cut below.
          if (lineEnd > lineStart && width(lineStart, wordEnd) > style.wrapWidth) break;
          lineEnd = wordEnd;
          at = wordEnd;
          while (at < end && text[at] == u' ') ++at;
        }
        if (width(lineStart, lineEnd) > style.wrapWidth) {
          // One word wider than the line: break it between letters, at least one per line.
          size_t cut = lineStart + 1;
          while (cut < lineEnd && width(lineStart, cut + 1) <= style.wrapWidth) ++cut;
          // With letters 10 wide and a wrap width of 25, "abcde" becomes "ab", "cd" and "e".
          lineEnd = cut;
          at = cut;
        }
        lines.push_back({lineStart, lineEnd - lineStart, width(lineStart, lineEnd)});
        lineStart = at;
        // Tested after the push, so an empty paragraph still yields one empty line.
        if (lineStart >= end) break;
      }
    }
    // A line feed at the very end doesn't stop here but adds one more, empty line.
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

Point Canvas2D::MeasureText(std::u16string_view text, const TextStyle& style) {
  float w = 0;
  std::vector<Line> lines = Layout(text, style);
  for (const Line& l : lines) w = std::max(w, l.width);
  return {w, static_cast<float>(lines.size()) * style.size * kLineHeight};
}

void Canvas2D::DrawText(std::u16string_view text, Point at, const TextStyle& style) {
  std::vector<Line> lines = Layout(text, style);
  const float lineHeight = style.size * kLineHeight;
  // at.y is the middle of the whole block. One line of size 100 is 116.4 high, so its baseline
  // lies 34.6 below at.y.
  float baseline = at.y - lineHeight * static_cast<float>(lines.size()) / 2 + style.size * kAscent;
  for (const Line& l : lines) {
    const float x = style.align == render::Align::Left    ? at.x
                    : style.align == render::Align::Right ? at.x - l.width
                                                          : at.x - l.width / 2;
    // An empty line records nothing but still moves the baseline down.
    if (l.length > 0) {
      Begin(kText, style.color);
      // text_.size() is the offset of this line's letters, so it has to be read before they are
      // appended.
      ops_.insert(ops_.end(), {x, baseline, style.size, style.bold ? 1.0f : 0.0f,
                               static_cast<float>(text_.size()), static_cast<float>(l.length)});
      text_.insert(text_.end(), text.begin() + static_cast<long>(l.begin),
                   text.begin() + static_cast<long>(l.begin + l.length));
    }
    baseline += lineHeight;
  }
}

bool Canvas2D::Flush() {
  if (ops_.empty()) return false;
  // The page gets pointers into both buffers and must be done with them when the call returns, as
  // they are emptied right after.
  dorvanti_flush(ops_.data(), static_cast<int>(ops_.size()), text_.data(),
                 static_cast<int>(text_.size()));
  ops_.clear();
  text_.clear();
  return true;
}

}  // namespace web
