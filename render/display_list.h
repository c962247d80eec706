// Records one picture's drawing, compares it with the last one and redraws only the parts of
// the screen that changed. A menu that stands still then costs almost nothing per frame,
// which matters for a software renderer running at 30 frames per second. What every picture
// begins with and never changes (the background) is kept as a layer by canvases that can,
// and put back under each changed part instead of being drawn again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace render {

class DisplayList : public Canvas {
 public:
  // Text is measured by the canvas the picture is finally drawn on.
  explicit DisplayList(Canvas& measure) : measure_(measure) {}

  // Starts recording a new picture of the given size.
  void Begin(int width, int height);
  // Draws what changed since the last picture onto `target` (everything after Invalidate or
  // a change of size). Returns the boxes redrawn, in whole pixels.
  std::vector<Box> Flush(Canvas& target);
  // The next Flush redraws the whole picture.
  void Invalidate() { full_ = true; }

  void FillPolygon(std::span<const Point> points, Color color) override;
  void StrokePolygon(std::span<const Point> points, float width, Color color) override;
  void FillRoundRect(const Box& box, float radius, Color color) override;
  void StrokeRoundRect(const Box& box, float radius, float width, Color color) override;
  void FillCircle(Point centre, float radius, Color color) override;
  void StrokeCircle(Point centre, float radius, float width, Color color) override;
  void DrawText(std::u16string_view text, Point at, const TextStyle& style) override;
  Point MeasureText(std::u16string_view text, const TextStyle& style) override;
  void PushClip(const Box& box) override;
  void PopClip() override;

  size_t OpCount() const { return previous_.size(); }

 private:
  enum class Kind : uint8_t {
    FillPolygon,
    StrokePolygon,
    FillRoundRect,
    StrokeRoundRect,
    FillCircle,
    StrokeCircle,
    Text,
    PushClip,
    PopClip
  };
  struct Op {
    Op(Kind k, Color c) : kind(k), color(c) {}
    Kind kind;
    Color color;
    float f[5] = {0, 0, 0, 0, 0};  // box x, y, w, h and radius, or centre and radius
    float width = 0;
    TextStyle style;
    std::vector<Point> points;
    std::u16string text;
    Box bounds;  // what the op can touch, already cut by the clip in force
    uint64_t hash = 0;
  };
  // The ops of one picture. Their storage is kept from picture to picture: a frame records
  // hundreds of ops, and their point lists and texts would otherwise be allocated anew.
  struct OpList {
    std::vector<Op> items;
    size_t n = 0;
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const Op& operator[](size_t i) const { return items[i]; }
    const Op* begin() const { return items.data(); }
    const Op* end() const { return items.data() + n; }
    void clear() { n = 0; }
    Op& Next(Kind k, Color c);
  };
  Op& Start(Kind k, Color c) { return ops_.Next(k, c); }
  void Seal(Op& op, Box touched);
  void Replay(const Op& op, Canvas& target) const;
  static std::vector<Box> Merge(std::vector<Box> boxes, const Box& limit);

  // Draws the whole picture, keeping the first `cut` ops as the layer when the canvas can.
  void DrawAll(Canvas& target, size_t cut);

  Canvas& measure_;
  OpList ops_, previous_;
  // The layer: how many leading ops it holds, their hashes, and the clips open after them.
  size_t layerOps_ = 0;
  bool layerKept_ = false;
  bool canKeepLayer_ = true;  // until the canvas says it cannot
  std::vector<uint64_t> layerHashes_;
  std::vector<Box> layerClips_;
  std::vector<Box> clips_;
  std::vector<uint64_t> hashes_;   // the other picture's, sorted, while comparing two
  std::vector<uint32_t> claimed_;  // how many of each run of equal hashes are matched
  int width_ = 0, height_ = 0, previousWidth_ = -1, previousHeight_ = -1;
  bool full_ = true;
};

}  // namespace render
