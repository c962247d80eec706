/*
 * Records a picture's drawing calls as ops, each with a hash and the area it can touch, and
 * replays onto the real canvas what differs from the last picture. Begin empties the list, the
 * drawing calls fill it while clips_ tracks the clip in force, and Flush compares, draws and swaps
 * the list into previous_ for the next round. Before comparing, Flush lets Lift take uncovered
 * moving parts out of the list, so their motion marks no area. Leading ops that stand still can be
 * saved as a layer, which is then restored under each changed box.
 */
#include "render/display_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

// Mixes a word at a time (the finaliser of MurmurHash3): every op of every frame is hashed.
struct Hasher {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  void Word(uint64_t v) {
    h ^= v;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
  }
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; n -= 8, b += 8) {
      uint64_t v;
      // Copied because the bytes need not be aligned for a 64-bit read.
      std::memcpy(&v, b, 8);
      Word(v);
    }
    // The tail's length goes in above its bytes, so tails that differ only in leading zeros stay
    // apart: bytes 01 02 03 give 0x03010203. Seven bytes and the length just fill the word.
    uint64_t rest = n;
    for (size_t i = 0; i < n; ++i) rest = rest << 8 | b[i];
    Word(rest);
  }
  static uint64_t Bits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  }
  // Two floats to a word: half the mixing of one each.
  void F(float a, float b) { Word(Bits(a) << 32 | Bits(b)); }
  void C(const Color& c) { F(c.r, c.g), F(c.b, c.a); }
};

Box Grow(const Box& b, float by) {
  return {b.x - by, b.y - by, b.w + 2 * by, b.h + 2 * by};
}

// Rounds outward, so no touched pixel is lost: x 1.5 with width 2 becomes x 1 with width 3.
Box Whole(const Box& b) {
  float l = std::floor(b.x), t = std::floor(b.y);
  return {l, t, std::ceil(b.Right()) - l, std::ceil(b.Bottom()) - t};
}

Box PointsBounds(std::span<const Point> pts) {
  if (pts.empty()) return {};
  float l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (const Point& p : pts) {
    l = std::min(l, p.x), r = std::max(r, p.x);
    t = std::min(t, p.y), b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

}  // namespace

void DisplayList::Begin(int width, int height) {
  ops_.clear();
  groupCount_ = 0;
  // Recording goes back to the picture itself, even if a moving part was never ended.
  recording_ = &ops_;
  width_ = width;
  height_ = height;
  // The picture's own box is the bottom clip, so ops outside it get empty bounds.
  clips_.assign(1, Box{0, 0, static_cast<float>(width), static_cast<float>(height)});
}

// Reuses the slot an earlier picture left, keeping the capacity of its points and text. Every
// field must be reset here, or an op would inherit values its kind never sets. The reference holds
// only until the next op, since emplace_back may move the items.
DisplayList::Op& DisplayList::OpList::Next(Kind k, Color c) {
  if (n == items.size()) items.emplace_back(k, c);
  Op& op = items[n++];
  op.kind = k;
  op.color = c;
  std::fill(std::begin(op.f), std::end(op.f), 0.0f);
  op.width = 0;
  op.style = TextStyle{};
  op.points.clear();
  op.text.clear();
  op.bounds = {};
  op.core = {};
  // PopClip is never sealed and keeps this value as its hash.
  op.hash = static_cast<uint64_t>(k) + 1;
  return op;
}

// Must come last, once every field of the op is set, as the hash covers them all. The cut bounds
// are hashed too, so a shape that itself stayed put but shows more or less through its clip counts
// as changed.
void DisplayList::Seal(Op& op, Box touched, const Box* core) {
  // Antialiased edges reach a pixel beyond the geometry.
  op.bounds = Grow(touched, 2).Intersect(clips_.back());
  op.core = (core ? *core : touched).Intersect(clips_.back());
  Hasher h;
  // Kind, alignment and weight share a word without overlapping: bold centred text gives 6 << 8 |
  // 1 << 1 | 1 = 1539.
  h.Word(static_cast<uint64_t>(op.kind) << 8 | static_cast<uint64_t>(op.style.align) << 1 |
         (op.style.bold ? 1 : 0));
  h.C(op.color);
  h.F(op.f[0], op.f[1]), h.F(op.f[2], op.f[3]), h.F(op.f[4], op.width);
  h.F(op.style.size, op.style.wrapWidth);
  h.C(op.style.color);
  h.Bytes(op.points.data(), op.points.size() * sizeof(Point));
  h.Bytes(op.text.data(), op.text.size() * sizeof(char16_t));
  h.F(op.bounds.x, op.bounds.y), h.F(op.bounds.w, op.bounds.h);
  op.hash = h.h;
}

void DisplayList::FillPolygon(std::span<const Point> points, Color color) {
  Op& op = Start(Kind::FillPolygon, color);
  op.points.assign(points.begin(), points.end());
  Seal(op, PointsBounds(points));
}

void DisplayList::StrokePolygon(std::span<const Point> points, float width, Color color) {
  Op& op = Start(Kind::StrokePolygon, color);
  op.points.assign(points.begin(), points.end());
  op.width = width;
  // A stroke centred on the edge reaches half its width outward; growing by the full width leaves
  // room at corners.
  Seal(op, Grow(PointsBounds(points), width));
}

void DisplayList::FillRoundRect(const Box& box, float radius, Color color) {
  Op& op = Start(Kind::FillRoundRect, color);
  op.f[0] = box.x, op.f[1] = box.y, op.f[2] = box.w, op.f[3] = box.h, op.f[4] = radius;
  Seal(op, box);
}

void DisplayList::StrokeRoundRect(const Box& box, float radius, float width, Color color) {
  Op& op = Start(Kind::StrokeRoundRect, color);
  op.f[0] = box.x, op.f[1] = box.y, op.f[2] = box.w, op.f[3] = box.h, op.f[4] = radius;
  op.width = width;
  Seal(op, Grow(box, width));
}

void DisplayList::FillCircle(Point centre, float radius, Color color) {
  Op& op = Start(Kind::FillCircle, color);
  op.f[0] = centre.x, op.f[1] = centre.y, op.f[2] = radius;
  Seal(op, {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
}

void DisplayList::StrokeCircle(Point centre, float radius, float width, Color color) {
  Op& op = Start(Kind::StrokeCircle, color);
  op.f[0] = centre.x, op.f[1] = centre.y, op.f[2] = radius;
  op.width = width;
  float r = radius + width;
  Seal(op, {centre.x - r, centre.y - r, 2 * r, 2 * r});
}

void DisplayList::DrawText(std::u16string_view text, Point at, const TextStyle& style) {
  Point size = measure_.MeasureText(text, style);
  // `at` is turned into the block's left edge: for x 100 and width 40 that is 100, 60 or 80 for
  // left, right and centre.
  float x0 = style.align == Align::Left    ? at.x
             : style.align == Align::Right ? at.x - size.x
                                           : at.x - size.x / 2;
  Op& op = Start(Kind::Text, style.color);
  op.f[0] = at.x, op.f[1] = at.y;
  op.style = style;
  op.text.assign(text.begin(), text.end());
  // Glyphs may overhang their advance box a little.
  const Box box{x0, at.y - size.y / 2, size.x, size.y};
  // The core stays the plain advance box, so an overhang marks pixels to redraw but does not count
  // as covering a moving part. At size 24 the overhang allowance is 3.6 pixels.
  Seal(op, Grow(box, style.size * 0.15f), &box);
}

Point DisplayList::MeasureText(std::u16string_view text, const TextStyle& style) {
  return measure_.MeasureText(text, style);
}

void DisplayList::PushClip(const Box& box) {
  Op& op = Start(Kind::PushClip, {});
  op.f[0] = box.x, op.f[1] = box.y, op.f[2] = box.w, op.f[3] = box.h;
  Hasher h;
  h.F(op.f[0], op.f[1]), h.F(op.f[2], op.f[3]);
  // Replaces the hash from Next, so a clip that moved or changed size ends the run of equal
  // leading ops in Flush.
  op.hash = h.h;
  // Each entry is already cut by those below it, which is why Seal needs only the last one.
  clips_.push_back(clips_.back().Intersect(box));
}

void DisplayList::PopClip() {
  Start(Kind::PopClip, {});
  // The bottom clip stays, so clips_.back() is valid after any number of pops.
  if (clips_.size() > 1) clips_.pop_back();
}

void DisplayList::BeginMoving(uint64_t key, const float (&toNow)[6]) {
  if (groupCount_ == groups_.size()) groups_.emplace_back();
  Group& g = groups_[groupCount_++];
  g.key = key;
  std::copy(std::begin(toNow), std::end(toNow), g.toNow);
  // The range stays empty until MovingContent closes it. A part with no content at rest is never
  // lifted and is drawn with the rest of the picture.
  g.flatBegin = g.flatEnd = ops_.size();
  g.clip = clips_.back();
  g.content.clear();
  g.lifted = false;
}

void DisplayList::MovingContent() {
  if (groupCount_ == 0) return;
  Group& g = groups_[groupCount_ - 1];
  g.flatEnd = ops_.size();
  // Ops now go to the part's own list, not to the picture. Parts must not nest: another
  // BeginMoving could grow groups_ and move the list that recording_ points to.
  recording_ = &g.content;
  // The part at rest is not cut by the clips of where it stands now.
  clipDepthAtContent_ = clips_.size();
  clips_.push_back({-1e6f, -1e6f, 2e6f, 2e6f});
}

void DisplayList::EndMoving() {
  if (recording_ == &ops_) return;
  recording_ = &ops_;
  // Drops the wide clip along with any the content left open.
  clips_.resize(clipDepthAtContent_);
}

// Works in three steps: decide which parts can be lifted, remove their ops from the picture, then
// bring the canvas's layers up to date. On a canvas without moving layers nothing is lifted, and
// every part stays in the picture.
void DisplayList::Lift(Canvas& target) {
  for (Shown& layer : shown_) layer.seen = false;
  const bool can = target.MovingLayers();
  const float area = static_cast<float>(width_) * static_cast<float>(height_);
  // From the last part to the first, so that what is drawn above a part is known: a part
  // that anything still in the picture covers stays in the picture, where it is drawn in
  // its place among the rest.
  for (size_t gi = groupCount_; can && gi-- > 0;) {
    Group& g = groups_[gi];
    // Parts that only touch by their antialiased edges may stack either way: the layer keeps
    // its edge pixels soft where they meet.
    Box rest;
    for (const Op& op : g.content)
      if (op.kind != Kind::PushClip && op.kind != Kind::PopClip) rest = rest.Union(op.core);
    if (rest.Empty()) continue;
    const float* m = g.toNow;
    Box now;
    for (Point p : {Point{rest.x, rest.y}, Point{rest.Right(), rest.y}, Point{rest.x, rest.Bottom()},
                    Point{rest.Right(), rest.Bottom()}}) {
      const Point q{m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
      // The tiny size keeps the corner from being an empty box, which Union would ignore.
      now = now.Union({q.x, q.y, 0.001f, 0.001f});
    }
    const Box inClip = now.Intersect(g.clip);
    // A layer is placed without the clip, so a part the clip cuts must stay in the picture: a 100
    // by 100 part with 20 columns cut keeps 8000 of 10000, under the 9990 needed. Parts over a
    // quarter of the picture stay too; at 800 by 600 that is 120000 pixels.
    bool lifted = inClip.w * inClip.h >= now.w * now.h * 0.999f && now.w * now.h <= area * 0.25f;
    // What it covers now is where it stands now (a turned box's bounds would be larger).
    now = {};
    for (size_t i = g.flatBegin; i < g.flatEnd; ++i)
      if (ops_[i].kind != Kind::PushClip && ops_[i].kind != Kind::PopClip) now = now.Union(ops_[i].core);
    size_t next = gi + 1;
    for (size_t i = g.flatEnd; lifted && i < ops_.size(); ++i) {
      while (next < groupCount_ && i >= groups_[next].flatEnd) ++next;
      // Later parts are already decided, so the ops of a lifted one are about to leave the picture
      // and cover nothing in it. `next` only moves forward, as the parts' ranges lie in recording
      // order.
      if (next < groupCount_ && groups_[next].lifted && i >= groups_[next].flatBegin) continue;
      const Op& op = ops_[i];
      if (op.kind == Kind::PushClip || op.kind == Kind::PopClip) continue;
      if (op.core.Overlaps(now)) lifted = false;
    }
    g.lifted = lifted;
  }
  // The lifted parts leave the picture.
  size_t kept = 0, gi = 0;
  // The ranges in groups_ count from before the removal, and they are read against `i`, not
  // `kept`. A part's whole range goes, clip ops included, so a part has to close the clips it
  // opens.
  for (size_t i = 0; i < ops_.size(); ++i) {
    while (gi < groupCount_ && i >= groups_[gi].flatEnd) ++gi;
    const bool out = gi < groupCount_ && groups_[gi].lifted && i >= groups_[gi].flatBegin &&
                     i < groups_[gi].flatEnd;
    if (out) continue;
    // Swapped, not overwritten, so the dropped ops keep their storage behind the new end for later
    // pictures.
    if (kept != i) std::swap(ops_.items[kept], ops_.items[i]);
    ++kept;
  }
  ops_.n = kept;
  for (size_t k = 0; k < groupCount_; ++k) {
    const Group& g = groups_[k];
    if (!g.lifted) continue;
    // Keys must differ within a picture: two parts with one key would share a layer and redraw it
    // in turn.
    auto it = std::find_if(shown_.begin(), shown_.end(),
                           [&](const Shown& s) { return s.key == g.key; });
    if (it == shown_.end()) {
      shown_.emplace_back();
      it = shown_.end() - 1;
      it->key = g.key;
    }
    Shown& layer = *it;
    layer.seen = true;
    // A new layer has no hashes, as does each one after Flush cleared them for a full redraw, so
    // its content is drawn.
    bool same = layer.hashes.size() == g.content.size();
    for (size_t i = 0; same && i < g.content.size(); ++i) same = layer.hashes[i] == g.content[i].hash;
    bool place = !std::equal(std::begin(g.toNow), std::end(g.toNow), std::begin(layer.m));
    if (!same) {
      Box box;
      for (const Op& op : g.content)
        if (op.kind != Kind::PushClip && op.kind != Kind::PopClip) box = box.Union(op.bounds);
      // Uses the bounds rather than the cores, so that soft edges and overhanging glyphs fit on
      // the layer.
      target.LayerContent(g.key, Whole(box));
      for (const Op& op : g.content) Replay(op, target);
      target.LayerDone();
      ++layerContentDraws_;
      layer.hashes.clear();
      for (const Op& op : g.content) layer.hashes.push_back(op.hash);
      // Newly drawn content is placed again even if the part has not moved.
      place = true;
    }
    if (place) target.PlaceLayer(g.key, g.toNow);
    std::copy(std::begin(g.toNow), std::end(g.toNow), layer.m);
  }
  for (const Shown& layer : shown_)
    if (!layer.seen) target.HideLayer(layer.key);
  // Forgetting a hidden layer means that a part which returns is drawn afresh.
  std::erase_if(shown_, [](const Shown& s) { return !s.seen; });
}

void DisplayList::Replay(const Op& op, Canvas& t) const {
  // Holds a real box only for the rectangle and clip kinds; circles and text read the same numbers
  // as a centre or an anchor.
  const Box box{op.f[0], op.f[1], op.f[2], op.f[3]};
  switch (op.kind) {
    case Kind::FillPolygon:
      t.FillPolygon(op.points, op.color);
      break;
    case Kind::StrokePolygon:
      t.StrokePolygon(op.points, op.width, op.color);
      break;
    case Kind::FillRoundRect:
      t.FillRoundRect(box, op.f[4], op.color);
      break;
    case Kind::StrokeRoundRect:
      t.StrokeRoundRect(box, op.f[4], op.width, op.color);
      break;
    case Kind::FillCircle:
      t.FillCircle({op.f[0], op.f[1]}, op.f[2], op.color);
      break;
    case Kind::StrokeCircle:
      t.StrokeCircle({op.f[0], op.f[1]}, op.f[2], op.width, op.color);
      break;
    case Kind::Text:
      t.DrawText(op.text, {op.f[0], op.f[1]}, op.style);
      break;
    case Kind::PushClip:
      t.PushClip(box);
      break;
    case Kind::PopClip:
      t.PopClip();
      break;
  }
}

std::vector<Box> DisplayList::Merge(std::vector<Box> boxes, const Box& limit) {
  for (Box& b : boxes) b = Whole(b).Intersect(limit);
  std::erase_if(boxes, [](const Box& b) { return b.Empty(); });
  // Join boxes whose union wastes little; a few big boxes redraw faster than many small ones.
  bool merged = true;
  // Starts over after each join, since the grown box may now meet one already passed. Each join
  // removes a box, so the loop ends, and then no two boxes overlap.
  while (merged) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
        Box u = boxes[i].Union(boxes[j]);
        float sum = boxes[i].w * boxes[i].h + boxes[j].w * boxes[j].h;
        // Two 10 by 10 boxes 5 pixels apart have a union of 250 against a limit of 260 and are
        // joined; 10 pixels apart it is 300, and they stay separate.
        if (boxes[i].Overlaps(boxes[j]) || u.w * u.h <= sum * 1.3f) {
          boxes[i] = u;
          boxes.erase(boxes.begin() + static_cast<long>(j));
          merged = true;
        }
      }
  }
  if (boxes.size() > 12) {
    Box all;
    for (const Box& b : boxes) all = all.Union(b);
    boxes.assign(1, all);
  }
  return boxes;
}

// The layer is saved just before op `cut` is drawn, when the canvas holds the leading ops and
// nothing else. A cut at or past the end of the list saves nothing.
void DisplayList::DrawAll(Canvas& target, size_t cut) {
  const Box limit{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  target.PushClip(limit);
  std::vector<Box> open;
  for (size_t i = 0; i < ops_.size(); ++i) {
    if (i == cut) {
      layerKept_ = target.SaveLayer();
      // Remembers a refusal, or Flush would redraw the whole picture time and again in the hope of
      // a layer.
      canKeepLayer_ = layerKept_;
      layerOps_ = layerKept_ ? cut : 0;
      // Clips opened within the layer's ops and still open at its end; Flush opens them again, as
      // it does not replay those ops.
      layerClips_ = open;
      layerHashes_.clear();
      for (size_t k = 0; k < layerOps_; ++k) layerHashes_.push_back(ops_[k].hash);
    }
    const Op& op = ops_[i];
    if (op.kind == Kind::PushClip) open.push_back({op.f[0], op.f[1], op.f[2], op.f[3]});
    if (op.kind == Kind::PopClip && !open.empty()) open.pop_back();
    Replay(op, target);
  }
  target.PopClip();
}

std::vector<Box> DisplayList::Flush(Canvas& target) {
  const Box limit{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  const bool resized = width_ != previousWidth_ || height_ != previousHeight_;
  bool full = full_ || resized;
  // A picture drawn anew draws its layers anew too (a canvas whose context was lost lost them).
  if (full)
    for (Shown& layer : shown_) layer.hashes.clear();
  // Has to precede the comparison. A part that has just gone onto a layer is then missing from
  // this picture, so the place where it was drawn is marked and cleaned.
  Lift(target);
  // Leading ops the same as in the last picture: the part that stands still.
  size_t common = 0;
  if (!resized)
    while (common < ops_.size() && common < previous_.size() &&
           ops_[common].hash == previous_[common].hash)
      ++common;
  // One changed op among those saved makes the whole layer useless.
  bool layerHolds = layerKept_ && !full && ops_.size() >= layerOps_;
  for (size_t i = 0; layerHolds && i < layerOps_; ++i) layerHolds = ops_[i].hash == layerHashes_[i];

  std::vector<Box> dirty;
  if (!full) {
    if (common == ops_.size() && common == previous_.size()) {
      // Swapping makes this picture the one to compare with next and hands the older one's storage
      // to Begin. The empty answer speaks only of the picture; Lift may still have moved layers.
      std::swap(previous_, ops_);
      return {};
    }
    // An op that is in one picture and not in the other marks its area, in both pictures. The
    // leading ops both share match each other, so only what follows them is compared: each op
    // takes the next unclaimed op of its hash in the other picture, sorted by hash.
    auto unmatched = [&](const OpList& from, const OpList& against) {
      hashes_.clear();
      for (size_t i = common; i < against.size(); ++i) hashes_.push_back(against[i].hash);
      std::sort(hashes_.begin(), hashes_.end());
      claimed_.assign(hashes_.size(), 0);
      for (size_t i = common; i < from.size(); ++i) {
        const Op& op = from[i];
        // A clip has no area of its own; its effect shows in the bounds, and so the hashes, of the
        // ops it cuts.
        if (op.kind == Kind::PushClip || op.kind == Kind::PopClip) continue;
        const size_t first = static_cast<size_t>(
            std::lower_bound(hashes_.begin(), hashes_.end(), op.hash) - hashes_.begin());
        bool matched = false;
        if (first < hashes_.size() && hashes_[first] == op.hash) {
          // claimed_ counts at the start of each run of equal hashes. Against hashes 5, 5, 9, a
          // third op of hash 5 looks at the 9, finds no match and marks its area.
          const size_t next = first + claimed_[first];
          matched = next < hashes_.size() && hashes_[next] == op.hash;
          if (matched) ++claimed_[first];
        }
        if (!matched) dirty.push_back(op.bounds);
      }
    };
    // Both directions are needed: a circle that moved marks its new place here and its old place
    // in the next call.
    unmatched(ops_, previous_);
    unmatched(previous_, ops_);
    // Same ops in another order: only a full redraw is sure to be right.
    if (dirty.empty()) full = true;
  }

  if (!layerHolds) {
    // The layer is rebuilt from what stood still since the last picture; it only ever shrinks
    // from there, so a part that changes now and then soon drops out of it for good.
    size_t cut = common;
    // If the layer held 40 ops and the one at index 25 changed, the new cut is 25.
    if (layerKept_ && !resized) cut = std::min(cut, layerOps_);
    layerKept_ = false;
    layerOps_ = 0;
    // A layer can only be saved while the picture is drawn from the start, so renewing it costs
    // one full redraw. With fewer than four steady ops that is not done, and the changed boxes are
    // redrawn from the first op instead.
    if (full || (cut >= 4 && canKeepLayer_)) {
      DrawAll(target, cut >= 4 ? cut : ops_.size() + 1);
      full_ = false;
      previousWidth_ = width_;
      previousHeight_ = height_;
      std::swap(previous_, ops_);
      return {limit};
    }
  }

  // With `full` set, this is reached only when the layer still holds and the ops merely changed
  // order; other full redraws have returned above.
  if (full) dirty.assign(1, limit);
  dirty = Merge(std::move(dirty), limit);
  float area = 0;
  for (const Box& b : dirty) area += b.w * b.h;
  // At 800 by 600, more than 336000 changed pixels become a single box over everything. The sum
  // counts no pixel twice, as merged boxes do not overlap.
  if (area > limit.w * limit.h * 0.7f) dirty.assign(1, limit);

  const size_t first = layerHolds ? layerOps_ : 0;
  for (const Box& b : dirty) {
    if (layerHolds) target.RestoreLayer(b);
    target.PushClip(b);
    // Counts the clips open inside the one for `b`, so that exactly these are closed afterwards.
    int depth = 0;
    if (layerHolds)
      for (const Box& c : layerClips_) target.PushClip(c), ++depth;
    for (size_t i = first; i < ops_.size(); ++i) {
      const Op& op = ops_[i];
      const bool clip = op.kind == Kind::PushClip || op.kind == Kind::PopClip;
      // Clip ops are replayed even when nothing in them touches the box, so that later ops meet
      // the clips they were recorded under.
      if (!clip && !op.bounds.Overlaps(b)) continue;
      if (op.kind == Kind::PushClip) ++depth;
      if (op.kind == Kind::PopClip) {
        // A pop with nothing open would take away the clip for `b` and let the drawing spill
        // outside it.
        if (depth == 0) continue;
        --depth;
      }
      Replay(op, target);
    }
    for (; depth > 0; --depth) target.PopClip();
    target.PopClip();
  }
  full_ = false;
  previousWidth_ = width_;
  previousHeight_ = height_;
  std::swap(previous_, ops_);
  return dirty;
}

}  // namespace render
